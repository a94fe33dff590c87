// The fuzz target's oracle: what it accepts must be what the database evaluates.
#include "ExecutableFormulaGrammar.h"

#include <gtest/gtest.h>

namespace {

TEST(ExecutableFormulaGrammar, AcceptsTranslationsAndRefusesBrokenTexts)
{
    for (const char* good :
         {"[FA]*0.05", "[FA]/NULLIF([FB],0)", "([FA]-[FB])/NULLIF(([FC]+1),0)",
          "[FA]/NULLIF(([FB]/NULLIF(([FC]+1),0)),0)", "12.5", "12.", "(12.)*[FA]", "007", "1+2-3*4/5", "[开台金额]"})
        EXPECT_TRUE(isExecutableFormula(QString::fromUtf8(good))) << good;
    // Several of these begin with a valid part: "1.2.3" is read as far as "1.2" and "2.(3)" as far
    // as "2.", and the rest makes them fail. "[FA]+-1" fails because a number takes no sign.
    for (const char* bad : {"", "[FA]+", ")+(1", "([FA]", "[FA][FB]", "1.2.3", ".", "[]", "1 + 2",
                            "NULLIF([FA])", "[FA]+-1", "2.(3)", "[FA]*abc", "'x'", "12..", ".5"})
        EXPECT_FALSE(isExecutableFormula(QString::fromUtf8(bad))) << bad;
}

} // namespace

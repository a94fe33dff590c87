// What the uploader reads and writes without a server: the array texts of the venue's
// batches and outcomes, the check of the head office's answer, and its command line.
#include "uploader/ArrayLiteral.h"
#include "uploader/FailureReasons.h"
#include "uploader/HeadOfficeAnswer.h"
#include "uploader/Uploader.h"
#include "uploader/UploaderOptions.h"

#include <gtest/gtest.h>

namespace {

using namespace uploader;

TEST(ArrayLiteral, TextsSurviveTheServersArrayForm)
{
    // Between them these texts hold every character with a meaning in an array literal: the quote,
    // the backslash, the comma and the braces. An unescaped one would split or end an element
    // early. The bare space and the word NULL must come out quoted, or a server could drop the one
    // and read the other as a missing value.
    const QStringList texts{QStringLiteral("总部拒收：门店编码SH0021未在总部登记"),
                            QStringLiteral("a \"quoted\" \\ back,slash {brace}"),
                            QString(), QStringLiteral("NULL"), QStringLiteral(" ")};
    const QString literal = arrays::ofTexts(texts);
    const std::optional<QStringList> back = arrays::elements(literal);
    // An assertion rather than an expectation, because the next check dereferences the optional.
    ASSERT_TRUE(back.has_value());
    // A null text goes as an empty one; the word NULL, quoted, stays a word.
    EXPECT_EQ(*back, QStringList({texts.at(0), texts.at(1), QString(""), QStringLiteral("NULL"),
                                  QStringLiteral(" ")}));
    EXPECT_EQ(arrays::ofBooleans({true, false}), QStringLiteral("{t,f}"));
    EXPECT_EQ(arrays::ofIds({}), QStringLiteral("{}"));
}

TEST(ArrayLiteral, ReadsWhatTheServerWritesAndRefusesTheRest)
{
    struct Case
    {
        const char* literal;
        // No value means the literal must be refused, which differs from an empty list, the right
        // reading of {}.
        std::optional<QStringList> elements;
    };
    // The refused texts are an empty input, a missing brace or quote, a comma with nothing beside
    // it, a nested array, text after a closing quote, explicit bounds and a space after the comma.
    const Case cases[] = {
        {"{}", QStringList()},
        {"{1,2,3}", QStringList({"1", "2", "3"})},
        {"{NULL,\"\",x}", QStringList({QString(), QString(""), "x"})},
        {"{\"a,b\",\"c\\\"d\"}", QStringList({"a,b", "c\"d"})},
        {"", std::nullopt},
        {"{1,2", std::nullopt},
        {"{1,}", std::nullopt},
        {"{,1}", std::nullopt},
        {"{{1,2}}", std::nullopt},
        {"{\"open}", std::nullopt},
        {"{\"a\"b}", std::nullopt},
        {"[0:1]={1,2}", std::nullopt},
        {"{1, 2}", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.literal);
        const std::optional<QStringList> read = arrays::elements(QString::fromUtf8(c.literal));
        // Stops the test on a mismatch, so that c.elements holds a value whenever read does and
        // both can be dereferenced below.
        ASSERT_EQ(read.has_value(), c.elements.has_value());
        if (read) {
            EXPECT_EQ(*read, *c.elements);
            // QString compares a null string equal to an empty one, so the check above cannot tell
            // NULL from "". Only isNull() shows that the unquoted NULL became a null text and the
            // quoted empty one did not.
            for (qsizetype i = 0; i < read->size(); ++i)
                EXPECT_EQ(read->at(i).isNull(), c.elements->at(i).isNull());
        }
    }
    EXPECT_EQ(arrays::ids(u"{7,100001}"), QVector<qint64>({7, 100001}));
    // One element that is no number, NULL included, fails the whole list. Skipping it would leave
    // the ids out of step with what was sent.
    EXPECT_FALSE(arrays::ids(u"{7,x}").has_value());
    EXPECT_FALSE(arrays::ids(u"{7,NULL}").has_value());
}

// Builds the head office's answer in memory, every value as text. Each row needs as many values as
// there are columns, so a narrower answer passes its own count.
db::ResultSet answerOf(const QVector<QStringList>& rows, int columns = 3)
{
    db::ResultSet answer;
    for (int i = 0; i < columns; ++i)
        answer.fields.append(db::Field());
    QVector<QVector<QVariant>> values;
    for (const QStringList& row : rows) {
        QVector<QVariant> rowValues;
        for (const QString& value : row)
            rowValues.append(value);
        values.append(rowValues);
    }
    answer.rows = db::Rows::fromValues(answer.fields, values);
    return answer;
}

TEST(HeadOfficeAnswer, EveryRecordOnceWithAnOutcomeItKnows)
{
    // The answer comes as 13, 11, 12, so outcomes taken over in arrival order would fail the
    // checks below.
    const CheckedAnswer checked = checkAnswer(
        {11, 12, 13}, answerOf({{"13", "refused", "销售经理1009（无名）未在总部登记"},
                                {"11", "stored", ""},
                                {"12", "held", ""}}));
    ASSERT_EQ(checked.malformed, QString());
    ASSERT_EQ(checked.outcomes.size(), 3);
    // In the batch's order, whatever the answer's.
    EXPECT_EQ(checked.outcomes.at(0).id, 11);
    EXPECT_TRUE(checked.outcomes.at(0).uploaded);
    EXPECT_TRUE(checked.outcomes.at(1).uploaded);
    EXPECT_FALSE(checked.outcomes.at(2).uploaded);
    EXPECT_EQ(checked.outcomes.at(2).reason,
              QStringLiteral("总部拒收：销售经理1009（无名）未在总部登记"));
    // Record 12 is counted here and also marked uploaded above: held is a kind of success, not a
    // third state.
    EXPECT_EQ(checked.held, 1);
    EXPECT_EQ(checked.refused, 1);
}

TEST(HeadOfficeAnswer, AnAnswerThatBreaksTheContractIsNotUsedAtAll)
{
    // One character over the limit, the shortest reason that must be refused. The message expected
    // below spells the limit out as 400, so changing the constant breaks that case.
    const QString tooLong(reasons::refusalLimit + 1, u'长');
    struct Case
    {
        const char* what;
        db::ResultSet answer;
        const char* malformed;
    };
    // Several answers break more than one rule, and the expected text fixes which is reported.
    // Three rows for two records also repeat 12, yet the count is named; the lone record 99 leaves
    // 11 and 12 missing, yet the foreign id is named. A reason of blanks counts as none.
    const Case cases[] = {
        {"two columns", answerOf({{"11", "stored"}, {"12", "stored"}}, 2), "回执应有3列，收到2列"},
        {"more rows than the batch",
         answerOf({{"11", "stored", ""}, {"12", "stored", ""}, {"12", "stored", ""}}),
         "回执的记录多于本批的2条"},
        {"an id that is no number", answerOf({{"eleven", "stored", ""}}), "记录编号“eleven”不是数字"},
        {"a record of another batch", answerOf({{"99", "stored", ""}}), "回执含本批以外的记录99"},
        {"a record twice", answerOf({{"11", "stored", ""}, {"11", "held", ""}}), "回执中记录11出现多次"},
        {"an outcome it does not know", answerOf({{"11", "accepted", ""}, {"12", "stored", ""}}),
         "记录11的结果“accepted”无法识别"},
        {"a refusal without reason", answerOf({{"11", "refused", "  "}, {"12", "stored", ""}}),
         "总部拒收记录11但未说明原因"},
        {"a reason longer than allowed", answerOf({{"11", "refused", tooLong}, {"12", "stored", ""}}),
         "记录11的拒收原因超过400字"},
        {"a record missing", answerOf({{"12", "stored", ""}}), "回执缺少记录11"},
        {"no answer", answerOf({}), "回执缺少记录11等2条"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CheckedAnswer checked = checkAnswer({11, 12}, c.answer);
        EXPECT_EQ(checked.malformed, QString::fromUtf8(c.malformed));
        // A single bad row discards the good ones too: in the unknown-outcome case record 12 is
        // properly stored and still yields no outcome.
        EXPECT_TRUE(checked.outcomes.isEmpty());
    }
}

TEST(FailureReasons, FitTheFailureListOnOneLine)
{
    // The line break and tab must shrink to one space, and the 2000 trailing characters push the
    // text past the limit so that it has to be cut.
    const db::Error refused(QStringLiteral("connection to server failed: Connection refused\n\tIs "
                                           "the server running?") +
                            QString(2000, u'x'));
    const QString reason = reasons::unreachable(refused, 3);
    EXPECT_TRUE(reason.startsWith(QStringLiteral("总部无法连接（已重试3次）：connection to server "
                                                 "failed: Connection refused Is the server running?")));
    EXPECT_EQ(reason.size(), reasons::reasonLimit);
    EXPECT_FALSE(reason.contains(u'\n'));
    // What is worth another attempt: no state (the client's own), the connection classes,
    // a server shutting down, too busy, a time-out, a conflict; not the head office's refusal.
    for (const char* state : {"", "08006", "57P01", "53300", "57014", "40001"})
        EXPECT_TRUE(reasons::isUnavailable(db::Error("x", QString::fromLatin1(state)))) << state;
    for (const char* state : {"22023", "42883", "42501", "P0001"})
        EXPECT_FALSE(reasons::isUnavailable(db::Error("x", QString::fromLatin1(state)))) << state;
}

TEST(UploaderOptions, CommandLine)
{
    // Both spellings are mixed on purpose. The head office's value contains equals signs itself,
    // so the option must be split at the first one only. Zero retries is a valid setting, unlike a
    // batch of zero.
    const ParsedOptions parsed = parseOptions(
        {"--venue-db", "host=/v dbname=venue", "--head-office=host=/h dbname=headoffice",
         "--once", "--batch", "500", "--workers=2", "--retries", "0",
         "--retry-delay", "50", "--timeout", "5", "--interval", "2"});
    ASSERT_EQ(parsed.error, QString());
    const UploaderOptions& options = parsed.options;
    EXPECT_EQ(options.endpoints.venueDatabase, QStringLiteral("host=/v dbname=venue"));
    EXPECT_EQ(options.endpoints.headOffice, QStringLiteral("host=/h dbname=headoffice"));
    EXPECT_EQ(options.endpoints.timeoutSeconds, 5);
    EXPECT_TRUE(options.once);
    EXPECT_EQ(options.settings.batchSize, 500);
    EXPECT_EQ(options.settings.workers, 2);
    EXPECT_EQ(options.settings.retries, 0);
    EXPECT_EQ(options.settings.retryDelayMs, 50);
    EXPECT_EQ(options.settings.intervalSeconds, 2);

    // Complete on its own, so each case that adds to it fails for the one fault it adds.
    const QStringList required{"--venue-db", "v", "--head-office", "h"};
    struct Case
    {
        QStringList arguments;
        const char* error;
    };
    const Case refused[] = {
        {{"--venue-db", "v"}, "缺少 --head-office（总部数据库的连接串）"},
        {required + QStringList{"--batch", "0"}, "--batch 应为 1 到 10000 之间的整数"},
        {required + QStringList{"--workers", "many"}, "--workers 应为 1 到 16 之间的整数"},
        {required + QStringList{"--retries"}, "--retries 缺少取值"},
        {required + QStringList{"--speed", "1"}, "未知选项 --speed"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        EXPECT_EQ(parseOptions(c.arguments).error, QString::fromUtf8(c.error));
    }
}

TEST(UploaderRetries, DelaysDoubleUpToTheirBound)
{
    UploaderSettings settings;
    settings.retryDelayMs = 1000;
    EXPECT_EQ(Uploader::retryDelay(settings, 1), 1000);
    // The delay doubles with each attempt after the first: 1000, 2000, 4000.
    EXPECT_EQ(Uploader::retryDelay(settings, 3), 4000);
    // Unbounded, the sixth delay would be 32000.
    EXPECT_EQ(Uploader::retryDelay(settings, 6), maxRetryDelayMs);
    // Doubling 1000 another 59 times overflows 64 bits, so the bound has to hold without computing
    // the full product.
    EXPECT_EQ(Uploader::retryDelay(settings, 60), maxRetryDelayMs);
}

} // namespace

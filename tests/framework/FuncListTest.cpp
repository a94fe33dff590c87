// The function list file: its blocks, and its code page on the way in and out.
#include "FormFixture.h"
#include "TestForms.h"
#include "framework/AnsiTextFile.h"

#include <QFile>

namespace {

// EXPECT rather than ASSERT, because ASSERT needs a function returning void. A file that cannot be
// opened is reported here and then compared as empty bytes.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// Opening with WriteOnly truncates, so each call replaces the previous content. The file closes on
// return, which puts the bytes on disk before the code under test reads them. A failed ASSERT
// leaves only this helper, not the calling test.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray gbk(const QString& text)
{
    return framework::AnsiTextFile::encode(text, "GBK");
}

// Builds the expected block of one module: the module line, the form, three buttons, eleven
// navigator items and a rule of 51 dashes, 17 lines in all. The order matters, since the tests
// compare whole files byte for byte.
QStringList blockOf(const QString& module)
{
    const QString form = module + ".TestForm";
    QStringList lines{module, form + "//测试窗体", form + ".btn_Query//查询",
                      form + ".btn_Reset//重置", form + ".btnAdd//添加"};
    // Runs parallel to the order array below: kinds[i] is the name written to the file for
    // order[i]. An item added to one must be added to the other at the same place, as the loop is
    // bounded by this list alone.
    const QStringList kinds{"Insert",  "Delete", "Edit",  "BatchEdit", "Save", "Cancel",
                            "Refresh", "First",  "Prior", "Next",      "Last"};
    // The captions come from a fresh navigator, so the expectation follows its default texts
    // instead of repeating them here.
    TZorvanNavigator navigator;
    const TZorvanNavigateBtn order[] = {
        TZorvanNavigateBtn::Insert,    TZorvanNavigateBtn::Delete, TZorvanNavigateBtn::Edit,
        TZorvanNavigateBtn::BatchEdit, TZorvanNavigateBtn::Save,   TZorvanNavigateBtn::Cancel,
        TZorvanNavigateBtn::Refresh,   TZorvanNavigateBtn::First,  TZorvanNavigateBtn::Prior,
        TZorvanNavigateBtn::Next,      TZorvanNavigateBtn::Last};
    for (int i = 0; i < kinds.size(); ++i)
        lines << form + ".nvgItems." + kinds[i] + "//" + navigator.caption(order[i]);
    lines << QString(51, u'-');
    return lines;
}

// The last line gets its CR LF too, so blocks can be appended to one another without a separator.
QByteArray crlfJoined(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += gbk(line) + "\r\n";
    return bytes;
}

} // namespace

class FuncList : public FormFixture
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP in the base SetUp returns from that function only, so the skip has to be
        // checked again before going on.
        FormFixture::SetUp();
        if (IsSkipped())
            return;
        // Has to be set before a test builds its form, because building a TestForm already writes
        // the file when the flag is 1.
        host.record.FuncListFlag = 1;
        funcTxt = path("func.txt");
    }
    QString funcTxt;
};

TEST_F(FuncList, OneBlockPerFormAndModuleInGbkWithCrLf)
{
    const QString module = GetModuleBaseName();
    // Stands for another module's entry already in the file. Its bytes must come through unchanged
    // and stay ahead of the blocks added here.
    const QByteArray foreignBlock = gbk("D_Other\r\nD_Other.MainForm//前台收银\r\n");
    writeBytes(funcTxt, foreignBlock);
    {
        TestForm first;
        TestForm second; // the same form again: its block is there already
        // The same form under another module name is a new block, so the module name is part of
        // what counts as already present.
        ExportFuncList(&second, "D_QMX7_Second");
    }
    const QByteArray expected =
        foreignBlock + crlfJoined(blockOf(module)) + crlfJoined(blockOf("D_QMX7_Second"));
    EXPECT_EQ(fileBytes(funcTxt), expected);
}

TEST_F(FuncList, FlagOtherThanOneWritesNothing)
{
    host.record.FuncListFlag = 2;
    TestForm form;
    EXPECT_FALSE(QFile::exists(funcTxt));
}

TEST_F(FuncList, ReadByByteOrderMarkWrittenBackInTheCodePage)
{
    struct Case
    {
        const char* name;
        QByteArray content;
        QByteArray keptLines;
    };
    const QString line = QStringLiteral("D_Other.MainForm//前台收银");
    // The length is in bytes, two for each UTF-16 unit. The line break needs its explicit length
    // of 4, since a plain C string would end at the first zero byte.
    const QByteArray utf16le =
        QByteArray("\xFF\xFE") +
        QByteArray(reinterpret_cast<const char*>(line.utf16()), line.size() * 2) +
        QByteArray("\r\0\n\0", 4);
    const QByteArray ansiLine = gbk(line) + "\r\n";
    // Whatever the encoding or line break on the way in, kept lines go out as GBK with CR LF. In
    // the last case one line, a lone CR and the line again become two complete lines.
    const Case cases[] = {
        {"ANSI", ansiLine, ansiLine},
        {"UTF-8 with BOM", "\xEF\xBB\xBF" + line.toUtf8() + "\n", ansiLine},
        {"UTF-16 LE with BOM", utf16le, ansiLine},
        {"lone CR, no final break", gbk(line) + "\r" + gbk(line), ansiLine + ansiLine},
    };
    // With the flag at 0 the constructor writes nothing. It is then raised so that only the
    // explicit ExportFuncList calls below touch the file.
    host.record.FuncListFlag = 0;
    TestForm form;
    host.record.FuncListFlag = 1;
    for (const Case& c : cases) {
        writeBytes(funcTxt, c.content);
        ExportFuncList(&form, "D_QMX7_Case");
        EXPECT_EQ(fileBytes(funcTxt), c.keptLines + crlfJoined(blockOf("D_QMX7_Case"))) << c.name;
    }
}

TEST(AnsiTextFile, CodePageFromTheSettingOrTheLocale)
{
    // The variables of the locale in their order of precedence: the first that is set
    // and not empty names the locale.
    struct Case
    {
        const char* setting;
        const char* all;
        const char* ctype;
        const char* lang;
        const char* codePage;
    };
    // The setting beats every locale variable, as the last row shows: CP936 although LC_ALL names
    // ja_JP. A C locale, or none at all, gives GBK.
    const Case cases[] = {
        {"CP936", "", "", "en_US.UTF-8", "CP936"},
        {"", "", "", "zh_CN.UTF-8", "GBK"},
        {"", "", "", "zh_TW.UTF-8", "BIG5"},
        {"", "", "", "ja_JP.UTF-8", "CP932"},
        {"", "", "", "de_DE.UTF-8", "CP1252"},
        {"", "", "", "C.UTF-8", "GBK"},
        {"", "", "", "", "GBK"},
        {"", "ja_JP.UTF-8", "zh_TW.UTF-8", "de_DE.UTF-8", "CP932"},
        {"", "", "zh_TW.UTF-8", "de_DE.UTF-8", "BIG5"},
        {"", "", "de_DE.UTF-8", "zh_CN.UTF-8", "CP1252"},
        {"CP936", "ja_JP.UTF-8", "zh_TW.UTF-8", "de_DE.UTF-8", "CP936"},
    };
    // The environment belongs to the whole process, so the values are kept and put back for later
    // tests. The check in the loop is an EXPECT, so a failing case still reaches the restore.
    const char* const variables[] = {"COMMISSION_ANSI_CODEPAGE", "LC_ALL", "LC_CTYPE", "LANG"};
    QByteArray saved[4];
    for (int i = 0; i < 4; ++i)
        saved[i] = qgetenv(variables[i]);
    for (const Case& c : cases) {
        const char* const values[] = {c.setting, c.all, c.ctype, c.lang};
        for (int i = 0; i < 4; ++i)
            qputenv(variables[i], values[i]);
        EXPECT_EQ(framework::AnsiTextFile::codePage(), QByteArray(c.codePage))
            << c.setting << " / " << c.all << " / " << c.ctype << " / " << c.lang;
    }
    for (int i = 0; i < 4; ++i)
        qputenv(variables[i], saved[i]);
}

TEST(AnsiTextFile, CharactersTheCodePageLacksBecomeQuestionMarks)
{
    // The emoji takes two UTF-16 units in a QString but must yield a single question mark.
    EXPECT_EQ(framework::AnsiTextFile::encode(QStringLiteral("收银😀x"), "GBK"),
              gbk(QStringLiteral("收银")) + "?x");
    EXPECT_EQ(framework::AnsiTextFile::encode(QStringLiteral("a收b"), "CP1252"), "a?b");
    EXPECT_EQ(framework::AnsiTextFile::decode(gbk(QStringLiteral("前台")), "GBK"),
              QStringLiteral("前台"));
}

// The formula editor's costs: load, check and translation of a 200-token formula, and
// the database round trips of translating a formula with 20 items, batched against one
// lookup call per item (the way a procedure component would call it).
#include "FormulaLookupFixture.h"
#include "support/TestDatabase.h"

#include "formula/FormulaItemProcedureLookup.h"
#include "formula/TFormulaTokenEditor.h"
#include "platform/db/Connection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <cstdio>
#include <functional>

namespace {

// Answers from memory, so the engine timings contain no database time. The name A gives F_A, in
// the order asked.
class MemoryLookup : public FormulaItemLookup
{
public:
    QStringList lookupFields(const QStringList& itemNames) override
    {
        QStringList out;
        for (const QString& name : itemNames)
            out << QStringLiteral("F_") + name;
        return out;
    }
};

// One round trip per item: the call a stored-procedure component makes for each name.
class OneCallPerItemLookup : public FormulaItemLookup
{
public:
    // Keeps a reference only, so the connection must outlive the lookup.
    explicit OneCallPerItemLookup(db::Connection& connection) : m_connection(connection) {}

    // Twenty names cost twenty run calls, each waiting for the one before. The fields come back in
    // the order of the names, and a repeated name is asked for again.
    QStringList lookupFields(const QStringList& itemNames) override
    {
        QStringList out;
        for (const QString& name : itemNames) {
            // Only %1 is replaced in the text, by the procedure name. The $1 to $4 placeholders
            // stay and are bound to the four values in the list below.
            const QVector<db::ResultSet> result = m_connection.run(
                QStringLiteral("CALL %1(itemname => $1::varchar, itemfield => $2::varchar, "
                               "errorcode => $3::integer, errormessage => $4::varchar)")
                    .arg(formulafixture::LookupProcedure),
                {name, QString(), -1, QString()});
            // CALL returns the output arguments as one row, and its first column is taken as the
            // field.
            out << result.first().rows.first().first().toString();
        }
        return out;
    }

private:
    db::Connection& m_connection;
};

void report(const char* name, double value)
{
    std::printf("formula.%s: %.3f\n", name, value);
}

// An int argument would be ambiguous between this overload and the double one, so callers with an
// int count cast it to qint64.
void report(const char* name, qint64 value)
{
    std::printf("formula.%s: %lld\n", name, static_cast<long long>(value));
}

// Microseconds per run of `operation`, over enough runs to take a few hundred ms.
double microsecondsPerRun(const std::function<void()>& operation)
{
    int runs = 0;
    QElapsedTimer timer;
    timer.start();
    // Both limits must be met: an operation of 100 ms reaches 300 ms after three runs but still
    // goes on to five.
    while (timer.elapsed() < 300 || runs < 5) {
        operation();
        ++runs;
    }
    // The time covers whole runs, including the last one that passes the limit: 300 ms over 1,500
    // runs gives 200 microseconds.
    return double(timer.nsecsElapsed()) / 1000.0 / runs;
}

// Twenty times "( [Ia] - 2 ) / [Ib] * 1.5 +" and a last item: 201 tokens, since a
// formula that passes the check always has an odd number of tokens.
QString formulaOf200Tokens()
{
    QString text;
    // Round 0 names I0 and I1, round 19 names I38 and I39, so no item repeats. Each round adds ten
    // tokens.
    for (int i = 0; i < 20; ++i)
        text += QStringLiteral(" ( [I%1] - 2 ) / [I%2] * 1.5 + ").arg(2 * i).arg(2 * i + 1);
    // The last round ends in a plus sign, which needs this operand to complete the formula.
    return text + QStringLiteral("[Z]");
}

FormulaEditorServices servicesWith(FormulaItemLookup* lookup)
{
    FormulaEditorServices services;
    // A fixed width per character keeps the layout independent of fonts: a caption of 5 characters
    // measures 45 against the limit of 760.
    services.measureCaption = [](const QString& caption) { return int(caption.size()) * 9; };
    services.layoutRightLimit = [] { return 760; };
    services.showMessage = [](const QString& message) {
        std::fprintf(stderr, "message: %s\n", message.toUtf8().constData());
    };
    // Only the pointer is handed over; the caller keeps the lookup alive as long as the editor.
    services.itemLookup = lookup;
    return services;
}

void benchEngine()
{
    MemoryLookup lookup;
    FormulaTokenList tokens;
    TInputStateStack states;
    TFormulaTokenEditor editor(tokens, states, servicesWith(&lookup));
    const QString text = formulaOf200Tokens();
    editor.LoadFormulaTokens(text);
    report("formula_tokens", qint64(editor.tokenCount()));
    // A failed check is only reported on stderr, and the timings below still run.
    if (!editor.CheckFormula())
        std::fprintf(stderr, "the 200-token formula does not pass the check\n");

    report("load_200_tokens_us", microsecondsPerRun([&] { editor.LoadFormulaTokens(text); }));
    report("check_200_tokens_us", microsecondsPerRun([&] { editor.CheckFormula(); }));
    // Read once outside the timed call, so the translation figure does not include building the
    // text.
    const QString display = editor.displayText();
    report("translate_200_tokens_us",
           microsecondsPerRun([&] { editor.GetEnDefineFormula(display); }));
}

void benchRoundTrips()
{
    // Returns without failing the program; the engine figures have already been printed by then.
    if (!testsupport::TestDatabase::available()) {
        std::fprintf(stderr, "no test cluster: the round trips need ./run bench formula\n");
        return;
    }
    db::Connection connection;
    connection.open(testsupport::suiteDatabase().connectionString());
    formulafixture::createLookupProcedure(testsupport::suiteDatabase());

    QStringList items;
    // Zero-padded to two digits, so the names run from 01 to 20 and are all distinct.
    for (int i = 1; i <= 20; ++i)
        items << QStringLiteral("[项目%1]").arg(i, 2, 10, QChar(u'0'));
    const QString display = items.join(QStringLiteral(" + "));

    FormulaItemProcedureLookup batched(connection, formulafixture::LookupProcedure);
    OneCallPerItemLookup sequential(connection);
    FormulaTokenList tokens;
    TInputStateStack states;
    TFormulaTokenEditor batchedEditor(tokens, states, servicesWith(&batched));
    // The second editor gets its own token list and state stack, so neither editor works on the
    // other's state.
    FormulaTokenList otherTokens;
    TInputStateStack otherStates;
    TFormulaTokenEditor sequentialEditor(otherTokens, otherStates, servicesWith(&sequential));

    batched.lookupFields({QStringLiteral("A")}); // the argument list is read once and kept
    const std::optional<QString> fromBatch = batchedEditor.GetEnDefineFormula(display);
    const std::optional<QString> fromCalls = sequentialEditor.GetEnDefineFormula(display);
    // Two empty results would compare equal, hence the separate test of the first one.
    if (!fromBatch || fromBatch != fromCalls)
        std::fprintf(stderr, "the two lookups translate differently\n");

    // The translations above have already counted round trips, so the counter is cleared before
    // each measured translation.
    connection.resetRoundTrips();
    batchedEditor.GetEnDefineFormula(display);
    report("translate_20_items_round_trips", connection.roundTrips());
    connection.resetRoundTrips();
    sequentialEditor.GetEnDefineFormula(display);
    report("translate_20_items_sequential_round_trips", connection.roundTrips());

    const double batchedUs = microsecondsPerRun([&] { batchedEditor.GetEnDefineFormula(display); });
    const double sequentialUs =
        microsecondsPerRun([&] { sequentialEditor.GetEnDefineFormula(display); });
    report("translate_20_items_us", batchedUs);
    report("translate_20_items_sequential_us", sequentialUs);
    // A value below 1 means the batched lookup is faster.
    report("translate_20_items_ratio", batchedUs / sequentialUs);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchEngine();
    benchRoundTrips();
    return 0;
}

#include "platform/print/XlsxNumbers.h"

#include "platform/print/ZipEntryRewriter.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace print {

namespace {

// libxlsxwriter writes every number with 16 significant digits, so 66.43 is stored as
// "66.43000000000001": the same binary number, but not the amount. The sheet's numbers are
// rewritten in the shortest text that reads back as the same number: an amount is stored
// as the amount.
class ShortestNumbers : public PieceEditor
{
public:
    QByteArray edit(QByteArrayView piece) override
    {
        m_pending += piece;
        QByteArray done;
        qsizetype from = 0;
        for (;;) {
            const qsizetype open = m_pending.indexOf(valueOpen, from);
            if (open < 0)
                break;
            const qsizetype start = open + valueOpen.size();
            const qsizetype close = m_pending.indexOf(valueClose, start);
            if (close < 0) {
                done += QByteArrayView(m_pending).sliced(from, open - from);
                m_pending.remove(0, open);
                return done;
            }
            done += QByteArrayView(m_pending).sliced(from, start - from);
            done += shortest(QByteArrayView(m_pending).sliced(start, close - start));
            from = close;
        }
        // The end may begin a value tag that the next piece completes.
        const qsizetype kept = std::min<qsizetype>(valueOpen.size() - 1, m_pending.size() - from);
        done += QByteArrayView(m_pending).sliced(from, m_pending.size() - from - kept);
        m_pending.remove(0, m_pending.size() - kept);
        return done;
    }

    QByteArray finish() override { return std::exchange(m_pending, QByteArray()); }

private:
    static QByteArray shortest(QByteArrayView text)
    {
        double number = 0;
        const char* end = text.constData() + text.size();
        const auto read = std::from_chars(text.constData(), end, number);
        if (read.ec != std::errc() || read.ptr != end)
            return text.toByteArray();
        char buffer[32];
        const auto written = std::to_chars(buffer, buffer + sizeof buffer, number);
        const qsizetype length = written.ptr - buffer;
        return length < text.size() ? QByteArray(buffer, length) : text.toByteArray();
    }

    static constexpr QByteArrayView valueOpen = "<v>";
    static constexpr QByteArrayView valueClose = "</v>";
    QByteArray m_pending;
};

} // namespace

void storeXlsxNumbersShortest(const QString& fileName)
{
    rewriteZipEntries(fileName, [](const QString& entry) -> std::unique_ptr<PieceEditor> {
        if (entry.startsWith(QLatin1String("xl/worksheets/")) && entry.endsWith(QLatin1String(".xml")))
            return std::make_unique<ShortestNumbers>();
        return nullptr;
    });
}

} // namespace print

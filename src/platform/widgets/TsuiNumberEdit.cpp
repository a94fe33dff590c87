/*
 * Restricts a line edit to numbers that fit a mask. setMask() and setAllowMinus() record the rules
 * and updateValidator() turns them into a pattern; the validator first removes surplus zeros from
 * the input, then matches it. value() converts the resulting text.
 */
#include "platform/widgets/TsuiNumberEdit.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <algorithm>
#include <stdexcept>

namespace {

// Digits and at most one point under the mask. A zero standing before another digit at
// the start is dropped whenever the text changes (typed, pasted, deleted or set), so the
// edit reads as the number it holds: "03.5" becomes "3.5", "00" becomes "0", "0.5" stays.
class NumberTextValidator : public QRegularExpressionValidator
{
public:
    using QRegularExpressionValidator::QRegularExpressionValidator;

    State validate(QString& input, int& pos) const override
    {
        // Qt lets a validator rewrite the input and caret, so the cleaned text is what gets
        // matched and shown.
        dropLeadingZeros(input, pos);
        return QRegularExpressionValidator::validate(input, pos);
    }

private:
    static void dropLeadingZeros(QString& input, int& pos)
    {
        const int digitsStart = input.startsWith(u'-') ? 1 : 0;
        int end = digitsStart;
        while (end + 1 < input.size() && input.at(end) == u'0' && input.at(end + 1).isDigit())
            ++end;
        const int dropped = end - digitsStart;
        if (dropped == 0)
            return;
        input.remove(digitsStart, dropped);
        // A caret behind the zeros moves back by the number removed; one among them goes to the
        // first digit. "007" with the caret at 3 becomes "7" with the caret at 1.
        pos = pos > end ? pos - dropped : std::min(pos, digitsStart);
    }
};

} // namespace

TsuiNumberEdit::TsuiNumberEdit(QWidget* parent) : QLineEdit(parent)
{
    setText(m_mask);
    updateValidator();
    applySkin();
}

void TsuiNumberEdit::setMask(const QString& mask)
{
    static const QRegularExpression form(QStringLiteral(R"(^0(\.0+)?$)"));
    // The check comes before any member changes, so a refused mask leaves the edit as it was.
    if (!form.match(mask).hasMatch())
        throw std::invalid_argument(
            "a number mask is \"0\" optionally followed by \".\" and zeros");
    m_mask = mask;
    const qsizetype point = mask.indexOf(QLatin1Char('.'));
    m_decimals = point < 0 ? 0 : int(mask.size() - point - 1);
    updateValidator();
}

void TsuiNumberEdit::setAllowMinus(bool allowed)
{
    m_allowMinus = allowed;
    updateValidator();
}

void TsuiNumberEdit::setSingleLineBorder(bool single)
{
    m_singleLineBorder = single;
    applySkin();
}

double TsuiNumberEdit::value() const
{
    bool ok = false;
    const double number = text().toDouble(&ok);
    return ok ? number : 0.0;
}

void TsuiNumberEdit::updateValidator()
{
    const QString sign = m_allowMinus ? QStringLiteral("-?") : QString();
    const QString fraction =
        m_decimals > 0 ? QStringLiteral(R"((\.\d{0,%1})?)").arg(m_decimals) : QString();
    // Two decimals without a minus give ^\d*(\.\d{0,2})?$. Empty text matches, so the edit can be
    // cleared.
    const QRegularExpression pattern(QStringLiteral("^%1\\d*%2$").arg(sign, fraction));
    setValidator(new NumberTextValidator(pattern, this));
}

void TsuiNumberEdit::applySkin()
{
    QString sheet = activeTheme().styleSheet();
    if (m_singleLineBorder)
        sheet += QStringLiteral("\nTsuiNumberEdit { border-width: 1px; border-style: solid; }\n");
    setStyleSheet(sheet);
}

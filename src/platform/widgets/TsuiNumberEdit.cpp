#include "platform/widgets/TsuiNumberEdit.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <stdexcept>

TsuiNumberEdit::TsuiNumberEdit(QWidget* parent) : QLineEdit(parent)
{
    setText(m_mask);
    updateValidator();
    applySkin();
}

void TsuiNumberEdit::setMask(const QString& mask)
{
    static const QRegularExpression form(QStringLiteral(R"(^0(\.0+)?$)"));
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
    const QRegularExpression pattern(QStringLiteral("^%1\\d*%2$").arg(sign, fraction));
    setValidator(new QRegularExpressionValidator(pattern, this));
}

void TsuiNumberEdit::applySkin()
{
    QString sheet = activeTheme().styleSheet();
    if (m_singleLineBorder)
        sheet += QStringLiteral("\nTsuiNumberEdit { border-width: 1px; border-style: solid; }\n");
    setStyleSheet(sheet);
}

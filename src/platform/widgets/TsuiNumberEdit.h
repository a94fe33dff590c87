#pragma once

#include "platform/widgets/Skinnable.h"

#include <QLineEdit>

// The skin pack's number edit. Its Mask ("0", "0.0" ... "0.0000") gives the number
// of decimals that typing may add: digits and at most one point, no minus sign
// unless allowed. Typed keys act at the caret like any edit; setText is not padded to
// the mask, so "0" stays "0" under the mask "0.00". On every change a leading zero
// before another digit is dropped ("03.5" reads "3.5"). value() reads the text as a
// number, 0 when it is not one (a lone ".").
class TsuiNumberEdit : public QLineEdit, public widgets::Skinnable
{
    Q_OBJECT
    Q_PROPERTY(QString Mask READ mask WRITE setMask)

public:
    explicit TsuiNumberEdit(QWidget* parent = nullptr);

    // A mask that is not "0" optionally followed by "." and zeros is refused
    // (std::invalid_argument); the previous mask stays.
    void setMask(const QString& mask);
    QString mask() const { return m_mask; }
    int decimals() const { return m_decimals; }

    void setAllowMinus(bool allowed);
    bool allowMinus() const { return m_allowMinus; }
    void setSingleLineBorder(bool single);
    bool singleLineBorder() const { return m_singleLineBorder; }

    double value() const;

protected:
    QWidget* skinnedWidget() override { return this; }
    void applySkin() override;

private:
    void updateValidator();

    QString m_mask = QStringLiteral("0.00");
    int m_decimals = 2;
    bool m_allowMinus = false;
    bool m_singleLineBorder = false;
};

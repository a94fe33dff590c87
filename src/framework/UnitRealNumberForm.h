#pragma once

// The numeric keypad dialog: a number edit above large keys for a finger (digits,
// point, backspace, confirm, close). The physical keyboard works as well: digits and
// the point go into the edit, Backspace deletes, Enter confirms, Escape cancels.
//
// Confirm closes with the modal result OK (1), close with Cancel (2); Escape and the
// close box reject the dialog. With data type 0 only whole numbers can be entered. An
// empty edit is no input: confirm then says so and the dialog stays open. A unit, when
// given, stands right of the edit ("%").

#include "framework/UnitBaseDialogForm.h"

#include <QString>

class QLabel;
class TsuiButton;
class TsuiGroupBox;
class TsuiNumberEdit;

class TRealNumberForm : public TBaseDialogForm
{
    Q_OBJECT

public:
    explicit TRealNumberForm(QWidget* owner = nullptr);

    TsuiGroupBox* suiGroupBox1 = nullptr;
    QLabel* lbl_Number = nullptr;
    TsuiNumberEdit* Edit_Number = nullptr;
    QLabel* lbl_Unit = nullptr;
    TsuiButton* Btn_Number0 = nullptr;
    TsuiButton* Btn_Number1 = nullptr;
    TsuiButton* Btn_Number2 = nullptr;
    TsuiButton* Btn_Number3 = nullptr;
    TsuiButton* Btn_Number4 = nullptr;
    TsuiButton* Btn_Number5 = nullptr;
    TsuiButton* Btn_Number6 = nullptr;
    TsuiButton* Btn_Number7 = nullptr;
    TsuiButton* Btn_Number8 = nullptr;
    TsuiButton* Btn_Number9 = nullptr;
    TsuiButton* btn_decimal = nullptr;
    TsuiButton* btn_backspace = nullptr;
    TsuiButton* Btn_OK = nullptr;
    TsuiButton* suiButton13 = nullptr;

    // 0: whole numbers only (the point key is disabled, the mask becomes "0"); any
    // other value allows decimals.
    void Setdatatype(int Value);
    void SetInputCaption(const QString& Value);
    // At most that many characters in the edit; 0 means no limit.
    void SetMaxLength(int Value);
    // The edit's mask gets 0 to 4 decimals; any other value keeps the mask.
    void SetPointLen(int Value);
    // The unit of the number, shown right of the edit; none when empty.
    void SetUnit(const QString& Value);

    int datatype() const { return Fdatatype; }
    QString inputCaption() const { return FInputCaption; }
    int maxLength() const { return FMaxLength; }
    int pointLen() const { return FPointLen; }

    // The keys' shared click handler: the key's Tag, typed into the edit at the caret.
    // A digit replaces a lone "0".
    void Btn_Number1Click(QObject* Sender);
    // A typed "." is dropped while only whole numbers are allowed (key set to 0).
    void Edit_NumberKeyPress(QObject* Sender, QChar& Key);
    // Confirm: closes with OK, unless the edit is empty.
    void Btn_OKClick();

protected:
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildInputBox();
    void buildKeys();
    TsuiButton* makeKey(const QString& name, const QString& caption, int tag, QPoint at,
                        QSize size);
    void typeIntoEdit(int characterCode);
    void applyMaxLength();

    int Fdatatype = 1;
    QString FInputCaption;
    int FMaxLength = 0;
    int FPointLen = 2;
};

// The open keypad dialog while InputNumber runs, null otherwise.
extern TRealNumberForm* RealNumberForm;

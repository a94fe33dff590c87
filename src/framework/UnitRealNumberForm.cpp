/*
 * Shows a small dialog with a numeric edit and an on-screen keypad. The constructor builds the
 * input box and the keys; the setters then adjust caption, masks, length and unit, and FormShow
 * fills in defaults for what was left empty. Keypad clicks are turned into key events sent to the
 * edit, so they take the same path as the keyboard, through eventFilter. The dialog ends with
 * result 1 for a confirmed number and 2 for the close key, and the caller reads the value from
 * Edit_Number.
 */
#include "framework/UnitRealNumberForm.h"

#include "framework/EventGuard.h"
#include "framework/UnitPub.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/TsuiButton.h"
#include "platform/widgets/TsuiForm.h"
#include "platform/widgets/TsuiGroupBox.h"
#include "platform/widgets/TsuiNumberEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <iterator>

// Set by InputNumber to the dialog it owns and put back to null when that call ends, so it must
// not be kept or used beyond it.
TRealNumberForm* RealNumberForm = nullptr;

namespace {

// The keypad's grid: keys of 56 × 53 pixels one pixel apart, below the input box.
constexpr int keyWidth = 56;
constexpr int keyHeight = 53;
constexpr int keyGap = 1;
constexpr int inputBoxHeight = 59;
constexpr int rowGap = 2;
// The edit, and the unit's place right of it when there is one.
constexpr QRect editPlace(84, 20, 192, 30);
constexpr int unitWidth = 30;

// Row and column count from 0. Row 2, column 1 gives x = 1 * 57 = 57 and y = 59 + 2 + 2 * 55 =
// 171.
QPoint keyPosition(int row, int column)
{
    return {column * (keyWidth + keyGap), inputBoxHeight + rowGap + row * (keyHeight + rowGap)};
}

QFont keyFont()
{
    return widgets::makeFont(QStringLiteral("宋体"), 16, true);
}

// The masks of 0 to 4 decimals.
const QString pointMasks[] = {QStringLiteral("0"), QStringLiteral("0.0"), QStringLiteral("0.00"),
                              QStringLiteral("0.000"), QStringLiteral("0.0000")};

constexpr int defaultMaxLength = 5;
// QLineEdit's own "no limit".
constexpr int unlimitedLength = 32767;

} // namespace

TRealNumberForm::TRealNumberForm(QWidget* owner) : TBaseDialogForm(owner)
{
    setObjectName(QStringLiteral("RealNumberForm"));
    setWindowTitle(QStringLiteral("数字输入"));
    setFixedSize(287, 255);
    // Both builders parent their widgets to the client area of suiForm1, which the base
    // constructor must have created by now.
    buildInputBox();
    buildKeys();
    FinishCreate();
}

void TRealNumberForm::buildInputBox()
{
    suiGroupBox1 = new TsuiGroupBox(suiForm1->clientArea());
    suiGroupBox1->setObjectName(QStringLiteral("suiGroupBox1"));
    suiGroupBox1->setGeometry(0, 0, 5 * keyWidth + 4 * keyGap, inputBoxHeight);

    lbl_Number = new QLabel(QStringLiteral("数 量"), suiGroupBox1);
    lbl_Number->setObjectName(QStringLiteral("lbl_Number"));
    lbl_Number->setFont(keyFont());
    lbl_Number->setGeometry(8, 20, 70, 30);
    lbl_Number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    Edit_Number = new TsuiNumberEdit(suiGroupBox1);
    Edit_Number->setObjectName(QStringLiteral("Edit_Number"));
    Edit_Number->setFont(widgets::makeFont(QStringLiteral("宋体"), 16));
    Edit_Number->setMask(QStringLiteral("0.00"));
    Edit_Number->setText(QStringLiteral("0.00"));
    Edit_Number->setAllowMinus(false);
    Edit_Number->setGeometry(editPlace);
    // Lets eventFilter see each key press before the edit handles it.
    Edit_Number->installEventFilter(this);

    lbl_Unit = new QLabel(suiGroupBox1);
    lbl_Unit->setObjectName(QStringLiteral("lbl_Unit"));
    lbl_Unit->setFont(keyFont());
    // QRect::right() is the last pixel inside, hence the + 1: 275 + 1 - 30 = 246. The label so
    // ends flush with the edit's full width, in the strip that SetUnit frees.
    lbl_Unit->setGeometry(editPlace.right() + 1 - unitWidth, editPlace.top(), unitWidth,
                          editPlace.height());
    lbl_Unit->setAlignment(Qt::AlignCenter);
    lbl_Unit->hide();
}

void TRealNumberForm::buildKeys()
{
    TsuiButton** const digits[] = {&Btn_Number0, &Btn_Number1, &Btn_Number2, &Btn_Number3,
                                   &Btn_Number4, &Btn_Number5, &Btn_Number6, &Btn_Number7,
                                   &Btn_Number8, &Btn_Number9};
    // The tag is the character code that a click types. Digit 7 gets 55 and, by 7 / 5 and 7 % 5,
    // stands in row 1, column 2.
    for (int digit = 0; digit < 10; ++digit) {
        const QString caption = QString::number(digit);
        *digits[digit] = makeKey(QStringLiteral("Btn_Number") + caption, caption, '0' + digit,
                                 keyPosition(digit / 5, digit % 5), {keyWidth, keyHeight});
    }
    btn_decimal = makeKey(QStringLiteral("btn_decimal"), QStringLiteral("."), '.',
                          keyPosition(2, 0), {keyWidth, keyHeight});
    // Tag 8 is the backspace character, which typeIntoEdit maps to Qt's own key code.
    btn_backspace = makeKey(QStringLiteral("btn_backspace"), QStringLiteral("退格"), 8,
                            keyPosition(2, 1), {keyWidth, keyHeight});
    // Spans columns 2 and 3 with the gap between them, 2 * 56 + 1 = 113 pixels, so the next key
    // goes in column 4. Its tag is 0 because it is not connected to the typing handler.
    Btn_OK = makeKey(QStringLiteral("Btn_OK"), QStringLiteral("确认"), 0, keyPosition(2, 2),
                     {2 * keyWidth + keyGap, keyHeight});
    Btn_OK->setDefault(true);
    suiButton13 = makeKey(QStringLiteral("suiButton13"), QStringLiteral("关闭"), 0,
                          keyPosition(2, 4), {keyWidth, keyHeight});

    for (TsuiButton* key :
         {Btn_Number0, Btn_Number1, Btn_Number2, Btn_Number3, Btn_Number4, Btn_Number5, Btn_Number6,
          Btn_Number7, Btn_Number8, Btn_Number9, btn_decimal, btn_backspace})
        connect(key, &QPushButton::clicked, this,
                framework::Guarded([this, key](bool) { Btn_Number1Click(key); }));
    connect(Btn_OK, &QPushButton::clicked, this, framework::Guarded([this](bool) { Btn_OKClick(); }));
    // InputNumber treats a result other than 1 as cancelled and returns -1.
    connect(suiButton13, &QPushButton::clicked, this, [this] { done(2); });
}

TsuiButton* TRealNumberForm::makeKey(const QString& name, const QString& caption, int tag,
                                     QPoint at, QSize size)
{
    auto* key = new TsuiButton(caption, suiForm1->clientArea());
    key->setObjectName(name);
    key->setTag(tag);
    key->setFont(keyFont());
    key->setGeometry(QRect(at, size));
    // Keys never take the focus from the edit, so its caret stays where typing goes.
    key->setFocusPolicy(Qt::NoFocus);
    key->setAutoDefault(false);
    return key;
}

// Type 0 means whole numbers. Other types leave the mask as it is. SetPointLen writes the same
// mask, so whichever of the two is called last decides it.
void TRealNumberForm::Setdatatype(int Value)
{
    Fdatatype = Value;
    btn_decimal->setEnabled(Value != 0);
    if (Value == 0)
        Edit_Number->setMask(QStringLiteral("0"));
}

void TRealNumberForm::SetInputCaption(const QString& Value)
{
    FInputCaption = Value;
    lbl_Number->setText(Value);
}

void TRealNumberForm::SetMaxLength(int Value)
{
    FMaxLength = Value;
    applyMaxLength();
}

void TRealNumberForm::applyMaxLength()
{
    // Zero or less lifts the limit only until FormShow runs, which then replaces it with
    // defaultMaxLength.
    Edit_Number->setMaxLength(FMaxLength > 0 ? FMaxLength : unlimitedLength);
}

void TRealNumberForm::SetPointLen(int Value)
{
    FPointLen = Value;
    // A length outside 0 to 4 is stored but keeps the current mask.
    if (Value >= 0 && Value < int(std::size(pointMasks)))
        Edit_Number->setMask(pointMasks[Value]);
}

void TRealNumberForm::SetUnit(const QString& Value)
{
    lbl_Unit->setText(Value);
    lbl_Unit->setVisible(!Value.isEmpty());
    // With a unit the edit shrinks from 192 to 160 pixels and ends before x = 244, which leaves
    // two pixels before the label at 246.
    Edit_Number->setGeometry(Value.isEmpty() ? editPlace
                                             : editPlace.adjusted(0, 0, -unitWidth - 2, 0));
}

void TRealNumberForm::FormShow()
{
    TBaseDialogForm::FormShow();
    if (FInputCaption.isEmpty())
        FInputCaption = QStringLiteral("数量");
    lbl_Number->setText(FInputCaption);
    if (FMaxLength <= 0)
        FMaxLength = defaultMaxLength;
    applyMaxLength();
}

void TRealNumberForm::Btn_Number1Click(QObject* Sender)
{
    const int key = qobject_cast<TsuiButton*>(Sender)->tag();
    // A lone "0" is replaced, so pressing 7 gives "7" and not "07". The decimal point and
    // backspace skip this step, so "0" can grow into "0."; a text such as "0.00" does not match
    // either, and the digit goes in at the caret.
    if (key >= '0' && key <= '9' && Edit_Number->text() == QLatin1String("0")) {
        // The caret may stand before the zero; the digit replaces it wherever it is.
        Edit_Number->end(false);
        typeIntoEdit(8);
    }
    typeIntoEdit(key);
}

// The key as if typed on the keyboard: the edit handles it at its caret.
void TRealNumberForm::typeIntoEdit(int characterCode)
{
    // For digits and the point, Qt's key codes equal the character codes; backspace is the one key
    // here that needs translating.
    const int key = characterCode == 8 ? int(Qt::Key_Backspace) : characterCode;
    const QString text{QChar(char16_t(characterCode))};
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    // sendEvent returns after the event has been handled, so the backspace that removes a zero is
    // done before the digit follows. The event also passes through eventFilter.
    QApplication::sendEvent(Edit_Number, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(Edit_Number, &release);
}

// An emptied edit is no number: it must not be taken as 0.
void TRealNumberForm::Btn_OKClick()
{
    // Blanks alone count as empty too. In that case the dialog stays open and the focus returns to
    // the edit after the message.
    if (!Edit_Number->text().trimmed().isEmpty()) {
        done(1);
        return;
    }
    ShowMessageDialog(QStringLiteral("未输入数值，请输入后再按确认"), QString(), 1, 0, false);
    Edit_Number->setFocus();
}

// Setting Key to null is the signal to eventFilter to drop the key. This covers the physical
// keyboard; the keypad's own point is disabled in Setdatatype.
void TRealNumberForm::Edit_NumberKeyPress(QObject*, QChar& Key)
{
    if (Key == u'.' && Fdatatype == 0)
        Key = QChar();
}

bool TRealNumberForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Edit_Number && event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        // Arrows and other keys without a character have an empty text and go straight on to the
        // base class.
        if (text.size() == 1) {
            QChar key = text.front();
            framework::RunGuarded([&] { Edit_NumberKeyPress(Edit_Number, key); });
            // Returning true ends the event here, so the edit never receives the key.
            if (key.isNull())
                return true;
        }
    }
    return TBaseDialogForm::eventFilter(watched, event);
}

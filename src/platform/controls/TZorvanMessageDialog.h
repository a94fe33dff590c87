#pragma once

#include "platform/widgets/Skinnable.h"

#include <QDialog>
#include <array>

class QLabel;
class QPlainTextEdit;
class TsuiButton;
class TsuiForm;

// The host's message dialog: a title on a skinned title bar, the message, an optional
// detail text, and the first ButtonCount (1 to 3) of three buttons, each with a
// caption and a result. ShowModal shows it through widgets::ModalRunner and returns
// the result of the pressed button; closing the window (close box, Escape) returns
// 0, which callers map to their own "no" or "cancel".
//
// The option flag folds the detail text away behind a "详细信息" toggle; without it
// (the library's only use) the detail shows at once when there is one.
class TZorvanMessageDialog : public QDialog, public widgets::Skinnable
{
    Q_OBJECT

public:
    static constexpr int maxButtons = 3;

    explicit TZorvanMessageDialog(QWidget* owner = nullptr);

    void setTitle(const QString& title);
    QString title() const;
    void setMessageText(const QString& text);
    QString messageText() const;
    void setDetailText(const QString& text);
    QString detailText() const;

    // Clamped to 1 ... 3.
    void setButtonCount(int count);
    int buttonCount() const { return m_buttonCount; }
    // Buttons are numbered 1 to 3; std::out_of_range otherwise.
    void setButtonCaption(int number, const QString& caption);
    QString buttonCaption(int number) const;
    void setButtonResult(int number, int result);
    int buttonResult(int number) const;
    TsuiButton* button(int number) const;

    void setOptionFlag(bool foldDetail);
    bool optionFlag() const { return m_foldDetail; }

    int ShowModal();

protected:
    QWidget* skinnedWidget() override { return this; }
    void applySkin() override;
    // A button's underlined letter pressed alone answers as the button does ("否(&N)":
    // N), as Alt with the letter does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void layoutButtons();
    void updateDetail();
    static int slot(int number);

    TsuiForm* m_frame = nullptr;
    QLabel* m_message = nullptr;
    QPlainTextEdit* m_detail = nullptr;
    TsuiButton* m_detailToggle = nullptr;
    std::array<TsuiButton*, maxButtons> m_buttons{};
    std::array<int, maxButtons> m_results{1, 2, 3};
    int m_buttonCount = 1;
    bool m_foldDetail = false;
    bool m_detailOpen = false;
};

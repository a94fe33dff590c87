#pragma once

// Answers the modal windows of a test as a user would and records what each showed.
// A script entry is consumed per window: press the message dialog's button N (1 to
// 3), or close the window with its close box.

#include "platform/controls/TZorvanMessageDialog.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/TsuiButton.h"
#include "platform/widgets/TsuiForm.h"

#include <QDialog>
#include <QMessageBox>
#include <QStringList>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <optional>
#include <vector>

struct ShownDialog
{
    QString objectName;
    QString title;
    QString message;
    QString detail;
    QStringList buttons;
    int uiStyle = -1;
};

class DialogResponder
{
public:
    static constexpr int closeBox = 0;

    // Each window gets the next answer; windows beyond the script are closed.
    explicit DialogResponder(std::vector<int> answers = {})
        : m_answers(std::move(answers)), m_scope([this](QDialog& dialog) { answer(dialog); })
    {
    }

    // Runs `action` on each window (after recording it) instead of a scripted answer.
    void setAction(std::function<void(QDialog&)> action) { m_action = std::move(action); }

    const std::vector<ShownDialog>& shown() const { return m_shown; }
    QStringList messages() const
    {
        QStringList texts;
        for (const ShownDialog& dialog : m_shown)
            texts << dialog.message;
        return texts;
    }

private:
    void answer(QDialog& dialog)
    {
        m_shown.push_back(record(dialog));
        if (m_action) {
            m_action(dialog);
            return;
        }
        const int answer = m_next < m_answers.size() ? m_answers[m_next++] : closeBox;
        auto* message = qobject_cast<TZorvanMessageDialog*>(&dialog);
        if (message != nullptr && answer != closeBox)
            QTest::mouseClick(message->button(answer), Qt::LeftButton);
        else if (auto* frame = dialog.findChild<TsuiForm*>(); frame && frame->closeButton())
            QTest::mouseClick(frame->closeButton(), Qt::LeftButton);
        else
            dialog.close();
    }

    static ShownDialog record(QDialog& dialog)
    {
        ShownDialog shown;
        shown.objectName = dialog.objectName();
        if (auto* message = qobject_cast<TZorvanMessageDialog*>(&dialog)) {
            shown.title = message->title();
            shown.message = message->messageText();
            shown.detail = message->detailText();
            for (int i = 1; i <= message->buttonCount(); ++i)
                shown.buttons << message->buttonCaption(i);
            shown.uiStyle = int(message->uiStyle());
        } else if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
            shown.message = box->text();
        }
        return shown;
    }

    std::vector<int> m_answers;
    size_t m_next = 0;
    std::function<void(QDialog&)> m_action;
    std::vector<ShownDialog> m_shown;
    widgets::ScopedModalResponder m_scope;
};

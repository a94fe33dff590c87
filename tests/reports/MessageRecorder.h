#pragma once

// Answers the module's message dialogs while it lives: each one is recorded with its
// texts and closed with a click on its first button, as a user reading it would, or
// on "是(&Y)" for a question once the test has said it answers questions with yes (or
// on the button of whatever answer it has said).

#include "platform/widgets/ModalRunner.h"

#include <QString>
#include <QVector>
#include <functional>

class QDialog;

struct ShownMessage
{
    QString text;
    QString detail;
};

class MessageRecorder
{
public:
    // Dialogs other than message dialogs (print preview, file choice) go to `other`;
    // without one they are left to the modal runner, which rejects them.
    explicit MessageRecorder(std::function<void(QDialog&)> other = {});

    const QVector<ShownMessage>& messages() const { return m_messages; }
    void answerQuestionsYes(bool yes) { m_answer = yes ? 6 : 0; }
    // Questions are answered with the button of this result (0: the first button).
    void answerQuestionsWith(int result) { m_answer = result; }
    QStringList texts() const;

private:
    void answer(QDialog& dialog);

    QVector<ShownMessage> m_messages;
    std::function<void(QDialog&)> m_other;
    int m_answer = 0;
    widgets::ScopedModalResponder m_responder;
};

/*
 * Turns each message dialog the modal responder hands over into a recorded entry and a button
 * click, and passes other dialogs to the handler given at construction.
 */
#include "MessageRecorder.h"

#include "platform/controls/TZorvanMessageDialog.h"
#include "platform/widgets/TsuiButton.h"

#include <QStringList>
#include <QTest>

// The responder is declared last, so it is destroyed first and its captured this never meets dead
// members.
MessageRecorder::MessageRecorder(std::function<void(QDialog&)> other)
    : m_other(std::move(other)), m_responder([this](QDialog& dialog) { answer(dialog); })
{
}

QStringList MessageRecorder::texts() const
{
    QStringList texts;
    for (const ShownMessage& message : m_messages)
        texts.append(message.text);
    return texts;
}

void MessageRecorder::answer(QDialog& dialog)
{
    if (auto* message = qobject_cast<TZorvanMessageDialog*>(&dialog)) {
        m_messages.append({message->messageText(), message->detailText()});
        int answer = 1;
        // With m_answer 6 and button results 7 and 6, this picks button 2; without a match button
        // 1 stays.
        for (int number = 1; m_answer != 0 && number <= message->buttonCount(); ++number)
            if (message->buttonResult(number) == m_answer)
                answer = number;
        QTest::mouseClick(message->button(answer), Qt::LeftButton);
        return;
    }
    if (m_other)
        m_other(dialog);
}

#pragma once

// What shows while a long task of the module runs: its progress dialog, seen as it comes
// up, with the cursor under it; on request the dialog is cancelled as soon as it shows,
// as a user pressing its "取消" would.

#include "platform/widgets/LongTask.h"

#include <QApplication>
#include <QEvent>
#include <QProgressDialog>
#include <QPushButton>

namespace testsupport {

class ProgressWatch : public QObject
{
public:
    enum class Answer { Wait, Cancel };

    explicit ProgressWatch(Answer answer) : m_answer(answer) { qApp->installEventFilter(this); }
    ~ProgressWatch() override { qApp->removeEventFilter(this); }

    int shown = 0;
    bool waitCursor = false;
    QWidget* parent = nullptr;
    QString title;
    QString text;
    int maximum = -1;
    QString cancelText;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dialog = qobject_cast<QProgressDialog*>(watched);
        if (event->type() != QEvent::Show || dialog == nullptr ||
            dialog->objectName() != QLatin1String(widgets::LongTask::dialogName))
            return false;
        ++shown;
        waitCursor = QApplication::overrideCursor() != nullptr &&
                     QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        parent = dialog->parentWidget();
        title = dialog->windowTitle();
        text = dialog->labelText();
        maximum = dialog->maximum();
        auto* button = dialog->findChild<QPushButton*>();
        cancelText = button ? button->text() : QString();
        if (m_answer == Answer::Cancel && button)
            QMetaObject::invokeMethod(button, &QPushButton::click, Qt::QueuedConnection);
        return false;
    }

private:
    Answer m_answer;
};

} // namespace testsupport

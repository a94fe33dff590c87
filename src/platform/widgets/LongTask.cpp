/*
 * Shows the user that a task is running, driven by the task's own calls: only advance() opens the
 * dialog, updates it and notices a cancel. A task that never calls it, or ends within half a
 * second, shows the wait cursor alone.
 */
#include "platform/widgets/LongTask.h"

#include <QApplication>
#include <QProgressDialog>

namespace widgets {

namespace {

// How often a shown dialog takes the user's answer, at most.
constexpr int answerIntervalMs = 40;

// A progress dialog that Escape and the close box do not close while its task cannot
// be stopped.
class TaskProgressDialog : public QProgressDialog
{
public:
    TaskProgressDialog(QWidget* parent, bool cancelable)
        : QProgressDialog(parent), m_cancelable(cancelable)
    {
    }

    void reject() override
    {
        if (m_cancelable)
            QProgressDialog::reject();
    }

private:
    bool m_cancelable;
};

} // namespace

LongTask::LongTask(QWidget* window, QString title, QString text, Stop stop)
    : m_window(window), m_title(std::move(title)), m_text(std::move(text)),
      m_cancelable(stop == Stop::Cancelable)
{
    // Qt stacks override cursors, so this one needs exactly one restore, in the destructor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_started.start();
}

LongTask::~LongTask()
{
    m_dialog.reset();
    QApplication::restoreOverrideCursor();
}

void LongTask::showDialog(int done, int total)
{
    m_dialog = std::make_unique<TaskProgressDialog>(m_window, m_cancelable);
    m_dialog->setObjectName(QString::fromLatin1(dialogName));
    m_dialog->setWindowTitle(m_title);
    m_dialog->setLabelText(m_text);
    if (m_cancelable)
        m_dialog->setCancelButtonText(QStringLiteral("取消"));
    else
        m_dialog->setCancelButton(nullptr);
    m_dialog->setWindowModality(Qt::WindowModal);
    // Reaching the maximum must neither close nor reset the dialog; it stays until the task object
    // is destroyed.
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    // advance() has already waited, so the dialog's own delay is switched off.
    m_dialog->setMinimumDuration(0);
    setProgress(done, total);
    m_dialog->show();
}

void LongTask::setProgress(int done, int total)
{
    // A total of 0 makes the range 0 to 0, which Qt shows as a busy bar. A count past the end is
    // held back: 12 of 10 shows as 10.
    m_dialog->setMaximum(std::max(0, total));
    m_dialog->setValue(total > 0 ? std::clamp(done, 0, total) : 0);
}

bool LongTask::advance(int done, int total)
{
    if (m_cancelled)
        return false;
    if (!m_dialog) {
        if (m_started.elapsed() < dialogDelayMs)
            return true;
        showDialog(done, total);
    } else {
        setProgress(done, total);
    }
    // The timer is invalid at first, so a new dialog gets its events at once. Later rounds are
    // spaced out, so that many short steps do not each pay for one.
    if (!m_answered.isValid() || m_answered.elapsed() >= answerIntervalMs) {
        QApplication::processEvents();
        m_answered.start();
    }
    m_cancelled = m_cancelable && m_dialog->wasCanceled();
    return !m_cancelled;
}

} // namespace widgets

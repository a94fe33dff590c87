#pragma once

#include <QElapsedTimer>
#include <QString>
#include <memory>

class QProgressDialog;
class QWidget;

namespace widgets {

// A task the user waits for: the wait cursor from its start to its end, and, once the
// task has taken half a second, a progress dialog over its window (window-modal, with
// the task's title and text, and "取消" where stopping the task loses nothing). A task
// that knows its steps tells how many of how many are done; one that does not tells a
// total of 0, and the dialog shows that it is working.
class LongTask
{
public:
    enum class Stop { Cancelable, NotCancelable };

    // The progress dialog's component name.
    static constexpr const char* dialogName = "dlgLongTask";
    // How long a task runs before its progress dialog shows.
    static constexpr int dialogDelayMs = 500;

    LongTask(QWidget* window, QString title, QString text, Stop stop);
    ~LongTask();
    LongTask(const LongTask&) = delete;
    LongTask& operator=(const LongTask&) = delete;

    // How far the task is; the dialog, once shown, takes the user's answer meanwhile.
    // False once the user cancelled.
    bool advance(int done, int total);
    bool cancelled() const { return m_cancelled; }

private:
    void showDialog(int done, int total);
    void setProgress(int done, int total);

    QWidget* m_window;
    QString m_title;
    QString m_text;
    bool m_cancelable;
    bool m_cancelled = false;
    QElapsedTimer m_started;
    QElapsedTimer m_answered;
    std::unique_ptr<QProgressDialog> m_dialog;
};

} // namespace widgets

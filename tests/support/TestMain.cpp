// Test main shared by every suite: widget tests need a QApplication, and they run
// on the offscreen platform so that no display is needed.
#include "platform/widgets/ModalRunner.h"

#include <QApplication>
#include <QDialog>
#include <gtest/gtest.h>

namespace {

// A dialog that no test answers would wait for a click until the suite's time-out.
// Unless a test installed its own responder, the dialog fails the running test at
// once with what it says, and is closed.
void failOnUnansweredDialogs()
{
    widgets::ModalRunner::setResponder([](QDialog& dialog) {
        ADD_FAILURE() << "a dialog no test answers came up: "
                      << widgets::ModalRunner::describe(dialog).toStdString();
        dialog.reject();
    });
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                      : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    failOnUnansweredDialogs();
    return RUN_ALL_TESTS();
}

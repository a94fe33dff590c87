// Test main shared by every suite: widget tests need a QApplication, and they run
// on the offscreen platform so that no display is needed.
#include "platform/widgets/ModalRunner.h"
#include "support/TestDatabase.h"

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

// What ctest takes for a suite that did not run (SKIP_RETURN_CODE of every suite).
constexpr int skippedSuite = 77;

// Without a test cluster the database tests skip themselves; a suite that skipped any
// of them and failed none reports itself skipped, not passed.
int outcome(int result)
{
    const ::testing::UnitTest& run = *::testing::UnitTest::GetInstance();
    if (result == 0 && !testsupport::TestDatabase::available() && run.skipped_test_count() > 0)
        return skippedSuite;
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                      : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    failOnUnansweredDialogs();
    return outcome(RUN_ALL_TESTS());
}

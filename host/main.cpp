// commission-host: opens the venue database, logs a staff member in, fills the
// context record and opens the module's reports in its window.
#include "CommissionModule.h"
#include "HostOptions.h"
#include "HostWindow.h"
#include "QtNoise.h"
#include "StaffChooser.h"
#include "platform/db/Connection.h"
#include "platform/widgets/ChineseInterface.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/SkinTheme.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QHostAddress>
#include <QMessageBox>
#include <QNetworkInterface>
#include <QPainter>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <cstdio>
#include <functional>

namespace {

bool offscreen()
{
    return QGuiApplication::platformName() == QLatin1String("offscreen");
}

// A failure the host cannot go on from: the operator's console gets it in English, the
// user at the screen in Chinese.
int fail(const QString& message, const QString& userMessage)
{
    std::fprintf(stderr, "commission-host: %s\n", qPrintable(message));
    if (!offscreen())
        QMessageBox::critical(nullptr, QStringLiteral("收银主机"), userMessage);
    return 1;
}

// The window's size: as asked, but no larger than a real screen's work area, so that the
// report's bottom bar is never below the screen's edge. An offscreen picture keeps the size
// asked for.
QSize windowSizeFor(const QSize& asked)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (offscreen() || screen == nullptr)
        return asked;
    return asked.boundedTo(screen->availableGeometry().size());
}

// The workstation's first IPv4 address that is not the loopback.
QString workstationAddress()
{
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
            return address.toString();
    }
    return QStringLiteral("127.0.0.1");
}

// The per-user folder of the host's files, ending with a separator.
QString baseDirectory()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(dir);
    return dir + QLatin1Char('/');
}

// The staff member of --staff, or the one the user chooses. Without a display
// nobody can choose: the first of the list logs in, and the host says so.
std::optional<StaffMember> logIn(db::Connection& connection, const HostOptions& options)
{
    if (options.staffId)
        return StaffChooser::find(connection, *options.staffId);
    const QVector<StaffMember> staff = StaffChooser::staffList(connection);
    if (offscreen()) {
        if (staff.isEmpty())
            return std::nullopt;
        std::fprintf(stderr, "commission-host: logged in as %d %s (--staff ID picks another)\n",
                     staff.front().id, qPrintable(staff.front().name));
        return staff.front();
    }
    StaffChooser chooser(staff);
    return chooser.choose();
}

// The report's button of this component name, pressed as a user would.
bool pressButton(QWidget* report, const QString& name)
{
    auto* button = report->findChild<QAbstractButton*>(name);
    if (button == nullptr)
        return false;
    button->click();
    return true;
}

// The window as a user sees it, with a dialog that came up drawn over it.
bool writeScreenshot(QWidget* window, QWidget* dialog, const QString& file)
{
    QPixmap picture = window->grab();
    if (dialog != nullptr) {
        QPainter painter(&picture);
        const QPoint topLeft((picture.width() - dialog->width()) / 2,
                             (picture.height() - dialog->height()) / 2);
        painter.drawPixmap(topLeft, dialog->grab());
    }
    return picture.save(file, "PNG");
}

// Without a display nobody answers a dialog. The first one that comes up is written
// to the log and, with --screenshot, pictured over the window; then the host stops.
void stopAtDialogs(HostWindow& window, const QString& screenshotFile)
{
    widgets::ModalRunner::setResponder([&window, screenshotFile](QDialog& dialog) {
        widgets::ModalRunner::clearResponder();
        std::fprintf(stderr, "commission-host: stopped at a dialog: %s\n",
                     qPrintable(widgets::ModalRunner::describe(dialog)));
        if (!screenshotFile.isEmpty())
            writeScreenshot(&window, &dialog, screenshotFile);
        QApplication::exit(1);
    });
}

// The dialog of --open, with --click pressed in it and with --screenshot pictured
// alone, or, when the button opens a window of its own, with that window drawn over it.
// Every window that comes up after the picture (a question of the closing among them)
// is written to the log and closed, so that the host never waits for a user.
void pictureDialog(const HostOptions& options, bool& written)
{
    widgets::ModalRunner::setResponder([options, &written](QDialog& dialog) {
        widgets::ModalRunner::setResponder([&dialog, &written, options](QDialog& later) {
            if (!written)
                written = writeScreenshot(&dialog, &later, options.screenshotFile);
            else
                std::fprintf(stderr, "commission-host: closed a dialog: %s\n",
                             qPrintable(widgets::ModalRunner::describe(later)));
            later.close();
        });
        for (const QString& name : options.clickButtons) {
            if (!pressButton(&dialog, name))
                fail(QStringLiteral("the dialog has no button named %1").arg(name),
                     QStringLiteral("对话框中没有名为 %1 的按钮").arg(name));
        }
        if (!written)
            written = dialog.grab().save(options.screenshotFile, "PNG");
    });
}

// A window of the module shown modally at start by `open` (which answers 1 shown, 0 not in
// the module, -1 failed): with --click pressed in it and with --screenshot pictured, after
// which the host stops.
void openStartWindow(const HostOptions& options, const std::function<int()>& open,
                     const QString& missing, const QString& missingForUser)
{
    bool written = false;
    if (!options.screenshotFile.isEmpty())
        pictureDialog(options, written);
    const int outcome = open();
    if (outcome == 0)
        fail(missing, missingForUser);
    if (options.screenshotFile.isEmpty())
        return;
    if (outcome == 1 && !written)
        fail(QStringLiteral("could not write %1").arg(options.screenshotFile),
             QStringLiteral("无法写入文件 %1").arg(options.screenshotFile));
    QApplication::exit(outcome == 1 && written ? 0 : 1);
}

// --open: the settings dialog, shown modally; with --screenshot the host stops after it.
void openStartDialog(HostWindow& window, const HostOptions& options)
{
    openStartWindow(
        options, [&] { return window.openDialog(options.openDialog); },
        QStringLiteral("the module has no dialog named %1").arg(options.openDialog),
        QStringLiteral("模块中没有名为 %1 的对话框").arg(options.openDialog));
}

// --statement: the manager's commission statement, first into the file of --pdf (after
// which the host stops, unless a picture is asked for too), then shown modally.
void openStartStatement(HostWindow& window, const HostOptions& options)
{
    const int staff = *options.statementStaffId;
    const int days = options.statementDays;
    if (!options.pdfFile.isEmpty()) {
        const int outcome = window.openStatement(staff, days, options.pdfFile);
        if (outcome != 1) {
            QApplication::exit(fail(QStringLiteral("the statement of %1 was not written to %2")
                                        .arg(staff)
                                        .arg(options.pdfFile),
                                    QStringLiteral("对账单未能写入 %1").arg(options.pdfFile)));
            return;
        }
        if (options.screenshotFile.isEmpty()) {
            QApplication::exit(0);
            return;
        }
    }
    openStartWindow(
        options, [&] { return window.openStatement(staff, days, QString()); },
        QStringLiteral("the module has no commission statement"),
        QStringLiteral("模块中没有提成对账单"));
}

// --trace-first: the trace of the report's focused row (the first one after a query),
// opened by its pop-up menu entry as a user opens it. With --screenshot the trace is
// pictured over the report and closed, and the host stops.
void openFirstTrace(HostWindow& window, const HostOptions& options)
{
    auto* entry = window.currentReport()->findChild<QAction*>(QStringLiteral("N_CommissionTrace"));
    if (entry == nullptr) {
        QApplication::exit(fail(QStringLiteral("the report has no commission trace"),
                                QStringLiteral("该报表没有提成追溯")));
        return;
    }
    const QString file = options.screenshotFile;
    if (!file.isEmpty())
        widgets::ModalRunner::setResponder([&window, file](QDialog& trace) {
            widgets::ModalRunner::clearResponder();
            const bool written = writeScreenshot(&window, &trace, file);
            trace.close();
            QApplication::exit(written ? 0
                                       : fail(QStringLiteral("could not write %1").arg(file),
                                              QStringLiteral("无法写入文件 %1").arg(file)));
        });
    entry->trigger();
}

// What the options ask for once the window is up: the report or dialog, a press, a
// picture.
void runStartActions(HostWindow& window, const HostOptions& options)
{
    if (!options.openDialog.isEmpty()) {
        openStartDialog(window, options);
        return;
    }
    if (options.statementStaffId) {
        openStartStatement(window, options);
        return;
    }
    if (!options.report)
        return;
    if (!window.openReport(*options.report)) {
        const int status =
            fail(QStringLiteral("the report did not open"), QStringLiteral("报表未能打开"));
        if (!options.screenshotFile.isEmpty())
            QApplication::exit(status);
        return;
    }
    QTimer::singleShot(0, &window, [&window, options] {
        for (const QString& name : options.clickButtons) {
            if (!pressButton(window.currentReport(), name)) {
                QApplication::exit(
                    fail(QStringLiteral("the report has no button named %1").arg(name),
                         QStringLiteral("报表中没有名为 %1 的按钮").arg(name)));
                return;
            }
        }
        if (options.traceFirst) {
            openFirstTrace(window, options);
            return;
        }
        if (options.screenshotFile.isEmpty())
            return;
        QTimer::singleShot(0, &window, [&window, file = options.screenshotFile] {
            if (!writeScreenshot(&window, nullptr, file)) {
                QApplication::exit(fail(QStringLiteral("could not write %1").arg(file),
                                        QStringLiteral("无法写入文件 %1").arg(file)));
                return;
            }
            QApplication::exit(0);
        });
    });
}

// A theme file of the options, or the library's own one.
widgets::SkinTheme loadTheme(const QString& file, const QString& builtInFile)
{
    return widgets::SkinTheme::fromFile(file.isEmpty() ? builtInFile : file);
}

// The options, read before the window system starts, so that --help and a mistaken option
// are answered on a machine without a display too.
std::optional<HostOptions> readOptions(int argc, char** argv, QString& error)
{
    const QCoreApplication console(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("commission-host"));
    return HostOptions::parse(QCoreApplication::arguments(), error);
}

} // namespace

int main(int argc, char** argv)
{
    dropQtNoise();
    QString error;
    const std::optional<HostOptions> options = readOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return error.startsWith(QLatin1String("Usage")) ? 0 : 2;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("commission-host"));
    if (!widgets::installChineseInterface())
        std::fprintf(stderr,
                     "commission-host: Qt's Chinese translations are not installed "
                     "(Debian package qt6-translations-l10n); Qt's own texts stay English\n");

    db::Connection connection;
    std::optional<StaffMember> staff;
    try {
        connection.open(options->connectionString);
        staff = logIn(connection, *options);
        if (!staff)
            return options->staffId
                       ? fail(QStringLiteral("no active staff member %1").arg(*options->staffId),
                              QStringLiteral("没有编号为 %1 的在职员工").arg(*options->staffId))
                       : 0;
    } catch (const db::Error& e) {
        return fail(QStringLiteral("venue database: %1").arg(e.message()),
                    QStringLiteral("无法使用门店数据库：%1").arg(e.message()));
    }

    widgets::SkinTheme theme;
    widgets::SkinTheme embeddedTheme;
    try {
        theme = loadTheme(options->themeFile, widgets::SkinTheme::defaultThemePath());
        embeddedTheme =
            loadTheme(options->embeddedThemeFile, widgets::SkinTheme::embeddedThemePath());
    } catch (const std::runtime_error& e) {
        return fail(QString::fromUtf8(e.what()),
                    QStringLiteral("皮肤文件有误：%1").arg(QString::fromUtf8(e.what())));
    }

    HostSession session;
    session.connection = &connection;
    session.theme = &theme;
    session.embeddedTheme = &embeddedTheme;
    session.staffId = staff->id;
    session.userName = staff->name;
    session.machineIp = workstationAddress();
    session.appTag = options->appTag;
    session.funcListFlag = options->funcList ? 1 : 0;
    session.baseDir = baseDirectory();
    session.historyFlag = options->history ? 1 : 0;
    session.historyConnStr = options->historyConnectionString;
    try {
        // The venue database's correction ledger records who changed what, and where.
        connection.setSessionSetting(QStringLiteral("commission.staff_id"),
                                     QString::number(session.staffId));
        connection.setSessionSetting(QStringLiteral("commission.machine_ip"), session.machineIp);
    } catch (const db::Error& e) {
        return fail(QStringLiteral("venue database: %1").arg(e.message()),
                    QStringLiteral("无法使用门店数据库：%1").arg(e.message()));
    }

    CommissionModule module;
    if (!module.load())
        return fail(module.errorText(),
                    QStringLiteral("无法加载提成模块：%1").arg(module.errorText()));

    HostWindow window(module, session);
    window.resize(windowSizeFor(options->windowSize));
    window.show();
    if (offscreen())
        stopAtDialogs(window, options->screenshotFile);
    QTimer::singleShot(0, &window, [&window, &options] { runStartActions(window, *options); });
    return app.exec();
}

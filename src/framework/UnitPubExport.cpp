// Excel export and print preview of the report grids.
//
// The host's export module is a plug-in in the folder of the host executable, named
// "D_DataToExcel.so" (the Windows module's base name with the platform's plug-in suffix).
// It exports
//     extern "C" void Pro_cxGridToExcel(THostContext* context, TcxGrid* grid,
//                                       const char16_t* title, int intArg, bool flag1,
//                                       bool flag2, const char16_t* extraLine);
// with the texts as zero-terminated UTF-16, owned by the caller for the call. Where the
// module is absent, the built-in exporter writes an .xlsx file the user picks and then
// tells where it went.
#include "framework/UnitPub.h"

#include "framework/Failures.h"
#include "platform/grid/BandedTableView.h"
#include "platform/grid/TcxGrid.h"
#include "platform/print/ComponentPrinter.h"
#include "platform/print/GridReportLink.h"
#include "platform/print/GridXlsxExporter.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/LongTask.h"
#include "platform/widgets/ModalRunner.h"
#include "shell/UnitSysParameter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLibrary>
#include <QStandardPaths>

namespace {

using ExportEntry = void (*)(THostContext*, TcxGrid*, const char16_t*, int, bool, bool,
                             const char16_t*);

const QString exportModuleFile = QStringLiteral("D_DataToExcel.so");

QString exportModulePath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(exportModuleFile);
}

void exportThroughModule(const QString& path, TcxGrid* grid, const QString& title, int intArg,
                         bool flag1, bool flag2, const QString& extraLine)
{
    QLibrary module(path);
    if (!module.load()) {
        ShowMessageDialog(QStringLiteral("加载打印动态链接库失败"), QString(), 1, 0, false);
        return;
    }
    if (auto entry = reinterpret_cast<ExportEntry>(module.resolve("Pro_cxGridToExcel")))
        entry(HostContext, grid, reinterpret_cast<const char16_t*>(title.utf16()), intArg, flag1,
              flag2, reinterpret_cast<const char16_t*>(extraLine.utf16()));
    module.unload();
}

// The title as a file name: characters no file system takes become "_".
QString defaultFileName(const QString& title, const QString& suffix)
{
    QString name = title.trimmed();
    for (QChar& c : name)
        if (QStringView(u"\\/:*?\"<>|").contains(c) || c.unicode() < 0x20)
            c = u'_';
    return (name.isEmpty() ? QStringLiteral("导出") : name) + u'.' + suffix;
}

// The user's documents folder, made when it is missing (a fresh account has none); the home
// folder when it cannot be made.
QString exportFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir().mkpath(documents) ? documents : QDir::homePath();
}

// The page setup of the report link that prints this grid: the workbook prints alike.
print::PageSetup printedPageSetup(TcxGrid* grid)
{
    for (const print::GridReportLink* link : grid->window()->findChildren<print::GridReportLink*>())
        if (link->component() == grid)
            return link->pageSetup();
    return print::PageSetup();
}

const ExportFileKind excelFile{QStringLiteral("导出Excel"), QStringLiteral("Excel 工作簿 (*.xlsx)"),
                               QStringLiteral("xlsx"), QStringLiteral("dlgExportExcel")};

// Writes the workbook under the wait cursor, with a progress dialog that lets the user
// cancel once it takes half a second; true when the file was written, false when it was
// cancelled (no file is left then).
bool writeWorkbook(TcxGrid* grid, const QString& fileName, const QString& title,
                   const QString& extraLine)
{
    widgets::LongTask task(grid->window(), QStringLiteral("导出Excel"),
                           QStringLiteral("正在导出，请稍候…"), widgets::LongTask::Stop::Cancelable);
    return print::GridXlsxExporter::write(
        *grid->view(), fileName, title, extraLine,
        [&task](int done, int total) { return task.advance(done, total); },
        printedPageSetup(grid));
}

void exportBuiltIn(TcxGrid* grid, const QString& title, const QString& extraLine)
{
    if (!grid || !grid->view())
        return;
    const QString fileName = AskExportFileName(grid->window(), title, excelFile);
    if (fileName.isEmpty())
        return;
    try {
        if (!writeWorkbook(grid, fileName, title, extraLine))
            return;
    } catch (const std::exception& error) {
        framework::ShowFailure(error, 0);
        return;
    }
    ShowExportedFile(fileName);
}

} // namespace

QString AskExportFileName(QWidget* parent, const QString& title, const ExportFileKind& kind)
{
    const QString suggested = QDir(exportFolder()).filePath(defaultFileName(title, kind.suffix));
    QFileDialog dialog(parent, kind.caption, suggested, kind.filter);
    dialog.setObjectName(kind.dialogName);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setDefaultSuffix(kind.suffix);
    dialog.selectFile(suggested);
    if (widgets::ModalRunner::exec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

QString AskExportFolder(QWidget* parent, const QString& caption)
{
    QFileDialog dialog(parent, caption, exportFolder());
    dialog.setObjectName(QStringLiteral("dlgExportFolder"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (widgets::ModalRunner::exec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

QString ExportFileName(const QString& title, const QString& suffix)
{
    return defaultFileName(title, suffix);
}

// The place was picked in a dialog that is gone by now: the message names it again.
void ShowExportedFile(const QString& fileName)
{
    ShowMessageDialog(QStringLiteral("导出成功，文件已保存到："), QDir::toNativeSeparators(fileName),
                      1, 0, false);
}

void ExportGridToExcel(TcxGrid* grid, const QString& title, int intArg, bool flag1, bool flag2,
                       const QString& extraLine)
{
    const QString modulePath = exportModulePath();
    if (QFileInfo::exists(modulePath))
        exportThroughModule(modulePath, grid, title, intArg, flag1, flag2, extraLine);
    else
        exportBuiltIn(grid, title, extraLine);
}

void SetReportPageTitles(print::PageSetup& setup, const QString& title, const QString& headerLeft,
                         const QString& headerRight, const QString& footerLeft,
                         const QString& footerRight)
{
    setup.header.font = widgets::makePointFont(QStringLiteral("宋体"), 12, true);
    setup.header.center = {{title}, Qt::AlignTop};
    setup.header.left = {{QStringLiteral(" "), QStringLiteral(" "), headerLeft}, Qt::AlignBottom};
    setup.header.right = {{QStringLiteral(" "), QStringLiteral(" "), headerRight}, Qt::AlignBottom};
    setup.footer.font = widgets::makePointFont(QStringLiteral("宋体"), 12, false);
    setup.footer.left.lines = {footerLeft};
    setup.footer.right.lines = {footerRight};
    setup.footer.center.lines = {QStringLiteral("第[Page #]页 共[Total Pages]页")};
}

void PrintGridPreview(print::ComponentPrinter* printer, const QString& title,
                      const QString& headerLeft, const QString& headerRight,
                      const QString& footerLeft, const QString& footerRight)
{
    printer->setCurrentLinkIndex(0);
    print::GridReportLink* link = printer->currentLink();
    if (!link)
        return;
    SetReportPageTitles(link->pageSetup(), title, headerLeft, headerRight, footerLeft, footerRight);
    QWidget* parent = link->component() ? link->component()->window() : nullptr;
    printer->preview(parent);
}

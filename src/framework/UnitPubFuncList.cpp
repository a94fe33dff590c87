// The function list file "func.txt": one block per module form, for the host's rights
// administration.
#include "framework/UnitPub.h"

#include "framework/AnsiTextFile.h"
#include "framework/FormComponents.h"
#include "framework/HostPaths.h"
#include "platform/controls/TZorvanNavigator.h"
#include "platform/widgets/TsuiArrowButton.h"
#include "platform/widgets/TsuiButton.h"
#include "shell/UnitSysParameter.h"

#include <QWidget>

namespace {

// Adds one block of text lines per form to a list file, describing the form's buttons and
// navigators. ExportFuncList reads the whole file, looks for the form's header line and, when it
// is absent, appends a new block and writes everything back. The lines for the single components
// come from appendComponentLines, which asks entry for the shape key//caption. The header has that
// same shape and doubles as the mark that a form is already listed.
const QString separatorLine = QString(51, u'-');

// The navigator's kinds in the order the function list names them.
constexpr TZorvanNavigateBtn navigatorListOrder[] = {
    TZorvanNavigateBtn::Insert,    TZorvanNavigateBtn::Delete, TZorvanNavigateBtn::Edit,
    TZorvanNavigateBtn::BatchEdit, TZorvanNavigateBtn::Save,   TZorvanNavigateBtn::Cancel,
    TZorvanNavigateBtn::Refresh,   TZorvanNavigateBtn::First,  TZorvanNavigateBtn::Prior,
    TZorvanNavigateBtn::Next,      TZorvanNavigateBtn::Last};

QString entry(const QString& key, const QString& caption)
{
    return key + QStringLiteral("//") + caption;
}

// A component of none of the three classes adds nothing. A navigator adds eleven lines, one per
// kind in navigatorListOrder, whether or not the kind is in use.
void appendComponentLines(QObject* component, const QString& prefix, QStringList& lines)
{
    if (auto* button = qobject_cast<TsuiButton*>(component))
        lines.append(entry(prefix + button->objectName(), button->text()));
    if (auto* arrow = qobject_cast<TsuiArrowButton*>(component))
        lines.append(entry(prefix + arrow->objectName(), arrow->text()));
    if (auto* navigator = qobject_cast<TZorvanNavigator*>(component)) {
        for (TZorvanNavigateBtn kind : navigatorListOrder)
            lines.append(entry(prefix + navigator->objectName() + u'.' + navigateBtnName(kind),
                               navigator->caption(kind)));
    }
}

} // namespace

void ExportFuncList(QWidget* form, const QString& dllName)
{
    if (HostContext->FuncListFlag != 1)
        return;
    const QString path = framework::BaseDir() + QStringLiteral("func.txt");
    QStringList lines = framework::AnsiTextFile::readLines(path);
    // The whole line is compared, case and window title included, so the title is part of what
    // makes a form count as already listed.
    const QString header = entry(dllName + u'.' + form->objectName(), form->windowTitle());
    if (lines.contains(header))
        return;
    lines.append(dllName);
    lines.append(header);
    const QString prefix = dllName + u'.' + form->objectName() + u'.';
    for (QObject* component : framework::Components(form))
        appendComponentLines(component, prefix, lines);
    lines.append(separatorLine);
    framework::AnsiTextFile::writeLines(path, lines);
}

#include "framework/BaseFormSupport.h"

#include "framework/EventGuard.h"
#include "framework/Failures.h"
#include "framework/HostPaths.h"
#include "framework/UnitPub.h"
#include "platform/db/StoredProc.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/TsuiForm.h"
#include "shell/UnitSysParameter.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QKeyEvent>

namespace framework {

TsuiForm* BuildBaseFormResource(QDialog* form, const FormResource& resource)
{
    form->setObjectName(resource.name);
    form->setWindowTitle(resource.caption);
    // The skin frame draws the title bar and the border.
    form->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    form->resize(resource.clientSize);
    form->setMinimumSize(130, 32);
    form->setFont(widgets::makeFont(QStringLiteral("宋体"), 14));
    QPalette palette = form->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    form->setPalette(palette);
    form->setAutoFillBackground(true);

    auto* frame = new TsuiForm(form);
    frame->setObjectName(QStringLiteral("suiForm1"));
    frame->setBorderColor(Qt::black);
    frame->setBorderWidth(1);
    frame->setColor(QColor(232, 232, 232));
    frame->setCaptionColor(Qt::white);
    frame->setCaptionFont(widgets::makeFont(QStringLiteral("宋体"), 12, true));
    frame->setIcon(QApplication::windowIcon());
    frame->setControlBoxVisible(true);
    frame->setCloseButtonVisible(true);
    frame->setUIStyle(resource.uiStyle);
    return frame;
}

void EnsureIniFolder()
{
    const QString folder = IniDir();
    if (!QDir().mkpath(folder))
        throw std::runtime_error("cannot create the folder " + folder.toStdString());
}

QString CxGridIniName(const QString& dllName, const QString& formName)
{
    return IniDir() + dllName + u'_' + formName + QStringLiteral("_cx.ini");
}

QString PrinterPageInitName(const QString& dllName, const QString& formName)
{
    return IniDir() + dllName + u'_' + formName + u'_';
}

QString GridSection(const QWidget* form, const QObject* grid)
{
    return form->objectName() + u'.' + grid->objectName();
}

namespace {

bool pagePointProcedureExists()
{
    return !GetSingleValue(
                QStringLiteral(
                    "SELECT name EXISTSPRO FROM SYSOBJECTS WHERE name = N'KQ_HV_PointInfo'"))
                .isEmpty();
}

// What the page-visit procedure answered: its outcome and the visit's id.
struct PagePointAnswer
{
    db::ProcedureOutcome outcome;
    int pointId = 0;
};

// Calls the procedure; a failing call is shown and gives no answer.
std::optional<PagePointAnswer> callPagePoint(int pointId, int pointType, const QString& pageName)
{
    try {
        db::StoredProc proc(HostContext->Connection);
        proc.close();
        proc.setProcedureName(QStringLiteral("KQ_HV_PointInfo"));
        proc.refreshParameters();
        proc.setParameter(u"@PointID", pointId);
        proc.setParameter(u"@PointType", pointType);
        proc.setParameter(u"@AppTag", HostContext->AppTag);
        proc.setParameter(u"@MachineIp", HostText(HostContext->MachineIp));
        proc.setParameter(u"@PageName", pageName);
        proc.setParameter(u"@MessageType", 1);
        proc.setParameter(u"@StaffID", HostContext->StaffID);
        db::prepareErrorParameters(proc);
        proc.execute();
        return PagePointAnswer{db::readOutcome(proc), proc.parameterValue(u"@PointID").toInt()};
    } catch (const std::exception& error) {
        ShowFailure(error, 0);
        return std::nullopt;
    }
}

} // namespace

int LogPagePoint(int pointId, int pointType, const QString& pageName, bool askExists)
{
    if (askExists && !pagePointProcedureExists())
        return pointId;
    const std::optional<PagePointAnswer> answer = callPagePoint(pointId, pointType, pageName);
    if (!answer)
        return pointId;
    answer->outcome.requireSuccess();
    return answer->pointId;
}

KeyPreview::KeyPreview(QWidget* form, Handler handler)
    : QObject(form), m_form(form), m_handler(std::move(handler))
{
    qApp->installEventFilter(this);
}

bool KeyPreview::addressedToForm(const QEvent* event) const
{
    return event == m_pressSeen && m_firstReceiver == m_form;
}

// A key travels from the widget with the focus to its parents as one event, which the
// preview hands to the form once. Each new press is announced to the focus widget first
// (ShortcutOverride), and ends with its release: either forgets the press seen. The
// release alone would not do: a release that belongs to a window the press opened (a
// message box) never reaches the form, and the next press, which Qt may build at the same
// address, would pass for the one already handed on.
bool KeyPreview::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::KeyPress && type != QEvent::KeyRelease &&
         type != QEvent::ShortcutOverride) ||
        !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget != m_form && !m_form->isAncestorOf(widget))
        return false;
    if (type != QEvent::KeyPress) {
        m_pressSeen = nullptr;
        return false;
    }
    // A key that its widget leaves travels on to the parents: the form saw it already.
    if (event == m_pressSeen)
        return false;
    m_pressSeen = event;
    m_firstReceiver = widget;
    if (!m_enabled)
        return false;
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    int key = keyEvent->key();
    RunGuarded([&] { m_handler(key, keyEvent->modifiers()); });
    return key == 0;
}

} // namespace framework

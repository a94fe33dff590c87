#pragma once

// Helpers of the base forms' common class ModuleForm: the skin frame of their form
// resources, the ini file names, the key preview and the page-visit record.

#include "platform/widgets/UIStyle.h"

#include <QObject>
#include <QSize>
#include <QString>
#include <functional>

class QDialog;
class QWidget;
class TsuiForm;

namespace framework {

struct FormResource
{
    QString name;
    QString caption;
    QSize clientSize;
    // The skin frame's stored UI style.
    widgets::UIStyle uiStyle;
};

// Names, size, font, background and the skin frame suiForm1 of a base form.
TsuiForm* BuildBaseFormResource(QDialog* form, const FormResource& resource);

// Creates BaseDir + "ini/" with every missing folder above it.
void EnsureIniFolder();

// The ini file names of a form once it is shown.
QString CxGridIniName(const QString& dllName, const QString& formName);
QString PrinterPageInitName(const QString& dllName, const QString& formName);

// ModuleIniFileName's section of a form's data-aware grid.
QString GridSection(const QWidget* form, const QObject* grid);

// The page-visit record: KQ_HV_PointInfo with PointType 1 (shown) or 2 (destroyed).
// `askExists` first asks SYSOBJECTS whether the procedure is there and ends silently when
// it is not. A failing call is shown (framework/Failures.h) and ends; an error code of
// the procedure raises its db::Refusal, which whoever catches it shows. The result is
// the id the procedure returned, or `pointId` when no visit was recorded.
int LogPagePoint(int pointId, int pointType, const QString& pageName, bool askExists);

// Key preview: while enabled, every key pressed in one of the form's widgets reaches
// the form's key handler first, once; a handler that sets the key to 0 consumes it.
// Without it the form's handler hears only the keys addressed to the form itself, not
// those that a child leaves and Qt passes on to its parents.
class KeyPreview : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<void(int& key, Qt::KeyboardModifiers modifiers)>;

    KeyPreview(QWidget* form, Handler handler);
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    // The key press was sent to the form itself, not passed on from a child.
    bool addressedToForm(const QEvent* event) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_form;
    Handler m_handler;
    bool m_enabled = false;
    const QEvent* m_pressSeen = nullptr;
    const QObject* m_firstReceiver = nullptr;
};

} // namespace framework

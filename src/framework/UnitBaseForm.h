#pragma once

// The base of the module's report forms and settings dialogs: the host's skin theme,
// its connection (or the history database), button rights, the function list, a
// page-visit record while the form is shown, and the user's grid layouts.
//
// A form is a QDialog: the host embeds it in a control (setParent) or it is shown
// modally with ShowModal. Its components are its descendants in creation order; the
// form's own controls go into suiForm1->clientArea().
//
// Creation and destruction handlers: C++ cannot dispatch to a descendant from the base
// constructor and destructor, so the constructor of a concrete form builds its
// components (its form resource) and ends with FinishCreate(), which runs FormCreate;
// a concrete form with its own FormDestroy starts its destructor with BeginDestroy().
// FormShow runs when the form is shown, FormKeyDown for its keys.

#include "framework/BaseFormSupport.h"

#include <QDialog>
#include <QString>

class TsuiForm;

class TBaseForm : public QDialog
{
    Q_OBJECT

public:
    explicit TBaseForm(QWidget* owner = nullptr);
    TBaseForm(QWidget* owner, bool HideTitle);
    ~TBaseForm() override;

    TsuiForm* suiForm1 = nullptr;
    QString FcxGridIniName;
    QString FDllName;
    bool FHideTitle = false;
    QString FPrinterPageInitName;
    int FPointID = 0;

    // Restores every banded view of the form from FcxGridIniName.
    void ReLoadGridColumnInfo();

    // Shows the form modally through the modal runner. The showing handler runs first;
    // an exception it raises (a silent abort of the page visit) passes to the caller and
    // the form is not shown.
    int ShowModal();

    void setKeyPreview(bool on) { m_keyPreview->setEnabled(on); }
    bool keyPreview() const { return m_keyPreview->isEnabled(); }

    // Runs the destruction handler once (the destructor runs it otherwise).
    void BeginDestroy();

protected:
    // Runs the creation handler once: the end of every concrete form's constructor.
    void FinishCreate();

    virtual void LoadLanGuange();
    virtual void FormCreate();
    virtual void FormShow();
    virtual void FormKeyDown(int& key, Qt::KeyboardModifiers shift);
    virtual void FormDestroy();

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void restoreOnShow(QObject* component);
    void saveOnDestroy(QObject* component);
    void closeVisit();
    void LogPagePoint(int PointType, const QString& PageName);

    framework::KeyPreview* m_keyPreview = nullptr;
    bool m_created = false;
    bool m_destroyed = false;
    bool m_showRunByCaller = false;
};

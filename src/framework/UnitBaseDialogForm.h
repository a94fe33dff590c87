#pragma once

// The base of the module's small dialogs (the numeric keypad), the twin of TBaseForm:
// always with its title bar, the host's connection unless the host works on the
// history database, a page-visit record on every showing without asking whether the
// procedure exists, and a destruction handler whose failures pass on.
//
// As with TBaseForm, a concrete dialog's constructor builds its components and ends
// with FinishCreate(); one with its own FormDestroy starts its destructor with
// BeginDestroy(). Its owner calls BeginDestroy() before deleting it to hear about the
// failures of the destruction handler; the destructor shows them otherwise.

#include "framework/BaseFormSupport.h"

#include <QDialog>
#include <QString>

class TsuiForm;

class TBaseDialogForm : public QDialog
{
    Q_OBJECT

public:
    explicit TBaseDialogForm(QWidget* owner = nullptr);
    ~TBaseDialogForm() override;

    TsuiForm* suiForm1 = nullptr;
    QString FcxGridIniName;
    QString FDllName;
    bool FHideTitle = false;
    QString FPrinterPageInitName;
    int FPointID = 0;

    void ReLoadGridColumnInfo();
    // As TBaseForm::ShowModal.
    int ShowModal();

    void setKeyPreview(bool on) { m_keyPreview->setEnabled(on); }
    bool keyPreview() const { return m_keyPreview->isEnabled(); }

    void BeginDestroy();

protected:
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

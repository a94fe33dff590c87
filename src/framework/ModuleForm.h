#pragma once

// The common base of TBaseForm and TBaseDialogForm: the skin frame of the form resource,
// the creation, showing, key and destruction handlers, the key preview, the page-visit
// record and the user's grid layouts. The two base forms differ only in their form
// resource, in whether the title bar may be hidden, and in the Behaviour flags that
// their constructors pass here.
//
// A form is a QDialog: the host embeds it in a control (setParent) or it is shown
// modally with ShowModal, or non-modally with Show. Its components are its descendants
// in creation order; the form's own controls go into suiForm1->clientArea().
//
// Creation and destruction handlers: C++ cannot dispatch to a descendant from the base
// constructor and destructor, so the constructor of a concrete form builds its
// components (its form resource) and ends with FinishCreate(), which runs FormCreate;
// a concrete form with its own FormDestroy starts its destructor with BeginDestroy().
// FormShow runs when the form is shown (inside a guard that shows its failure, except
// under ShowModal and Show, whose caller gets it), FormKeyDown for its keys.
//
// Closing: FormClose runs on every way a shown form closes (Escape, the close box,
// close(), accept(), reject(), done(), and the modal test responder, which rejects a
// form it leaves open), because every one of them ends in done(). The handler may keep
// the form open by setting the action to caNone; a failure that leaves it (shown by the
// guard) keeps the form open too, as a closing the user has to repeat.

#include "framework/BaseFormSupport.h"

#include <QDialog>
#include <QString>

class TsuiForm;

namespace framework {

// What a closing form does once its close handler has run.
enum class TCloseAction { caNone, caHide };

class ModuleForm : public QDialog
{
    Q_OBJECT

public:
    ~ModuleForm() override;

    TsuiForm* suiForm1 = nullptr;
    QString FcxGridIniName;
    QString FDllName;
    bool FHideTitle = false;
    QString FPrinterPageInitName;
    int FPointID = 0;

    // Restores every banded view of the form from FcxGridIniName.
    void ReLoadGridColumnInfo();

    // The skin frame's: what the form's bars and grids need to be laid out whole. A host
    // that embeds the form keeps its panel at least this large.
    QSize minimumSizeHint() const override;

    // Shows the form modally through the modal runner. The showing handler runs first;
    // an exception it raises (the page visit's refusal) passes to the caller and the form
    // is not shown.
    int ShowModal();

    // Shows the form non-modally (the host embeds it first). The showing handler runs
    // first, outside the guard of a plain show(): an exception it raises passes to the
    // caller and the form is not shown.
    void Show();

    void setKeyPreview(bool on) { m_keyPreview->setEnabled(on); }
    bool keyPreview() const { return m_keyPreview->isEnabled(); }

    // Runs the destruction handler once (the destructor runs it otherwise).
    void BeginDestroy();

    // Every way of closing ends here: the close handler first, then the closing
    // unless the handler kept the form open.
    void done(int result) override;

protected:
    // Where the two base forms behave differently.
    struct Behaviour
    {
        // AssignConnections gets the module name; otherwise an empty name, so that only
        // the host's history flag and application tag choose the connection.
        bool connectByModuleName = false;
        // A banded view lets the user size its data rows before its layout is restored.
        bool sizeRowsBeforeRestore = false;
        // The destruction walk closes the connection components the form owns.
        bool closeOwnConnections = false;
        // FormDestroy swallows every exception, which skips the rest of its walk.
        bool swallowDestroyFailures = false;
        // The page visit first asks whether its procedure exists and is silent if not.
        bool askVisitProcedureExists = false;
    };

    ModuleForm(QWidget* owner, const FormResource& resource, bool hideTitle,
               const Behaviour& behaviour);

    // Runs the creation handler once: the end of every concrete form's constructor.
    void FinishCreate();

    virtual void LoadLanGuange();
    virtual void FormCreate();
    virtual void FormShow();
    virtual void FormKeyDown(int& key, Qt::KeyboardModifiers shift);
    // The close handler; the base lets every closing happen.
    virtual void FormClose(TCloseAction& Action);
    virtual void FormDestroy();

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void restoreOnShow(QObject* component);
    void closeVisitAndSaveLayouts();
    void saveOnDestroy(QObject* component);
    void closeVisit();
    void LogPagePoint(int PointType, const QString& PageName);

    const Behaviour m_behaviour;
    KeyPreview* m_keyPreview = nullptr;
    bool m_created = false;
    bool m_destroyed = false;
    bool m_showRunByCaller = false;
    bool m_closing = false;
};

} // namespace framework

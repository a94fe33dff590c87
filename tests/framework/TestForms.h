/*
 * Gives tests ready-made forms on both base classes, with identical controls. A template holds the
 * control pointers and builds them into the client area of the skin form that the base class
 * supplies; the two concrete classes inherit from a base and from this template. Their
 * constructors set the object name and title, call build and finish with FinishCreate, so the
 * controls and their names are in place when that last step runs.
 */
#pragma once

// Small forms on the two base classes, built as a concrete form builds its resource:
// two buttons, an arrow button, a navigator, two data-aware grids (Tag 0 and Tag 1), a
// query and a stored procedure.

#include "framework/UnitBaseDialogForm.h"
#include "framework/UnitBaseForm.h"
#include "platform/controls/TComboBoxCode.h"
#include "platform/controls/TDictionaryExEdit.h"
#include "platform/controls/TZorvanNavigator.h"
#include "platform/db/Query.h"
#include "platform/db/StoredProc.h"
#include "platform/widgets/TDBGridEh.h"
#include "platform/widgets/TsuiArrowButton.h"
#include "platform/widgets/TsuiButton.h"
#include "platform/widgets/TsuiEdit.h"
#include "platform/widgets/TsuiForm.h"

#include <QVBoxLayout>

// Base serves just to type the form handed to build; the template does not derive from it. The
// pointers are null until build has run and own nothing, since the Qt parents delete the objects.
template <typename Base> struct FormComponentsOf
{
    TsuiButton* btn_Query = nullptr;
    TsuiButton* btn_Reset = nullptr;
    TsuiArrowButton* btnAdd = nullptr;
    TZorvanNavigator* nvgItems = nullptr;
    TDBGridEh* dbgrdhItems = nullptr;
    TDBGridEh* dbgrdhFixed = nullptr;
    TsuiEdit* edtSearch = nullptr;
    TComboBoxCode* cbbDept = nullptr;
    TDictionaryExEdit* edtSearchSellmanager = nullptr;
    db::Query* qryTemp = nullptr;
    db::StoredProc* spTemp = nullptr;

    // Needs suiForm1 to exist already, so it is called from the constructor body, after the base
    // class has been constructed.
    void build(Base* form)
    {
        QWidget* client = form->suiForm1->clientArea();
        auto* layout = new QVBoxLayout(client);
        btn_Query = make<TsuiButton>(client, layout, "btn_Query");
        btn_Query->setText(QStringLiteral("查询"));
        btn_Reset = make<TsuiButton>(client, layout, "btn_Reset");
        btn_Reset->setText(QStringLiteral("重置"));
        // Made by hand because its constructor takes the arrow direction before the parent, which
        // make does not allow for.
        btnAdd = new TsuiArrowButton(Qt::RightArrow, client);
        btnAdd->setObjectName(QStringLiteral("btnAdd"));
        layout->addWidget(btnAdd);
        btnAdd->setText(QStringLiteral("添加"));
        nvgItems = make<TZorvanNavigator>(client, layout, "nvgItems");
        dbgrdhItems = make<TDBGridEh>(client, layout, "dbgrdhItems");
        dbgrdhItems->addColumn(QStringLiteral("ItemName"), QStringLiteral("名称"), 120);
        dbgrdhItems->addColumn(QStringLiteral("ItemValue"), QStringLiteral("数值"), 80);
        dbgrdhFixed = make<TDBGridEh>(client, layout, "dbgrdhFixed");
        dbgrdhFixed->setTag(1);
        dbgrdhFixed->addColumn(QStringLiteral("Code"), QStringLiteral("编码"), 90);
        edtSearch = make<TsuiEdit>(client, layout, "edtSearch");
        cbbDept = make<TComboBoxCode>(client, layout, "cbbDept");
        edtSearchSellmanager = make<TDictionaryExEdit>(client, layout, "edtSearchSellmanager");
        // The query and the procedure are not widgets: they hang on the form itself instead of the
        // client area and stay out of the layout.
        qryTemp = new db::Query(form);
        qryTemp->setObjectName(QStringLiteral("qryTemp"));
        spTemp = new db::StoredProc(form);
        spTemp->setObjectName(QStringLiteral("spTemp"));
    }

    // Works for widget types that can be constructed from a parent alone. The parent owns the
    // result.
    template <typename T> static T* make(QWidget* parent, QVBoxLayout* layout, const char* name)
    {
        auto* widget = new T(parent);
        widget->setObjectName(QString::fromLatin1(name));
        layout->addWidget(widget);
        return widget;
    }
};

class TestForm : public TBaseForm, public FormComponentsOf<TBaseForm>
{
public:
    explicit TestForm(QWidget* owner = nullptr, bool hideTitle = false,
                      const QString& name = QStringLiteral("TestForm"))
        : TBaseForm(owner, hideTitle)
    {
        setObjectName(name);
        setWindowTitle(QStringLiteral("测试窗体"));
        build(this);
        FinishCreate();
    }
    // Called here, while the form's own part, the control pointers and the base are still intact;
    // in a base destructor, virtual calls would no longer reach this class.
    ~TestForm() override { BeginDestroy(); }

    // Set after the base class's FormShow has returned, so it stays false if that call throws.
    bool ownShowRan = false;

protected:
    void FormShow() override
    {
        TBaseForm::FormShow();
        ownShowRan = true;
    }
};

// Unlike TestForm it has a fixed object name, and neither overrides FormShow nor calls
// BeginDestroy itself.
class TestDialogForm : public TBaseDialogForm, public FormComponentsOf<TBaseDialogForm>
{
public:
    explicit TestDialogForm(QWidget* owner = nullptr) : TBaseDialogForm(owner)
    {
        setObjectName(QStringLiteral("TestDialogForm"));
        setWindowTitle(QStringLiteral("测试对话框"));
        build(this);
        FinishCreate();
    }
};

#pragma once

#include "platform/controls/TZorvanNavigateBtn.h"
#include "platform/widgets/Skinnable.h"

#include <QSet>
#include <QVector>
#include <QWidget>
#include <array>
#include <functional>

class TsuiButton;

namespace widgets {
class DataSource;
} // namespace widgets

// The host's record navigator: a row of buttons over the data set of a data source.
//
// A press (mouse or ClickButton) of an enabled, visible kind first calls the OnClick
// handler with the kind, then carries out the kind's own action:
//   First, Prior, Next, Last  move the data set's current row;
//   Refresh                   re-reads a db::Query data set (same row position kept);
//   Insert, Edit, BatchEdit   start the editing state;
//   Save, Cancel              end the editing state;
//   SwitchBrowse              toggles the browse mode (browseMode());
//   Delete                    nothing of its own: removing records is the handler's work.
// A handler that throws widgets::ActionAborted (the framework's silent abort derives
// from it) drops the kind's own action; the navigator stays as it was. Any other
// exception passes on to the caller of ClickButton (a mouse press runs through
// widgets::runGuarded).
//
// Enabled kinds: a Check flag set false (setCheck) disables its kind for good;
// otherwise First to Last need rows, Edit, BatchEdit and Delete need rows and no
// editing, Insert and Refresh need an open data set and no editing, Save and Cancel
// need the editing state, SwitchBrowse is always available. The Read...Enabled
// queries report exactly this (visible or not).
class TZorvanNavigator : public QWidget, public widgets::Skinnable
{
    Q_OBJECT

public:
    using ClickHandler = std::function<void(TZorvanNavigator& sender, TZorvanNavigateBtn kind)>;

    explicit TZorvanNavigator(QWidget* parent = nullptr);

    void setDataSource(widgets::DataSource* source);
    widgets::DataSource* dataSource() const { return m_source; }

    // OnClick: called before a kind's own action.
    void setOnClick(ClickHandler handler) { m_onClick = std::move(handler); }

    void setVisibleButtons(const QSet<TZorvanNavigateBtn>& kinds);
    QSet<TZorvanNavigateBtn> visibleButtons() const;
    bool isButtonVisible(TZorvanNavigateBtn kind) const;

    void setCaption(TZorvanNavigateBtn kind, const QString& caption);
    QString caption(TZorvanNavigateBtn kind) const;
    void setHint(TZorvanNavigateBtn kind, const QString& hint);
    QString hint(TZorvanNavigateBtn kind) const;
    // Hints shown as tool tips; the base form switches them off.
    void setShowHints(bool show);
    bool showHints() const { return m_showHints; }

    // Check flags: false withdraws the kind.
    void setCheck(TZorvanNavigateBtn kind, bool allowed);
    bool check(TZorvanNavigateBtn kind) const;

    bool isKindEnabled(TZorvanNavigateBtn kind) const;
    bool ReadInsertEnabled() const { return isKindEnabled(TZorvanNavigateBtn::Insert); }
    bool ReadEditEnabled() const { return isKindEnabled(TZorvanNavigateBtn::Edit); }
    bool ReadSaveEnabled() const { return isKindEnabled(TZorvanNavigateBtn::Save); }
    bool ReadCancelEnabled() const { return isKindEnabled(TZorvanNavigateBtn::Cancel); }
    bool ReadRefreshEnabled() const { return isKindEnabled(TZorvanNavigateBtn::Refresh); }
    bool ReadSwitchBrowseEnabled() const { return isKindEnabled(TZorvanNavigateBtn::SwitchBrowse); }

    // Presses a kind as the mouse would. Returns false when the kind is not enabled
    // or the handler aborted; true when its action was carried out.
    bool ClickButton(TZorvanNavigateBtn kind);

    bool isEditing() const { return m_editing; }
    bool browseMode() const { return m_browseMode; }

    // The button of a kind (objectName "btn" + kind name).
    TsuiButton* button(TZorvanNavigateBtn kind) const;

signals:
    void editingChanged(bool editing);
    // A kind's own action was carried out.
    void actionDone(TZorvanNavigateBtn kind);

protected:
    QWidget* skinnedWidget() override { return this; }
    void applySkin() override;

private:
    void buildButtons();
    void carryOut(TZorvanNavigateBtn kind);
    void refreshDataSet();
    void setEditing(bool editing);
    void updateButtons();

    widgets::DataSource* m_source = nullptr;
    ClickHandler m_onClick;
    std::array<TsuiButton*, navigateBtnCount> m_buttons{};
    std::array<bool, navigateBtnCount> m_checks{};
    std::array<bool, navigateBtnCount> m_visible{};
    std::array<QString, navigateBtnCount> m_hints;
    bool m_showHints = true;
    bool m_editing = false;
    bool m_browseMode = false;
};

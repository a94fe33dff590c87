/*
 * Shows a row of record buttons, enables them by the state of a data source, and carries out the
 * pressed kind. A press goes through ClickButton: the enabled test, then the m_onClick handler,
 * which may veto, then carryOut and the actionDone signal. The navigator itself only moves,
 * reopens and switches its editing and browse states; it neither writes nor deletes records. The
 * arrays of checks, visibility, hints and buttons are indexed by the kind's ordinal, so the enum,
 * the label table and navigateBtnCount must change together.
 */
#include "platform/controls/TZorvanNavigator.h"

#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/widgets/ActionAborted.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/EventGuard.h"
#include "platform/widgets/TMemTableEh.h"
#include "platform/widgets/TsuiButton.h"

#include <QHBoxLayout>

namespace {

// The label each kind shows; a caption that differs from it is added behind it.
const char* const kindLabels[navigateBtnCount] = {"首条", "上条", "下条",     "末条",
                                                  "新增", "删除", "修改",     "保存",
                                                  "取消", "刷新", "批量修改", "切换浏览"};

QString kindLabel(TZorvanNavigateBtn kind)
{
    // The ordinal is used unchecked, so the kind must be one of the enum's values.
    return QString::fromUtf8(kindLabels[int(kind)]);
}

TZorvanNavigateBtn kindAt(int ordinal)
{
    return TZorvanNavigateBtn(ordinal);
}

} // namespace

TZorvanNavigator::TZorvanNavigator(QWidget* parent) : QWidget(parent)
{
    // Until told otherwise, each kind is permitted and shown.
    m_checks.fill(true);
    m_visible.fill(true);
    buildButtons();
    applySkin();
    updateButtons();
}

void TZorvanNavigator::buildButtons()
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    for (int ordinal = 0; ordinal < navigateBtnCount; ++ordinal) {
        const TZorvanNavigateBtn kind = kindAt(ordinal);
        auto* button = new TsuiButton(kindLabel(kind), this);
        button->setObjectName(QStringLiteral("btn") + navigateBtnName(kind));
        // A click leaves the keyboard focus where it was, for instance in the field being edited.
        button->setFocusPolicy(Qt::NoFocus);
        button->setTag(ordinal);
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        connect(button, &QPushButton::clicked, this,
                [this, kind] { widgets::runGuarded([this, kind] { ClickButton(kind); }); });
        layout->addWidget(button);
        m_buttons[size_t(ordinal)] = button;
    }
}

void TZorvanNavigator::setDataSource(widgets::DataSource* source)
{
    // Without this the former source would go on triggering updates, and its destruction would
    // reset m_source although another one is set by then.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (source) {
        connect(source, &widgets::DataSource::dataChange, this, &TZorvanNavigator::updateButtons);
        connect(source, &widgets::DataSource::dataSetChanged, this,
                &TZorvanNavigator::updateButtons);
        connect(source, &QObject::destroyed, this, [this] {
            // Cleared before the update, because isKindEnabled would otherwise ask the dying
            // source for its data set.
            m_source = nullptr;
            updateButtons();
        });
    }
    updateButtons();
}

// --- buttons ------------------------------------------------------------------------------

void TZorvanNavigator::setVisibleButtons(const QSet<TZorvanNavigateBtn>& kinds)
{
    for (int ordinal = 0; ordinal < navigateBtnCount; ++ordinal) {
        m_visible[size_t(ordinal)] = kinds.contains(kindAt(ordinal));
        // The wish is kept in m_visible because a widget's own isVisible() is also false while its
        // parent is hidden.
        m_buttons[size_t(ordinal)]->setVisible(m_visible[size_t(ordinal)]);
    }
}

QSet<TZorvanNavigateBtn> TZorvanNavigator::visibleButtons() const
{
    QSet<TZorvanNavigateBtn> kinds;
    for (int ordinal = 0; ordinal < navigateBtnCount; ++ordinal) {
        if (m_visible[size_t(ordinal)])
            kinds.insert(kindAt(ordinal));
    }
    return kinds;
}

bool TZorvanNavigator::isButtonVisible(TZorvanNavigateBtn kind) const
{
    return m_visible[size_t(kind)];
}

void TZorvanNavigator::setCaption(TZorvanNavigateBtn kind, const QString& caption)
{
    const QString label = kindLabel(kind);
    TsuiButton* shown = m_buttons[size_t(kind)];
    // The caption is stored apart from the button's text, since the text may be label and caption
    // joined. For Delete, "订单" shows as "删除订单", while "删除" or an empty caption shows just "删除".
    shown->setProperty("caption", caption);
    shown->setText(caption.isEmpty() || caption == label ? label : label + caption);
}

QString TZorvanNavigator::caption(TZorvanNavigateBtn kind) const
{
    const QVariant caption = m_buttons[size_t(kind)]->property("caption");
    // A caption that was never set gives the label, but one set to empty comes back empty.
    return caption.isValid() ? caption.toString() : kindLabel(kind);
}

void TZorvanNavigator::setHint(TZorvanNavigateBtn kind, const QString& hint)
{
    m_hints[size_t(kind)] = hint;
    // The hint is remembered even while hints are off, so setShowHints(true) can bring it back.
    m_buttons[size_t(kind)]->setToolTip(m_showHints ? hint : QString());
}

QString TZorvanNavigator::hint(TZorvanNavigateBtn kind) const
{
    return m_hints[size_t(kind)];
}

void TZorvanNavigator::setShowHints(bool show)
{
    m_showHints = show;
    for (int ordinal = 0; ordinal < navigateBtnCount; ++ordinal)
        m_buttons[size_t(ordinal)]->setToolTip(show ? m_hints[size_t(ordinal)] : QString());
}

void TZorvanNavigator::setCheck(TZorvanNavigateBtn kind, bool allowed)
{
    m_checks[size_t(kind)] = allowed;
    m_buttons[size_t(kind)]->SetCheckEnabled(allowed);
    updateButtons();
}

bool TZorvanNavigator::check(TZorvanNavigateBtn kind) const
{
    return m_checks[size_t(kind)];
}

TsuiButton* TZorvanNavigator::button(TZorvanNavigateBtn kind) const
{
    return m_buttons[size_t(kind)];
}

// --- state --------------------------------------------------------------------------------

bool TZorvanNavigator::isKindEnabled(TZorvanNavigateBtn kind) const
{
    // A withdrawn permission outranks the data state and applies to SwitchBrowse and Save as well.
    if (!m_checks[size_t(kind)])
        return false;
    const db::DataSet* data = m_source ? m_source->dataSet() : nullptr;
    const bool open = data && data->isOpen();
    // Both flags are false without a source or data set, so a true value also means that data is
    // not null.
    const bool rows = open && !data->isEmpty();
    switch (kind) {
    case TZorvanNavigateBtn::First:
    case TZorvanNavigateBtn::Prior:
    case TZorvanNavigateBtn::Next:
    case TZorvanNavigateBtn::Last:
        return rows;
    case TZorvanNavigateBtn::Edit:
    case TZorvanNavigateBtn::BatchEdit:
    case TZorvanNavigateBtn::Delete:
        return rows && !m_editing;
    case TZorvanNavigateBtn::Insert:
        return open && !m_editing;
    case TZorvanNavigateBtn::Refresh:
        // Limited to the two data set classes that refreshDataSet knows how to reopen.
        return open && !m_editing &&
               (qobject_cast<const db::Query*>(data) || qobject_cast<const TMemTableEh*>(data));
    case TZorvanNavigateBtn::Save:
    case TZorvanNavigateBtn::Cancel:
        // Depends on the editing state alone; the data set may even be closed or absent.
        return m_editing;
    case TZorvanNavigateBtn::SwitchBrowse:
        return true;
    }
    return false;
}

void TZorvanNavigator::updateButtons()
{
    for (int ordinal = 0; ordinal < navigateBtnCount; ++ordinal)
        m_buttons[size_t(ordinal)]->setEnabled(isKindEnabled(kindAt(ordinal)));
}

void TZorvanNavigator::setEditing(bool editing)
{
    // Setting the same state again sends no second editingChanged, which also ends a loop if a
    // slot sets the state back to this value.
    if (m_editing == editing)
        return;
    m_editing = editing;
    // The buttons are brought up to date before the signal, so slots find them matching the new
    // state.
    updateButtons();
    emit editingChanged(editing);
}

// --- pressing -----------------------------------------------------------------------------

bool TZorvanNavigator::ClickButton(TZorvanNavigateBtn kind)
{
    // Tested here too, because code can call this directly without going through a button, which
    // would be disabled.
    if (!isKindEnabled(kind))
        return false;
    // The handler runs before the action. ActionAborted stops the press quietly, with neither
    // carryOut nor actionDone; another exception passes on to the caller.
    if (m_onClick) {
        try {
            m_onClick(*this, kind);
        } catch (const widgets::ActionAborted&) {
            return false;
        }
    }
    carryOut(kind);
    emit actionDone(kind);
    return true;
}

void TZorvanNavigator::carryOut(TZorvanNavigateBtn kind)
{
    // May be null for the kinds that do not use it. The four moves use it unchecked and rely on
    // isKindEnabled, which demands rows for them.
    db::DataSet* data = m_source ? m_source->dataSet() : nullptr;
    switch (kind) {
    case TZorvanNavigateBtn::First:
        data->first();
        break;
    case TZorvanNavigateBtn::Prior:
        data->prior();
        break;
    case TZorvanNavigateBtn::Next:
        data->next();
        break;
    case TZorvanNavigateBtn::Last:
        data->last();
        break;
    case TZorvanNavigateBtn::Refresh:
        refreshDataSet();
        break;
    case TZorvanNavigateBtn::Insert:
    case TZorvanNavigateBtn::Edit:
    case TZorvanNavigateBtn::BatchEdit:
        // Only the state changes: no record is added or opened for editing here, so that work
        // falls to the handler or to a slot of editingChanged or actionDone.
        setEditing(true);
        break;
    case TZorvanNavigateBtn::Save:
    case TZorvanNavigateBtn::Cancel:
        // Save and Cancel do the same here; what tells them apart is the kind passed to the
        // handler and to actionDone.
        setEditing(false);
        break;
    case TZorvanNavigateBtn::SwitchBrowse:
        m_browseMode = !m_browseMode;
        break;
    // Nothing is removed here. The handler has already run, and actionDone still follows.
    case TZorvanNavigateBtn::Delete:
        break;
    }
    updateButtons();
}

void TZorvanNavigator::refreshDataSet()
{
    db::DataSet* data = m_source->dataSet();
    // Remembered before reopening, so the user can be put back near the same place by row number,
    // not by the record's key.
    const int row = data->currentRow();
    if (auto* query = qobject_cast<db::Query*>(data))
        query->open();
    else if (auto* table = qobject_cast<TMemTableEh*>(data))
        table->open();
    // The row is limited to the new size: from row 9, a result that now has 6 rows leads to row 5.
    // With no rows or no former position, nothing is set.
    if (row >= 0 && !data->isEmpty())
        data->setCurrentRow(qMin(row, data->rowCount() - 1));
}

void TZorvanNavigator::applySkin()
{
    // A style sheet set on this widget also applies to the buttons, which are its children.
    setStyleSheet(activeTheme().styleSheet());
}

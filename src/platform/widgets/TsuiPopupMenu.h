#pragma once

#include "platform/widgets/Skinnable.h"

#include <QMenu>

// The skin pack's pop-up menu. Its entries are QActions; an entry's objectName is its
// component name (mntmN_ResetColumnInfo).
class TsuiPopupMenu : public QMenu, public widgets::Skinnable
{
    Q_OBJECT

public:
    explicit TsuiPopupMenu(QWidget* parent = nullptr);

    // Adds an entry named `name` with its caption.
    QAction* addItem(const QString& name, const QString& caption);
    QAction* itemByName(const QString& name) const;

protected:
    QWidget* skinnedWidget() override { return this; }
};

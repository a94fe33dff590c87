/*
 * Keeps named messages in the order added and searches them from the front, so the first of two
 * equal names wins.
 */
#include "platform/controls/TCustomMsgList.h"

TCustomMsgItem& TCustomMsgItems::add(const QString& name, const QString& caption)
{
    m_items.append({name, caption});
    // The reference points into the vector's storage, so a later add() can invalidate it.
    return m_items.last();
}

const TCustomMsgItem* TCustomMsgItems::ItemByName(const QString& name) const
{
    for (const TCustomMsgItem& item : m_items) {
        if (item.Name == name)
            return &item;
    }
    return nullptr;
}

TCustomMsgList::TCustomMsgList(QObject* parent) : QObject(parent) {}

#pragma once

#include <QObject>
#include <QString>
#include <QVector>

// One named message of a message list.
struct TCustomMsgItem
{
    QString Name;
    QString Caption;
};

// The items of a message list, looked up by name.
class TCustomMsgItems
{
public:
    TCustomMsgItem& add(const QString& name, const QString& caption);
    // The item of that name (exact), nullptr when there is none.
    const TCustomMsgItem* ItemByName(const QString& name) const;
    int count() const { return int(m_items.size()); }
    const TCustomMsgItem& at(int index) const { return m_items.at(index); }

private:
    QVector<TCustomMsgItem> m_items;
};

// The host's message list: a form component holding named message texts.
class TCustomMsgList : public QObject
{
    Q_OBJECT

public:
    explicit TCustomMsgList(QObject* parent = nullptr);

    TCustomMsgItems& Items() { return m_items; }
    const TCustomMsgItems& Items() const { return m_items; }

private:
    TCustomMsgItems m_items;
};

#pragma once

// QVariants as libpq's parameter values, and libpq's errors. Used inside the database
// layer only.

#include "platform/db/Error.h"

#include <QByteArray>
#include <QVariant>
#include <QVector>
#include <libpq-fe.h>

namespace db::pg {

// Parameter values as libpq takes them: text form, a null pointer for null, and the
// type each value has on the client (0, "unknown", for texts, so that the server
// gives them the type their place asks for).
class Parameters
{
public:
    explicit Parameters(const QVector<QVariant>& values);

    int count() const { return int(m_types.size()); }
    const char* const* values() const { return m_pointers.constData(); }
    const Oid* types() const { return m_types.constData(); }

private:
    QVector<QByteArray> m_texts;
    QVector<const char*> m_pointers;
    QVector<Oid> m_types;
};

// The types Parameters gives these values.
QVector<Oid> parameterTypes(const QVector<QVariant>& values);
// The server's message, SQLSTATE and the statement sent.
Error error(const PGresult* result, const QString& statement);

} // namespace db::pg

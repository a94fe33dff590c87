#include "framework/FormComponents.h"

namespace framework {
namespace {

void collect(const QObject* parent, QList<QObject*>& out)
{
    for (QObject* child : parent->children()) {
        out.append(child);
        collect(child, out);
    }
}

} // namespace

QList<QObject*> Components(const QObject* form)
{
    QList<QObject*> components;
    collect(form, components);
    return components;
}

} // namespace framework

#include "framework/FormComponents.h"

#include "platform/controls/TZorvanNavigator.h"

namespace framework {
namespace {

// A compound control's own parts (the navigator's buttons) belong to the control, not to
// the form: the walks see the control once.
bool ownsItsParts(const QObject* component)
{
    return qobject_cast<const TZorvanNavigator*>(component) != nullptr;
}

void collect(const QObject* parent, QList<QObject*>& out)
{
    for (QObject* child : parent->children()) {
        out.append(child);
        if (!ownsItsParts(child))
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

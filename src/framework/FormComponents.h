#pragma once

// A form's components: its descendants in creation order (a parent before its
// children, siblings in the order they were added), as the walks by component index
// expect them. The inner parts of a compound control (the navigator's buttons) are
// not listed.

#include <QList>
#include <QObject>

namespace framework {

QList<QObject*> Components(const QObject* form);

} // namespace framework

#include "WindowRoles.h"

#include <QEvent>
#include <QWidget>

bool TWindowRoleFilter::eventFilter(QObject* watched, QEvent* event)
{
    // The show event comes before the window is mapped, which is when the platform hands the role on; a role
    // set once the window is up would not reach the window manager.
    if (event->type() != QEvent::Show || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (!widget->isWindow())
        return false;
    const QString name = widget->objectName();
    widget->setWindowRole(name.isEmpty() ? QString::fromLatin1(widget->metaObject()->className()) : name);
    return false;
}

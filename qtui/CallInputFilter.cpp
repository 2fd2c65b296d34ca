#include "CallInputFilter.h"

#include <QEvent>

namespace {

bool IsOperatorInput(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        // A key's release clicks a button that is down, as the command's own button is.
        case QEvent::KeyRelease:
        // A key press that is a shortcut arrives as these instead.
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut: return true;
        default: return false;
    }
}

}  // namespace

bool CallInputFilter::eventFilter(QObject* watched, QEvent* event) {
    if (IsOperatorInput(event->type())) return true;
    return QObject::eventFilter(watched, event);
}

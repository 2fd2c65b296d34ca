#include "CallInputFilter.h"

#include <QEvent>

bool CallInputFilter::IsOperatorInput(const QEvent& event) {
    switch (event.type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        // A key press that is a shortcut (a button's Alt+letter) arrives as these instead.
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut: return true;
        default: return false;
    }
}

bool CallInputFilter::eventFilter(QObject* watched, QEvent* event) {
    if (IsOperatorInput(*event)) return true;
    return QObject::eventFilter(watched, event);
}

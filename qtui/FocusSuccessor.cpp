#include "FocusSuccessor.h"

#include <QPushButton>

namespace {

bool TakesFocus(const QWidget* w) {
    return qobject_cast<const QPushButton*>(w) != nullptr && w->isEnabled() && w->isVisibleTo(w->window()) &&
           (w->focusPolicy() & Qt::TabFocus) != 0;
}

}  // namespace

QWidget* FocusSuccessor(const QWidget* lost) {
    if (lost == nullptr || lost->parentWidget() == nullptr) return nullptr;
    // Buttons that stand in for each other (Initial Master and Shutdown, Add Node and Remove Node)
    // share one place in the template.
    for (QPushButton* button : lost->parentWidget()->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
        if (button != lost && button->geometry() == lost->geometry() && TakesFocus(button)) return button;
    for (QWidget* w = lost->nextInFocusChain(); w != nullptr && w != lost; w = w->nextInFocusChain())
        if (TakesFocus(w)) return w;
    return nullptr;
}

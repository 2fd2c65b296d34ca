/*
 * Describes a combo box to assistive technology by reading the live widget at each query, so no
 * copy of its state can go stale. Factory creates the interface, and the child methods share one
 * numbering through Child.
 */
#include "AccessibleComboBox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>

AccessibleComboBox::AccessibleComboBox(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

QAccessibleInterface* AccessibleComboBox::Factory(const QString& className, QObject* object) {
    // Null means that this factory does not handle the class, which leaves Qt free to find another
    // interface.
    if (className != u"QComboBox") return nullptr;
    auto* combo = qobject_cast<QComboBox*>(object);
    return combo != nullptr ? new AccessibleComboBox(combo) : nullptr;
}

// The cast holds because the constructor accepts nothing but a QComboBox.
QComboBox* AccessibleComboBox::Combo() const { return static_cast<QComboBox*>(widget()); }

QString AccessibleComboBox::text(QAccessible::Text t) const {
    // The base names a widget by its accessible name, or else by the label whose buddy it is.
    if (t == QAccessible::Value) return Combo()->currentText();
    return QAccessibleWidget::text(t);
}

QAccessible::State AccessibleComboBox::state() const {
    QAccessible::State s = QAccessibleWidget::state();
    s.expandable = true;
    s.expanded = Combo()->view()->isVisible();
    s.collapsed = !s.expanded;
    s.editable = Combo()->isEditable();
    return s;
}

// Index 1 gives null unless the combo box is editable, since only then does it have a line edit.
// childCount must agree with this numbering.
QWidget* AccessibleComboBox::Child(int index) const {
    if (index == 0) return Combo()->view();
    if (index == 1) return Combo()->lineEdit();
    return nullptr;
}

int AccessibleComboBox::childCount() const { return Combo()->lineEdit() != nullptr ? 2 : 1; }

QAccessibleInterface* AccessibleComboBox::child(int index) const {
    QWidget* w = Child(index);
    return w != nullptr ? QAccessible::queryAccessibleInterface(w) : nullptr;
}

int AccessibleComboBox::indexOfChild(const QAccessibleInterface* child) const {
    if (child == nullptr) return -1;
    for (int i = 0; i < childCount(); ++i)
        if (child->object() == Child(i)) return i;
    return -1;
}

QStringList AccessibleComboBox::actionNames() const {
    return {QAccessibleActionInterface::showMenuAction(), QAccessibleActionInterface::pressAction()};
}

void AccessibleComboBox::doAction(const QString& actionName) {
    if (actionName != QAccessibleActionInterface::showMenuAction() &&
        actionName != QAccessibleActionInterface::pressAction())
        return;
    // Both actions toggle the list: either one closes it when it is open.
    if (Combo()->view()->isVisible()) {
        Combo()->hidePopup();
    } else {
        Combo()->showPopup();
    }
}

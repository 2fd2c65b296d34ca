// What screen readers are told about a combo box. Qt 6.4's own interface names an editable combo
// box by its text, so the operator hears "181" where the label says what the box holds; this one
// names it by its accessible name or its label and keeps the text as its value.
#pragma once

#include <QAccessibleWidget>

class QComboBox;

class AccessibleComboBox : public QAccessibleWidget {
public:
    explicit AccessibleComboBox(QComboBox* combo);

    // For QAccessible::installFactory: this interface for every combo box.
    static QAccessibleInterface* Factory(const QString& className, QObject* object);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    // The drop-down's list first, then the edit field, as Qt's own interface has them.
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

private:
    QComboBox* Combo() const;
    QWidget* Child(int index) const;
};

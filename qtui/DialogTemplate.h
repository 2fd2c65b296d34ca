// The dialog template as data: its controls and labels, and the combo boxes' item lists.
#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

enum class ControlKind { Label, Combo, Button, MultiLineButton, Edit, ListBox };

struct TemplateControl {
    ControlKind kind = ControlKind::Label;
    QString name;  // IDC_... for interactive controls, empty for labels
    int id = -1;
    QRect units;   // in dialog units
    QString caption;
    QString labels;  // for a label: the name of the control it labels, if any
    QString spokenName;  // for a control that no label names: its name for screen readers
};

struct DialogTemplate {
    static constexpr int kWidthUnits = 285;
    static constexpr int kHeightUnits = 145;
    static inline const char* kCaption = "Orvandel";
    static inline const char* kFontFamily = "新細明體";
    static constexpr int kFontPoints = 9;

    QList<TemplateControl> controls;       // labels first, then the controls in tab order
    QList<QPair<QString, QString>> items;  // (control name, item text) in the order added

    QStringList ItemsOf(const QString& name) const;

    // Reads the two tables from the resources built into the program.
    static DialogTemplate Load();
};

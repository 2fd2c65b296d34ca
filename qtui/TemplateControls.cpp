#include "TemplateControls.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaMethod>
#include <QStyle>
#include <QStyleOptionButton>

#include "MultiLineButton.h"
#include "MultiLineLabel.h"

namespace {

// The substitute font draws Latin text wider than the template's font did. A one-line caption
// that would be cut short is condensed to fit its room, so that no control moves or grows.
void FitCaption(QWidget* widget, const QString& caption, int room) {
    if (caption.contains(u'\n') || room <= 0) return;
    const int width = widget->fontMetrics().horizontalAdvance(caption);
    if (width <= room) return;
    QFont condensed = widget->font();
    // Steps of 10 % keep the number of condensed fonts, and so of glyph caches, small.
    condensed.setStretch(qMax(50, room * 10 / width * 10));
    widget->setFont(condensed);
}

int ButtonRoom(QPushButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.rect = button->rect();
    return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width() - 6;
}

QWidget* Label(QWidget* parent, const TemplateControl& c, const QRect& pixels) {
    QLabel* label = c.caption.contains(u'\n') ? new MultiLineLabel(c.caption, parent) : new QLabel(c.caption, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(pixels);
    FitCaption(label, c.caption, pixels.width());
    return label;
}

QWidget* Combo(QWidget* parent, const QRect& pixels, const QStringList& items) {
    auto* combo = new QComboBox(parent);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setCompleter(nullptr);
    combo->setDuplicatesEnabled(true);
    QLineEdit* text = combo->lineEdit();
    // Leaving or pressing Enter in the edit field would select a matching item behind the logic's
    // back; the logic chooses the item the typed text names as the text changes.
    QObject::disconnect(text, QMetaMethod::fromSignal(&QLineEdit::editingFinished), combo, QMetaMethod());
    combo->addItems(items);
    combo->setCurrentIndex(-1);
    // The template gives the open drop-down's height; closed, the box is one line high.
    const int lineHeight = combo->fontMetrics().height();
    const int closed = lineHeight + 8;
    combo->setMaxVisibleItems(qMax(1, (pixels.height() - closed) / lineHeight));
    combo->setGeometry(pixels.x(), pixels.y(), pixels.width(), closed);
    return combo;
}

QWidget* Button(QWidget* parent, const TemplateControl& c, const QRect& pixels) {
    const bool multiLine = c.kind == ControlKind::MultiLineButton;
    QPushButton* button = multiLine ? new MultiLineButton(c.caption, parent) : new QPushButton(c.caption, parent);
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setGeometry(pixels);
    if (!multiLine) FitCaption(button, c.caption, ButtonRoom(button));
    return button;
}

QWidget* Edit(QWidget* parent, const QRect& pixels) {
    auto* edit = new QLineEdit(parent);
    edit->setAlignment(Qt::AlignCenter);
    // Every character must come as a key press through the dialog's filter, input methods' too.
    edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    edit->setGeometry(pixels);
    return edit;
}

QWidget* ListBox(QWidget* parent, const QRect& pixels) {
    auto* list = new QListWidget(parent);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setFocusPolicy(Qt::StrongFocus);
    list->setGeometry(pixels);
    return list;
}

}  // namespace

QWidget* CreateControl(QWidget* parent, const TemplateControl& control, const DialogUnits& units,
                       const QStringList& items) {
    const QRect pixels = units.ToPixels(control.units);
    switch (control.kind) {
        case ControlKind::Combo: return Combo(parent, pixels, items);
        case ControlKind::Button:
        case ControlKind::MultiLineButton: return Button(parent, control, pixels);
        case ControlKind::Edit: return Edit(parent, pixels);
        case ControlKind::ListBox: return ListBox(parent, pixels);
        case ControlKind::Label: break;
    }
    return Label(parent, control, pixels);
}

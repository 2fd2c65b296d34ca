#include "QtMasterToolDialog.h"

#include <QComboBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMetaMethod>
#include <QStyle>
#include <QStyleOptionButton>

#include "ControlIds.h"
#include "DialogTemplate.h"
#include "KeyCharacter.h"
#include "MultiLineButton.h"

// The template and the icon are built into this static library; its user must not lose them.
static void InitResources() { Q_INIT_RESOURCE(resources); }

namespace {

// The template's font family is not installed on Linux; this is the closest one that is.
void SubstituteDialogFont() {
    static const bool done = [] {
        QFont::insertSubstitution(QString::fromUtf8(DialogTemplate::kFontFamily), QStringLiteral("AR PL UMing TW"));
        return true;
    }();
    (void)done;
}

QString FromStd(const std::string& text) { return QString::fromStdString(text); }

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

}  // namespace

QtMasterToolDialog::QtMasterToolDialog(IMasterLibrary& library, MasterContext& context, QWidget* parent)
    : QDialog(parent), logic_(*this, library, context) {
    InitResources();
    SubstituteDialogFont();
    QFont font(QString::fromUtf8(DialogTemplate::kFontFamily));
    font.setPointSize(DialogTemplate::kFontPoints);
    setFont(font);
    units_ = DialogUnits::FromFont(font);

    setWindowTitle(QString::fromUtf8(DialogTemplate::kCaption));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    QIcon icon;
    icon.addFile(QStringLiteral(":/orvandel/orvandel-32.png"), QSize(32, 32));
    icon.addFile(QStringLiteral(":/orvandel/orvandel-16.png"), QSize(16, 16));
    setWindowIcon(icon);

    Build(DialogTemplate::Load());
    setFixedSize(units_.X(DialogTemplate::kWidthUnits), units_.Y(DialogTemplate::kHeightUnits));

    logic_.OnInitDialog();
    if (QWidget* first = Control(IDC_SLOT)) first->setFocus();
}

QtMasterToolDialog::~QtMasterToolDialog() {
    if (!destroyed_) logic_.OnDestroy();
}

void QtMasterToolDialog::Build(const DialogTemplate& t) {
    const int lineHeight = fontMetrics().height();
    QHash<QString, QWidget*> byName;
    QList<QPair<QLabel*, QString>> labels;
    for (const TemplateControl& c : t.controls) {
        QRect pixels = units_.ToPixels(c.units);
        QWidget* widget = nullptr;
        switch (c.kind) {
            case ControlKind::Label: {
                auto* label = new QLabel(c.caption, this);
                label->setTextFormat(Qt::PlainText);
                label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
                if (!c.labels.isEmpty()) labels.append({label, c.labels});
                widget = label;
                break;
            }
            case ControlKind::Combo: {
                auto* combo = new QComboBox(this);
                combo->setEditable(true);
                combo->setInsertPolicy(QComboBox::NoInsert);
                combo->setCompleter(nullptr);
                combo->setDuplicatesEnabled(true);
                // Leaving or pressing Enter in the edit field would select a matching item and
                // raise a selection the operator did not make from the list.
                QObject::disconnect(combo->lineEdit(), QMetaMethod::fromSignal(&QLineEdit::editingFinished), combo,
                                    QMetaMethod());
                // Editing the text of a closed drop-down leaves no item selected, as the
                // platform's combo box does; the text stays as typed and no event is raised.
                QLineEdit* text = combo->lineEdit();
                connect(text, &QLineEdit::textEdited, combo, [combo, text] {
                    if (combo->currentIndex() < 0) return;
                    const QString typed = text->text();
                    const int cursor = text->cursorPosition();
                    combo->setCurrentIndex(-1);
                    text->setText(typed);
                    text->setCursorPosition(cursor);
                });
                combo->addItems(t.ItemsOf(c.name));
                combo->setCurrentIndex(-1);
                // The template gives the open drop-down's height; closed, the box is one line high.
                const int closed = lineHeight + 8;
                combo->setMaxVisibleItems(qMax(1, (pixels.height() - closed) / lineHeight));
                pixels.setHeight(closed);
                const int id = c.id;
                connect(combo, &QComboBox::activated, this, [this, id] { logic_.OnSelChange(id); });
                widget = combo;
                break;
            }
            case ControlKind::Button:
            case ControlKind::MultiLineButton: {
                QPushButton* button = c.kind == ControlKind::Button ? new QPushButton(c.caption, this)
                                                                    : new MultiLineButton(c.caption, this);
                button->setAutoDefault(false);
                button->setDefault(false);
                button->setFocusPolicy(Qt::StrongFocus);
                const int id = c.id;
                connect(button, &QPushButton::clicked, this, [this, id] { logic_.OnClicked(id); });
                widget = button;
                break;
            }
            case ControlKind::Edit: {
                auto* edit = new QLineEdit(this);
                edit->setAlignment(Qt::AlignCenter);
                // Every character must come as a key press through the filter, input methods too.
                edit->setAttribute(Qt::WA_InputMethodEnabled, false);
                edit->installEventFilter(this);
                widget = edit;
                break;
            }
            case ControlKind::ListBox: {
                auto* list = new QListWidget(this);
                list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
                list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                list->setFocusPolicy(Qt::StrongFocus);
                widget = list;
                break;
            }
        }
        widget->setGeometry(pixels);
        if (auto* label = qobject_cast<QLabel*>(widget)) FitCaption(label, c.caption, pixels.width());
        if (c.kind == ControlKind::Button) {
            auto* button = static_cast<QPushButton*>(widget);
            FitCaption(button, c.caption, ButtonRoom(button));
        }
        if (!c.name.isEmpty()) {
            widget->setObjectName(c.name);
            widget->setProperty("controlId", c.id);
            controls_.insert(c.id, widget);
            byName.insert(c.name, widget);
        }
    }
    for (const auto& [label, name] : labels) label->setBuddy(byName.value(name));
}

void QtMasterToolDialog::done(int result) {
    if (!destroyed_) {
        destroyed_ = true;
        logic_.OnDestroy();
    }
    QDialog::done(result);
}

void QtMasterToolDialog::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (enter && mods == Qt::NoModifier) {
        // There is no default button: Enter presses the focused push button, and anywhere else
        // it closes the dialog.
        if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
            button->click();
        } else {
            accept();
        }
        return;
    }
    QDialog::keyPressEvent(event);
}

bool QtMasterToolDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int id = watched->property("controlId").toInt();
        const auto character = KeyCharacter(*static_cast<QKeyEvent*>(event));
        if (character && logic_.PreTranslateChar(id, *character)) return true;
    }
    return QDialog::eventFilter(watched, event);
}

QComboBox* QtMasterToolDialog::Combo(int id) const { return qobject_cast<QComboBox*>(Control(id)); }
QLineEdit* QtMasterToolDialog::Edit(int id) const { return qobject_cast<QLineEdit*>(Control(id)); }
QListWidget* QtMasterToolDialog::List(int id) const { return qobject_cast<QListWidget*>(Control(id)); }

void QtMasterToolDialog::Enable(int id, bool enabled) {
    if (QWidget* w = Control(id)) w->setEnabled(enabled);
}

void QtMasterToolDialog::Show(int id, bool visible) {
    if (QWidget* w = Control(id)) w->setVisible(visible);
}

void QtMasterToolDialog::ComboSelect(int id, int index) {
    if (QComboBox* c = Combo(id)) c->setCurrentIndex(index < c->count() ? index : -1);
}

int QtMasterToolDialog::ComboSelected(int id) const {
    const QComboBox* c = Combo(id);
    return c ? c->currentIndex() : -1;
}

int QtMasterToolDialog::ComboCount(int id) const {
    const QComboBox* c = Combo(id);
    return c ? c->count() : 0;
}

std::string QtMasterToolDialog::ComboItemText(int id, int index) const {
    const QComboBox* c = Combo(id);
    return c ? c->itemText(index).toStdString() : std::string();
}

void QtMasterToolDialog::ComboAppend(int id, const std::string& text) {
    if (QComboBox* c = Combo(id)) c->addItem(FromStd(text));
}

void QtMasterToolDialog::ComboClear(int id) {
    if (QComboBox* c = Combo(id)) c->clear();
}

void QtMasterToolDialog::ListAppend(int id, const std::string& line) {
    if (QListWidget* l = List(id)) l->addItem(FromStd(line));
}

void QtMasterToolDialog::ListClear(int id) {
    if (QListWidget* l = List(id)) l->clear();
}

std::string QtMasterToolDialog::EditText(int id) const {
    const QLineEdit* e = Edit(id);
    return e ? e->text().toStdString() : std::string();
}

void QtMasterToolDialog::EditLimit(int id, int characters) {
    if (QLineEdit* e = Edit(id)) e->setMaxLength(characters);
}

void QtMasterToolDialog::MessageBox(const std::string& text, const std::string& caption) {
    QMessageBox box(QMessageBox::NoIcon, FromStd(caption), FromStd(text), QMessageBox::Ok, this);
    box.exec();
}

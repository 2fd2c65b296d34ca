#include "QtMasterToolDialog.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QIcon>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>

#include "AccessibleComboBox.h"
#include "DialogTemplate.h"
#include "FocusSuccessor.h"
#include "KeyCharacter.h"
#include "TemplateControls.h"
#include "dialog/base/ControlIds.h"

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

void InstallAccessibleComboBox() {
    static const bool done = [] {
        QAccessible::installFactory(&AccessibleComboBox::Factory);
        return true;
    }();
    (void)done;
}

// QIcon::addFile asks every image plugin whether it reads the file before trying Qt's own PNG
// reader, and so loads them all; naming the format keeps to the built-in reader.
QPixmap BuiltInPng(const QString& path) {
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

QString FromStd(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

QtMasterToolDialog::QtMasterToolDialog(IMasterLibrary& library, MasterContext& context, QWidget* parent)
    : QDialog(parent), library_(library, *this), logic_(*this, library_, context) {
    InitResources();
    SubstituteDialogFont();
    InstallAccessibleComboBox();
    QFont font(QString::fromUtf8(DialogTemplate::kFontFamily));
    font.setPointSize(DialogTemplate::kFontPoints);
    setFont(font);
    units_ = DialogUnits::FromFont(font);

    setWindowTitle(QString::fromUtf8(DialogTemplate::kCaption));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    QIcon icon;
    icon.addPixmap(BuiltInPng(QStringLiteral(":/orvandel/orvandel-32.png")));
    icon.addPixmap(BuiltInPng(QStringLiteral(":/orvandel/orvandel-16.png")));
    setWindowIcon(icon);

    Build(DialogTemplate::Load());
    setFixedSize(units_.X(DialogTemplate::kWidthUnits), units_.Y(DialogTemplate::kHeightUnits));

    logic_.OnInitDialog();
    if (QWidget* first = Control(IDC_SLOT)) first->setFocus();
}

QtMasterToolDialog::~QtMasterToolDialog() {
    if (!destroyed_) {
        destroyed_ = true;
        logic_.OnDestroy();
    }
}

template <typename Handler>
void QtMasterToolDialog::RunLogic(Handler handler) {
    ++handlerDepth_;
    handler();
    if (--handlerDepth_ == 0 && closePending_) {
        closePending_ = false;
        done(pendingResult_);
    }
}

void QtMasterToolDialog::Build(const DialogTemplate& t) {
    QHash<QString, QWidget*> byName;
    QList<QPair<QLabel*, QString>> labels;
    for (const TemplateControl& c : t.controls) {
        QWidget* widget = CreateControl(this, c, units_, t.ItemsOf(c.name));
        if (c.kind == ControlKind::Label) {
            if (!c.labels.isEmpty()) labels.append({static_cast<QLabel*>(widget), c.labels});
            continue;
        }
        widget->setObjectName(c.name);
        if (!c.spokenName.isEmpty()) widget->setAccessibleName(c.spokenName);
        widget->setProperty("controlId", c.id);
        controls_.insert(c.id, widget);
        byName.insert(c.name, widget);
        const int id = c.id;
        if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            connect(combo, &QComboBox::activated, this, [this, id] { RunLogic([&] { logic_.OnSelChange(id); }); });
            connect(combo, &QComboBox::editTextChanged, this, [this, combo, id](const QString& text) {
                // Picking an item writes that item's text first and raises activated after it,
                // so a text that is exactly the selected item's is left to that event.
                const int selected = combo->currentIndex();
                if (ownComboChange_ || (selected >= 0 && text == combo->itemText(selected))) return;
                RunLogic([&] { logic_.OnEditChange(id); });
            });
        }
        if (auto* button = qobject_cast<QPushButton*>(widget))
            connect(button, &QPushButton::clicked, this, [this, id] { Command(id); });
        if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QComboBox*>(widget)) widget->installEventFilter(this);
    }
    // Each label names the control it stands before, for screen readers and for finding it; the
    // padding that lines captions up is not read out.
    for (const auto& [label, name] : labels) {
        QWidget* control = byName.value(name);
        label->setBuddy(control);
        if (control != nullptr) control->setAccessibleName(label->text().trimmed());
    }
}

void QtMasterToolDialog::Command(int id) {
    const QPointer<QWidget> focused = focusWidget();
    // The button looks pressed for as long as its command runs.
    commandButton_ = qobject_cast<QPushButton*>(Control(id));
    if (commandButton_ != nullptr) commandButton_->setDown(true);
    RunLogic([&] {
        logic_.OnClicked(id);
        if (commandButton_ != nullptr) commandButton_->setDown(false);
        commandButton_ = nullptr;
        if (focused == nullptr || (focused->isEnabled() && focused->isVisibleTo(this))) return;
        if (QWidget* next = FocusSuccessor(focused)) next->setFocus(Qt::TabFocusReason);
    });
}

void QtMasterToolDialog::done(int result) {
    // Closing in the middle of a command would shut the master down under it.
    if (handlerDepth_ > 0 || callDepth_ > 0) {
        closePending_ = true;
        pendingResult_ = result;
        return;
    }
    if (!destroyed_) {
        destroyed_ = true;
        logic_.OnDestroy();
    }
    QDialog::done(result);
}

void QtMasterToolDialog::CallBegins() {
    // The shutdown on closing needs no sign, and a closing dialog handles no more events.
    if (callDepth_++ > 0 || destroyed_) return;
    showingBusy_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QCoreApplication::instance()->installEventFilter(&inputFilter_);
    // The pressed button, the cursor and pending repaints go out before the call holds the thread.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void QtMasterToolDialog::CallEnds() {
    if (--callDepth_ > 0 || !showingBusy_) return;
    showingBusy_ = false;
    // What the window system queued during the call is delivered now, its input to the filter;
    // the round trip to the window system fetches the input it has not sent yet.
    QGuiApplication::sync();
    QCoreApplication::processEvents();
    QCoreApplication::instance()->removeEventFilter(&inputFilter_);
    QApplication::restoreOverrideCursor();
}

void QtMasterToolDialog::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    // There is no default button: Enter presses the focused push button, and anywhere else it
    // closes the dialog, with Shift or Ctrl held too.
    if (enter && (mods & ~(Qt::ShiftModifier | Qt::ControlModifier)) == Qt::NoModifier) {
        auto* button = qobject_cast<QPushButton*>(focusWidget());
        if (button == nullptr) {
            accept();
            return;
        }
        if (mods == Qt::NoModifier) {
            button->click();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

bool QtMasterToolDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto& key = *static_cast<QKeyEvent*>(event);
        if (IsMenuKey(key)) return true;
        if (qobject_cast<QLineEdit*>(watched) != nullptr) {
            const int id = watched->property("controlId").toInt();
            const auto character = KeyCharacter(key);
            if (character && logic_.PreTranslateChar(id, *character)) return true;
        }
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
    const QScopedValueRollback own(ownComboChange_, true);
    if (QComboBox* c = Combo(id)) c->setCurrentIndex(index < c->count() ? index : -1);
}

void QtMasterToolDialog::ComboSelectTyped(int id, int index) {
    QComboBox* c = Combo(id);
    if (c == nullptr) return;
    const QScopedValueRollback own(ownComboChange_, true);
    // An editable combo box writes the selected item's text into its field; put the typed text back.
    QLineEdit* field = c->lineEdit();
    const QString typed = field->text();
    const int cursor = field->cursorPosition();
    c->setCurrentIndex(index < c->count() ? index : -1);
    if (field->text() != typed) {
        field->setText(typed);
        field->setCursorPosition(cursor);
    }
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
    const QScopedValueRollback own(ownComboChange_, true);
    if (QComboBox* c = Combo(id)) c->addItem(FromStd(text));
}

void QtMasterToolDialog::ComboClear(int id) {
    const QScopedValueRollback own(ownComboChange_, true);
    if (QComboBox* c = Combo(id)) c->clear();
}

void QtMasterToolDialog::ListAppend(int id, const std::string& line) {
    if (QListWidget* l = List(id)) l->addItem(FromStd(line));
}

void QtMasterToolDialog::ListClear(int id) {
    if (QListWidget* l = List(id)) l->clear();
}

std::string QtMasterToolDialog::EditText(int id) const {
    if (const QComboBox* c = Combo(id)) return c->currentText().toStdString();
    const QLineEdit* e = Edit(id);
    return e ? e->text().toStdString() : std::string();
}

void QtMasterToolDialog::EditLimit(int id, int characters) {
    if (QLineEdit* e = Edit(id)) e->setMaxLength(characters);
}

void QtMasterToolDialog::MessageBox(const std::string& text, const std::string& caption) {
    if (commandButton_ != nullptr) commandButton_->setDown(false);  // the box shows the work is over
    QMessageBox box(QMessageBox::NoIcon, FromStd(caption), FromStd(text), QMessageBox::Ok, this);
    box.exec();
}

// Keys typed into the real entry fields: which reach them, and that a paste is not filtered.
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include "QtTestSupport.h"
#include "dialog/base/MasterContext.h"
#include "doubles/ScriptedLibrary.h"
#include "qtui/KeyCharacter.h"
#include "qtui/QtMasterToolDialog.h"

// Sends key events to the dialog's entry fields and reads back the text they leave. Since fields
// such as IDC_ENTRY are disabled when the dialog opens, init() first shows it and clicks through
// Init Master and Add Node. One table-driven test checks KeyCharacter alone, which maps a key
// event to a character or to none. The others check the effect in the fields: a character outside
// the field's radix is eaten, a key that is no character still does its editing work, and pasted
// text goes in unfiltered.
class EntryKeysTest : public QObject {
    Q_OBJECT

    ScriptedLibrary library_;
    MasterContext context_;
    QtMasterToolDialog* dialog_ = nullptr;

    QLineEdit* Field(const char* name) {
        auto* edit = Find<QLineEdit>(*dialog_, name);
        edit->setFocus();
        return edit;
    }

private Q_SLOTS:
    void init() {
        dialog_ = new QtMasterToolDialog(library_, context_);
        dialog_->show();
        dialog_->activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(dialog_));
        // The order matters: Add Node is disabled in a newly opened dialog, and a click on a
        // disabled button does nothing.
        Click(*dialog_, "IDC_INIT_MASTER");
        Click(*dialog_, "IDC_ADD_NODE");
        // Checks the setup itself. When init() fails, Qt Test skips the test function, so a field
        // that is still disabled is not mistaken for a filtering error.
        QVERIFY(Find<QLineEdit>(*dialog_, "IDC_TX_TYPE")->isEnabled());
    }
    void cleanup() { delete dialog_; }

    void keyCharacter_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("character");  // -1: not a character
        QTest::newRow("digit") << int(Qt::Key_5) << 0 << "5" << int('5');
        QTest::newRow("lower letter") << int(Qt::Key_A) << 0 << "a" << int('a');
        QTest::newRow("shifted letter") << int(Qt::Key_A) << int(Qt::ShiftModifier) << "A" << int('A');
        QTest::newRow("space") << int(Qt::Key_Space) << 0 << " " << int(' ');
        QTest::newRow("backspace") << int(Qt::Key_Backspace) << 0 << "\b" << 8;
        // The event has no text here, so 0x7F has to come from the key and its modifier.
        QTest::newRow("ctrl+backspace") << int(Qt::Key_Backspace) << int(Qt::ControlModifier) << "" << 0x7F;
        // The same chord arrives with the text "v" or with 0x16, depending on the source, and both
        // must give 0x16: V is the 22nd letter, and 22 is 0x16. By the same count Ctrl+A gives 1
        // and Ctrl+Shift+Z gives 26.
        QTest::newRow("ctrl+v from Qt Test") << int(Qt::Key_V) << int(Qt::ControlModifier) << "v" << 0x16;
        QTest::newRow("ctrl+v from X") << int(Qt::Key_V) << int(Qt::ControlModifier) << "\x16" << 0x16;
        QTest::newRow("ctrl+a") << int(Qt::Key_A) << int(Qt::ControlModifier) << "" << 1;
        QTest::newRow("ctrl+shift+z") << int(Qt::Key_Z) << int(Qt::ControlModifier | Qt::ShiftModifier) << "" << 26;
        // The next four keys bring a control character as text and still count as no character.
        // Delete even brings 0x7F, the value expected for Ctrl+Backspace, so the text alone cannot
        // decide.
        QTest::newRow("tab") << int(Qt::Key_Tab) << 0 << "\t" << -1;
        QTest::newRow("enter") << int(Qt::Key_Return) << 0 << "\r" << -1;
        QTest::newRow("escape") << int(Qt::Key_Escape) << 0 << "\x1b" << -1;
        QTest::newRow("delete") << int(Qt::Key_Delete) << 0 << "\x7f" << -1;
        QTest::newRow("left") << int(Qt::Key_Left) << 0 << "" << -1;
        QTest::newRow("home") << int(Qt::Key_Home) << 0 << "" << -1;
        QTest::newRow("end") << int(Qt::Key_End) << 0 << "" << -1;
        QTest::newRow("shift+insert") << int(Qt::Key_Insert) << int(Qt::ShiftModifier) << "" << -1;
        // Ctrl and Alt together leave the character standing, while Alt without Ctrl makes it
        // none, also with Shift or on Backspace.
        QTest::newRow("altgr character") << int(Qt::Key_At) << int(Qt::ControlModifier | Qt::AltModifier) << "@"
                                         << int('@');
        QTest::newRow("alt+letter, a menu key") << int(Qt::Key_G) << int(Qt::AltModifier) << "g" << -1;
        QTest::newRow("alt+shift+digit") << int(Qt::Key_5) << int(Qt::AltModifier | Qt::ShiftModifier) << "5" << -1;
        QTest::newRow("alt+backspace") << int(Qt::Key_Backspace) << int(Qt::AltModifier) << "\b" << -1;
    }

    void keyCharacter() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        QFETCH(int, character);
        const QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
        const auto typed = KeyCharacter(event);
        // An empty result becomes -1, matching the rows marked as not a character.
        QCOMPARE(typed ? int(*typed) : -1, character);
    }

    void typedKeysReachOnlyTheirRadix() {
        // A decimal field: of "1a g-2" only 1 and 2 get in. The PDO ID field below is hexadecimal
        // and keeps f, a and 1 in the case they were typed.
        QTest::keyClicks(Field("IDC_TX_TYPE"), QStringLiteral("1a g-2"));
        QCOMPARE(Find<QLineEdit>(*dialog_, "IDC_TX_TYPE")->text(), QStringLiteral("12"));
        QTest::keyClicks(Field("IDC_PDO_ID"), QStringLiteral("fG-a 1"));
        QCOMPARE(Find<QLineEdit>(*dialog_, "IDC_PDO_ID")->text(), QStringLiteral("fa1"));
        // All ten are hexadecimal digits, so the last two are lost to the field's length of eight
        // and not to the filter.
        QTest::keyClicks(Field("IDC_ENTRY_DATA"), QStringLiteral("60000108AB"));
        QCOMPARE(Find<QLineEdit>(*dialog_, "IDC_ENTRY_DATA")->text(), QStringLiteral("60000108"));
        QLineEdit* timer = Field("IDC_EVENT_TIMER");
        QTest::keyClicks(timer, QStringLiteral("123"));
        // From "123", Backspace leaves "12", then Home and Delete take the 1 away and leave "2".
        // Had Ctrl+Backspace reached the editor, it would have deleted the whole word.
        QTest::keyClick(timer, Qt::Key_Backspace, Qt::ControlModifier);  // eaten, as DEL
        QTest::keyClick(timer, Qt::Key_Backspace);
        QTest::keyClick(timer, Qt::Key_Home);
        QTest::keyClick(timer, Qt::Key_Delete);
        QCOMPARE(timer->text(), QStringLiteral("2"));
    }

    void menuKeysTypeNothingButAltGrCharactersAreFiltered() {
        QLineEdit* tx = Field("IDC_TX_TYPE");
        QTest::keyClick(tx, Qt::Key_5, Qt::AltModifier);
        QTest::keyClick(tx, Qt::Key_A, Qt::AltModifier | Qt::ShiftModifier);
        QCOMPARE(tx->text(), QString());
        // AltGr comes as Ctrl+Alt from some sources and with no modifier from X11.
        QTest::keyClick(tx, Qt::Key_7, Qt::ControlModifier | Qt::AltModifier);
        // A character but not a digit, so it is dropped, and only the 7 before it and the 8 after
        // it remain.
        QTest::keyClick(tx, Qt::Key_At, Qt::ControlModifier | Qt::AltModifier);
        // Built by hand so that the text comes with no modifier at all.
        QKeyEvent x11AltGr(QEvent::KeyPress, Qt::Key_8, Qt::NoModifier, QStringLiteral("8"));
        QApplication::sendEvent(tx, &x11AltGr);
        QCOMPARE(tx->text(), QStringLiteral("78"));
        auto* list = Find<QComboBox>(*dialog_, "IDC_PDO_LIST");
        const QString shown = list->currentText();
        list->setFocus();
        // This box takes typed letters unfiltered, as comboEditFieldsAreNotFiltered() shows, so a
        // radix check cannot be what keeps the x out.
        QTest::keyClick(list, Qt::Key_X, Qt::AltModifier);
        QCOMPARE(list->currentText(), shown);
    }

    void ctrlLettersAreEatenButAPasteIsNot() {
        // The x tells the two outcomes apart: a filtered paste would leave "12".
        QGuiApplication::clipboard()->setText(QStringLiteral("12x"));
        QLineEdit* tx = Field("IDC_TX_TYPE");
        QTest::keyClick(tx, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(tx->text(), QString());
        // Shift+Insert is no character to KeyCharacter, so it reaches the editor and pastes,
        // whereas Ctrl+V counts as 0x16 and is eaten.
        QTest::keyClick(tx, Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(tx->text(), QStringLiteral("12x"));
        // If these two reached the editor, they would select everything and cut it, leaving the
        // field empty.
        QTest::keyClick(tx, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(tx, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(tx->text(), QStringLiteral("12x"));
        QLineEdit* entry = Field("IDC_ENTRY");
        entry->paste();  // what the context menu's Paste does
        QCOMPARE(entry->text(), QStringLiteral("12"));  // cut at the field's length, not filtered
    }

    void comboEditFieldsAreNotFiltered() {
        auto* list = Find<QComboBox>(*dialog_, "IDC_PDO_LIST");
        list->setFocus();
        QTest::keyClicks(list, QStringLiteral("xyz"));
        // Only the end is compared, so it does not matter whether typing replaces the shown item
        // or adds to it.
        QVERIFY(list->currentText().endsWith(QStringLiteral("xyz")));
    }
};

QTEST_MAIN(EntryKeysTest)
#include "EntryKeysTest.moc"

// What only the rendering can get wrong about events: which selections reach the logic, how the
// dialog closes, and how a failure is shown.
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "QtTestSupport.h"
#include "dialog/base/ControlIds.h"
#include "dialog/base/MasterContext.h"
#include "doubles/ScriptedLibrary.h"
#include "qtui/QtMasterToolDialog.h"

// Drives the real widgets over a scripted library, so each event can be judged by the calls and
// context values it leads to. Every row starts from a new dialog, library and context, and the
// tests bring up the master and node only when they need them.
class DialogEventsTest : public QObject {
    Q_OBJECT

    ScriptedLibrary library_;
    MasterContext context_;
    QtMasterToolDialog* dialog_ = nullptr;

    size_t Shutdowns() const { return library_.CallsTo("ShutdownMaster").size(); }

    // The operator replaces a combo box's text by typing, key by key.
    static void TypeOver(QComboBox* combo, const char* text) {
        // The first key replaces the selected text and each further key extends it, so the dialog
        // also sees every text on the way, not only the last.
        combo->setFocus();
        combo->lineEdit()->selectAll();
        QTest::keyClicks(combo, QString::fromLatin1(text));
    }

private Q_SLOTS:
    void init() {
        // Calls, scripted values and context would otherwise carry over from the row before.
        library_ = ScriptedLibrary{};
        context_ = MasterContext{};
        dialog_ = new QtMasterToolDialog(library_, context_);
        dialog_->show();
        dialog_->activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(dialog_));
    }
    void cleanup() { delete dialog_; }

    void programmaticSelectionRaisesNoEvent() {
        // This is how the logic itself sets a selection. If it came back as an operator's pick,
        // the context would read 5 and 3 and not stay at 0.
        dialog_->ComboSelect(IDC_SLOT, 5);
        dialog_->ComboSelect(IDC_BAUD, 3);
        QCOMPARE(context_.slot, uint8_t{0});
        QCOMPARE(context_.baudCode, uint8_t{0});
    }

    void operatorSelectionReachesTheContext() {
        // The operator's pick does raise the event, and the index arrives unchanged as slot or
        // rate code.
        Choose(Find<QComboBox>(*dialog_, "IDC_SLOT"), 4);
        Choose(Find<QComboBox>(*dialog_, "IDC_BAUD"), 7);
        QCOMPARE(context_.slot, uint8_t{4});
        QCOMPARE(context_.baudCode, uint8_t{7});
        QCOMPARE(context_.baudFactor, uint16_t{0});
    }

    // With no item selected the index is -1, and the slot goes out as 255, the same value held in
    // a byte.
    void typedComboTextSelectsTheItemItNamesAndStaysAsTyped_data() {
        QTest::addColumn<QString>("combo");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("call");
        QTest::newRow("slot with spaces") << "IDC_SLOT" << "  5 " << 5 << "InitMaster(5,0,0,1)";
        QTest::newRow("rate in capitals") << "IDC_BAUD" << "1000 KBPS" << 7 << "InitMaster(0,0,7,1)";
        QTest::newRow("rate without padding") << "IDC_BAUD" << "50 kbps" << 2 << "InitMaster(0,0,2,1)";
        QTest::newRow("slot naming no item") << "IDC_SLOT" << "8" << -1 << "InitMaster(255,0,0,1)";
    }

    void typedComboTextSelectsTheItemItNamesAndStaysAsTyped() {
        QFETCH(QString, combo);
        QFETCH(QString, text);
        QFETCH(int, selected);
        QFETCH(QString, call);
        auto* box = Find<QComboBox>(*dialog_, combo.toLatin1().constData());
        TypeOver(box, text.toLatin1().constData());
        QCOMPARE(box->currentIndex(), selected);
        QCOMPARE(box->currentText(), text);
        QTest::keyClick(box, Qt::Key_Tab);  // leaving the field picks nothing behind the logic's back
        Click(*dialog_, "IDC_INIT_MASTER");
        QCOMPARE(library_.CallsTo("InitMaster"), std::vector<std::string>{call.toStdString()});
        // Compared again after the focus has left and a command has run, because either could have
        // replaced the typed text with the item's.
        QCOMPARE(box->currentIndex(), selected);
        QCOMPARE(box->currentText(), text);
    }

    void typedNodeIdKeepsTheCursorWhereTheOperatorTypes() {
        Click(*dialog_, "IDC_INIT_MASTER");
        auto* node = Find<QComboBox>(*dialog_, "IDC_NODE_ID");
        // After the first key the text is "4", which already names an item. Were it rewritten with
        // padding there, the second key would not give "42".
        TypeOver(node, "42");  // "4" names "    4" on the way
        QCOMPARE(node->currentText(), QStringLiteral("42"));
        QCOMPARE(node->lineEdit()->cursorPosition(), 2);
        // The list starts at node 1, so node 42 is at index 41.
        QCOMPARE(node->currentIndex(), 41);
        QCOMPARE(context_.nodeId, uint8_t{42});
    }

    void enterInAComboClosesWithTheTypedSlot() {
        auto* slot = Find<QComboBox>(*dialog_, "IDC_SLOT");
        TypeOver(slot, "3");
        QTest::keyClick(slot, Qt::Key_Return);
        QVERIFY(!dialog_->isVisible());
        // The full list is compared: Enter pressed no button on the way, and the slot typed just
        // before is the one shut down.
        QCOMPARE(library_.calls, std::vector<std::string>{"ShutdownMaster(3)"});
    }

    void typedPdoTypeIsTheTypeInstallSends() {
        Click(*dialog_, "IDC_INIT_MASTER");
        Click(*dialog_, "IDC_ADD_NODE");
        auto* type = Find<QComboBox>(*dialog_, "IDC_PDO_TYPE");
        // The first type is selected to begin with, so the 1 sent after typing "txpdo" can only
        // come from the text.
        QCOMPARE(type->currentIndex(), 0);
        TypeOver(type, "txpdo");
        Click(*dialog_, "IDC_INSTALL_PDO");
        TypeOver(type, "Tx");
        Click(*dialog_, "IDC_INSTALL_PDO");
        // "Tx" is just part of an item and selects none, so the second install sends 255 where the
        // first sent 1.
        QCOMPARE(library_.CallsTo("InstallPDO"),
                 (std::vector<std::string>{"InstallPDO(0,1,0,1,0,1)", "InstallPDO(0,1,0,255,0,1)"}));
        QCOMPARE(type->currentText(), QStringLiteral("Tx"));
    }

    void pickingOrTypingACobIdReadsItsDetailOnce() {
        library_.rxList = {0x201, 0x2A0, 0x301};
        Click(*dialog_, "IDC_INIT_MASTER");
        Click(*dialog_, "IDC_ADD_NODE");
        auto* list = Find<QComboBox>(*dialog_, "IDC_PDO_LIST");
        // Adding the node has already read a detail, which must not be counted below.
        library_.calls.clear();
        // Index 2 is 0x301, recorded as 769; 0x2A0, typed below, is recorded as 672.
        Choose(list, 2);
        QCOMPARE(library_.calls, std::vector<std::string>{"GetPDOInfo(0,769,1)"});
        TypeOver(list, "2a0");
        QCOMPARE(list->currentIndex(), 1);
        QCOMPARE(list->currentText(), QStringLiteral("2a0"));
        QCOMPARE(context_.currentCobId, uint16_t{0x2A0});
        // "2" names no item, "2a" neither; only the last key names one.
        QCOMPARE(library_.calls, (std::vector<std::string>{"GetPDOInfo(0,769,1)", "GetPDOInfo(0,672,1)"}));
        // "2" and "2b" name no item, so the selection, the current COB-ID and the shown detail all
        // have to go.
        TypeOver(list, "2b");
        QCOMPARE(list->currentIndex(), -1);
        QCOMPARE(context_.currentCobId, uint16_t{0});
        QVERIFY(Lines(Find<QListWidget>(*dialog_, "IDC_PDO_INFO")).isEmpty());
    }

    // Enter closes from any of these controls, with or without Shift or Ctrl; push buttons are the
    // exception and have a test of their own.
    void closingShutsTheSelectedSlotDownOnce_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Enter in an edit field") << "enter-edit";
        QTest::newRow("Enter in the list box") << "enter-list";
        QTest::newRow("Shift+Enter in an edit field") << "shift-enter-edit";
        QTest::newRow("Ctrl+Enter in a combo box") << "ctrl-enter-combo";
        QTest::newRow("Ctrl+Shift+Enter in the list box") << "ctrl-shift-enter-list";
        QTest::newRow("Esc") << "escape";
        QTest::newRow("close box") << "close";
    }

    void closingShutsTheSelectedSlotDownOnce() {
        QFETCH(QString, how);
        Choose(Find<QComboBox>(*dialog_, "IDC_SLOT"), 2);
        // Enabled directly so that they take keys without a master being initialised, which keeps
        // the call list down to the shutdown alone.
        for (int id : {IDC_PDO_NO, IDC_PDO_INFO}) dialog_->Enable(id, true);
        // Makes the shutdown fail, to show that closing goes through all the same and no message
        // box opens for it.
        library_.status["ShutdownMaster"] = 4;
        if (how == u"enter-edit") QTest::keyClick(Find<QLineEdit>(*dialog_, "IDC_PDO_NO"), Qt::Key_Return);
        // Key_Enter is the keypad's key and Key_Return the main one; both have to close the
        // dialog.
        if (how == u"enter-list") QTest::keyClick(Find<QWidget>(*dialog_, "IDC_PDO_INFO"), Qt::Key_Enter);
        if (how == u"shift-enter-edit")
            QTest::keyClick(Find<QLineEdit>(*dialog_, "IDC_PDO_NO"), Qt::Key_Return, Qt::ShiftModifier);
        if (how == u"ctrl-enter-combo")
            QTest::keyClick(Find<QComboBox>(*dialog_, "IDC_BAUD"), Qt::Key_Return, Qt::ControlModifier);
        if (how == u"ctrl-shift-enter-list")
            QTest::keyClick(Find<QWidget>(*dialog_, "IDC_PDO_INFO"), Qt::Key_Enter,
                            Qt::ControlModifier | Qt::ShiftModifier);
        if (how == u"escape") QTest::keyClick(Find<QComboBox>(*dialog_, "IDC_SLOT"), Qt::Key_Escape);
        if (how == u"close") dialog_->close();
        QVERIFY(!dialog_->isVisible());
        // The slot chosen above is the one shut down, and nothing else is called.
        QCOMPARE(library_.calls, std::vector<std::string>{"ShutdownMaster(2)"});
        delete dialog_;  // destroying the closed dialog shuts down no second time
        dialog_ = nullptr;
        QCOMPARE(Shutdowns(), size_t{1});
        // Looks through all top-level windows, since a box left open would be one of them.
        for (QWidget* window : QApplication::topLevelWidgets()) QVERIFY(!qobject_cast<QMessageBox*>(window));
    }

    void enterAndSpaceOnAPushButtonPressIt() {
        auto* init = Find<QPushButton>(*dialog_, "IDC_INIT_MASTER");
        // With the focus on a push button, Enter presses that button, where in an edit field it
        // closes the dialog.
        init->setFocus();
        QTest::keyClick(init, Qt::Key_Return);
        QCOMPARE(library_.CallsTo("InitMaster").size(), size_t{1});
        QVERIFY(dialog_->isVisible());
        auto* add = Find<QPushButton>(*dialog_, "IDC_ADD_NODE");
        add->setFocus();
        QTest::keyClick(add, Qt::Key_Space);
        QCOMPARE(library_.CallsTo("AddNode").size(), size_t{1});
        QVERIFY(dialog_->isVisible());
        // Shift or Ctrl with Enter on a push button neither presses it nor closes the dialog.
        auto* remove = Find<QPushButton>(*dialog_, "IDC_REMOVE_NODE");
        remove->setFocus();
        QTest::keyClick(remove, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClick(remove, Qt::Key_Return, Qt::ControlModifier);
        // The first two buttons answered their keys, so the empty list here is down to the
        // modifier.
        QVERIFY(library_.CallsTo("RemoveNode").empty());
        QVERIFY(dialog_->isVisible());
        QCOMPARE(Shutdowns(), size_t{0});
    }

    void failureShowsAnErrorBoxWithOkOnly() {
        // The largest 16-bit status; the message has to show it as 65535 and not as -1.
        library_.status["InitMaster"] = 65535;
        QString text, title;
        // Starts with an icon the box must not have, so that NoIcon below can only have been read
        // from the box.
        QMessageBox::Icon icon = QMessageBox::Information;
        QList<QAbstractButton*> buttons;
        QWidget* parent = nullptr;
        // Copies what is needed while the box is open. The button pointers are only counted
        // afterwards, never followed.
        WhenMessageBoxShows(this, [&](QMessageBox& box) {
            text = box.text();
            title = box.windowTitle();
            icon = box.icon();
            buttons = box.buttons();
            parent = box.parentWidget();
            box.accept();
        });
        Click(*dialog_, "IDC_INIT_MASTER");
        QCOMPARE(text, QStringLiteral("Initial Error, = 65535"));
        QCOMPARE(title, QStringLiteral("Error"));
        QCOMPARE(icon, QMessageBox::NoIcon);
        QCOMPARE(buttons.size(), 1);
        // The dialog is the box's parent, which ties the box to it and not to the desktop.
        QCOMPARE(parent, dialog_);
        QVERIFY(Find<QPushButton>(*dialog_, "IDC_INIT_MASTER")->isVisible());
        // A failed command leaves the dialog open, so the operator can try again.
        QVERIFY(dialog_->isVisible());
    }
};

QTEST_MAIN(DialogEventsTest)
#include "DialogEventsTest.moc"

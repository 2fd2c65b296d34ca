// What a screen reader is told each control is called: its label without the padding that lines
// captions up, or a name of its own; never a combo box's text.
#include <QAccessible>
#include <QLineEdit>
#include <QTest>

#include "qtui/QtMasterToolDialog.h"
#include "QtTestSupport.h"
#include "doubles/ScriptedLibrary.h"
#include "dialog/base/MasterContext.h"

namespace {

// Returns a marker text when a widget has no interface, so the comparison fails with a readable
// value and no null pointer is used.
QString Spoken(QWidget* w, QAccessible::Text t = QAccessible::Name) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return a != nullptr ? a->text(t) : QStringLiteral("<no interface>");
}

}  // namespace

// Qt Test runs init and cleanup around every data row, so each row gets a new dialog, while
// library_ and context_ last for the whole run.
class AccessibleNamesTest : public QObject {
    Q_OBJECT

    ScriptedLibrary library_;
    MasterContext context_;
    QtMasterToolDialog* dialog_ = nullptr;

private Q_SLOTS:
    void init() {
        // Set before the clicks, because adding the node fills the COB-ID list; 201 then becomes
        // the current text that the combo box test relies on.
        library_.rxList = {0x201, 0x301};
        dialog_ = new QtMasterToolDialog(library_, context_);
        dialog_->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog_));
        Click(*dialog_, "IDC_INIT_MASTER");
        Click(*dialog_, "IDC_ADD_NODE");
    }
    void cleanup() { delete dialog_; }

    // Rows marked unlabelled expect a name given to the control itself. The others expect the
    // caption's text.
    void everyControlIsNamed_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        QTest::newRow("slot") << "IDC_SLOT" << "Slot No.";
        QTest::newRow("baud") << "IDC_BAUD" << "Baud Rate";
        QTest::newRow("node") << "IDC_NODE_ID" << "Node ID";
        QTest::newRow("pdo type") << "IDC_PDO_TYPE" << "PDO Type";
        QTest::newRow("list type, unlabelled") << "IDC_LIST_TYPE" << "PDO type listed";
        QTest::newRow("pdo list, unlabelled") << "IDC_PDO_LIST" << "PDO COB-ID";
        QTest::newRow("detail, unlabelled") << "IDC_PDO_INFO" << "PDO detail";
        QTest::newRow("pdo id") << "IDC_PDO_ID" << "PDO ID(h)";
        QTest::newRow("pdo no") << "IDC_PDO_NO" << "PDO No.";
        QTest::newRow("entry") << "IDC_ENTRY" << "Entry";
        QTest::newRow("entry data, padded") << "IDC_ENTRY_DATA" << "Entry Data (h)";
        QTest::newRow("new id") << "IDC_NEW_ID" << "New ID (h)";
        QTest::newRow("tx type") << "IDC_TX_TYPE" << "Transmit Type";
        QTest::newRow("pdo entry, padded") << "IDC_USE_ENTRY" << "PDO Entry";
        // Only the outer padding goes: the two spaces inside this caption are part of the expected
        // name.
        QTest::newRow("event timer") << "IDC_EVENT_TIMER" << "Event  Timer";
        // A caption broken over lines has to be read as one line with a plain space.
        QTest::newRow("multi-line button") << "IDC_INSTALL_PDO" << "Install PDO";
        QTest::newRow("button") << "IDC_SET_TX_TYPE" << "Set Tx Type";
    }

    void everyControlIsNamed() {
        QFETCH(QString, control);
        QFETCH(QString, name);
        // The temporary byte array lives until the end of the full expression, so the pointer into
        // it stays valid during the lookup.
        QCOMPARE(Spoken(Find<QWidget>(*dialog_, control.toLatin1().constData())), name);
    }

    // Keeps one interface pointer throughout and checks that typing changes the value it reports
    // but not the name.
    void aComboBoxKeepsItsNameAndTellsItsTextAsItsValue() {
        auto* list = Find<QComboBox>(*dialog_, "IDC_PDO_LIST");
        QCOMPARE(list->currentText(), QStringLiteral("201"));
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(list);
        QCOMPARE(a->role(), QAccessible::ComboBox);
        QCOMPARE(a->text(QAccessible::Value), QStringLiteral("201"));
        QVERIFY(a->state().editable);
        list->setFocus();
        // Selects the old text so that the keys replace it. The new text "381" names neither item,
        // yet it still has to be reported as the value.
        list->lineEdit()->selectAll();
        QTest::keyClicks(list, QStringLiteral("381"));
        QCOMPARE(a->text(QAccessible::Name), QStringLiteral("PDO COB-ID"));
        QCOMPARE(a->text(QAccessible::Value), QStringLiteral("381"));
        // The drop-down's list and the edit field are its children.
        QCOMPARE(a->childCount(), 2);
        QCOMPARE(a->child(0)->object(), list->view());
        QCOMPARE(a->child(1)->object(), list->lineEdit());
        // Checks the tree in both directions, from the combo box to the edit field and back, as a
        // screen reader may walk either way.
        QCOMPARE(a->indexOfChild(a->child(1)), 1);
        QCOMPARE(a->child(1)->parent()->object(), list);
        QAccessibleActionInterface* actions = a->actionInterface();
        QVERIFY(actions != nullptr);
        actions->doAction(QAccessibleActionInterface::showMenuAction());
        // Retried until it holds, since the popup need not be visible as soon as the action
        // returns.
        QTRY_VERIFY(list->view()->isVisible());
        QVERIFY(a->state().expanded);
        // Closes the popup so that cleanup does not delete the dialog with it open.
        list->hidePopup();
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so its moc output
// has to be included after it.
QTEST_MAIN(AccessibleNamesTest)
#include "AccessibleNamesTest.moc"

// The whole road on the simulated master, through the real libHalbrik, as an operator walks it.
#include <QPushButton>
#include <QTest>

#include "QtTestSupport.h"
#include "dialog/base/MasterContext.h"
#include "master/HalbrikLibrary.h"
#include "qtui/QtMasterToolDialog.h"

// Drives one dialog through a whole session with clicks and key presses and checks the widgets
// along the way. It is a single test function because each step needs the state left by the one
// before. The dialog works on masterContext, which is not local to the test and is also read
// directly to confirm a choice.
class RoadTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initMasterAddNodeBrowseRemoveAddShutdownClose() {
        // Declared before the dialog that is built on it, so it is destroyed after the dialog.
        HalbrikLibrary library;
        QtMasterToolDialog dialog(library, masterContext);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* list = Find<QComboBox>(dialog, "IDC_PDO_LIST");
        auto* detail = Find<QListWidget>(dialog, "IDC_PDO_INFO");

        Click(dialog, "IDC_INIT_MASTER");
        QVERIFY(Find<QPushButton>(dialog, "IDC_SHUTDOWN")->isVisible());
        QVERIFY(Find<QComboBox>(dialog, "IDC_NODE_ID")->isEnabled());

        Click(dialog, "IDC_ADD_NODE");
        // Add Node alone fills the list, chooses its first PDO and shows that PDO's details.
        QCOMPARE(Items(list), QStringList({"201", "301", "401", "501"}));
        QCOMPARE(list->currentIndex(), 0);
        QCOMPARE(Find<QComboBox>(dialog, "IDC_LIST_TYPE")->currentText(), QStringLiteral("RxPDO"));
        QCOMPARE(Find<QComboBox>(dialog, "IDC_PDO_TYPE")->currentText(), QStringLiteral("RxPDO"));
        QCOMPARE(Lines(detail), QStringList({"Transmission Type: 255", "Event Timer: 0", "Mapping Data:",
                                             "Entry 1: 62000108", "Entry 2: 62000208"}));
        QVERIFY(Find<QPushButton>(dialog, "IDC_SET_TX_TYPE")->isEnabled());

        Choose(list, 1);
        // The list shows hexadecimal text: item "301" is stored as the number 0x301.
        QCOMPARE(masterContext.currentCobId, uint16_t{0x301});
        QCOMPARE(Lines(detail), QStringList({"Transmission Type: 255", "Event Timer: 0", "Mapping Data:",
                                             "Entry 1: 64110110", "Entry 2: 64110210", "Entry 3: 64110310",
                                             "Entry 4: 64110410"}));

        Choose(Find<QComboBox>(dialog, "IDC_LIST_TYPE"), 1);
        QCOMPARE(Items(list), QStringList({"181", "281", "381", "481"}));
        // Index 3 is the first entry, after two settings and a heading. value() returns an empty
        // string when the line is absent, so the comparison fails without an out-of-range access.
        QCOMPARE(Lines(detail).value(3), QStringLiteral("Entry 1: 60000108"));

        Click(dialog, "IDC_REMOVE_NODE");
        QVERIFY(!list->isEnabled());
        // Removing the node disables the list but keeps its old items until the next Add Node
        // replaces them.
        QCOMPARE(Items(list), QStringList({"181", "281", "381", "481"}));

        Choose(Find<QComboBox>(dialog, "IDC_NODE_ID"), 2);  // "    3"
        Click(dialog, "IDC_ADD_NODE");
        // The type was left on TxPDO, so adding a node has to set it back to RxPDO.
        QCOMPARE(Find<QComboBox>(dialog, "IDC_LIST_TYPE")->currentText(), QStringLiteral("RxPDO"));
        QCOMPARE(Items(list), QStringList({"203"}));
        QCOMPARE(Lines(detail).value(0), QStringLiteral("Transmission Type: 1"));

        Click(dialog, "IDC_SHUTDOWN");
        QVERIFY(Find<QPushButton>(dialog, "IDC_INIT_MASTER")->isVisible());
        QVERIFY(!Find<QPushButton>(dialog, "IDC_ADD_NODE")->isEnabled());
        QVERIFY(Find<QComboBox>(dialog, "IDC_SLOT")->isEnabled());

        dialog.close();
        QVERIFY(!dialog.isVisible());
    }
};

QTEST_MAIN(RoadTest)
#include "RoadTest.moc"

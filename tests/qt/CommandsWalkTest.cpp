// The PDO commands walked on the real libHalbrik: what the views show after each.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "QtTestSupport.h"
#include "dialog/base/MasterContext.h"
#include "master/HalbrikLibrary.h"
#include "qtui/QtMasterToolDialog.h"

// One long walk in which each step depends on the one before: a TxPDO is installed, found in the
// list, mapped, given a transmission type and a timer, and renamed, with the views checked after
// each. It drives the dialog by its controls alone.
class CommandsWalkTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void installSwitchMapAndSetTransmissionType() {
        // Declared before the dialog, so it is destroyed after it and is still there for any call
        // the dialog makes.
        HalbrikLibrary library;
        QtMasterToolDialog dialog(library, masterContext);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Clears the field first, as keys alone would add to the text already there.
        auto type = [&](const char* name, const char* text) {
            auto* edit = Find<QLineEdit>(dialog, name);
            edit->setFocus();
            edit->clear();
            QTest::keyClicks(edit, QString::fromLatin1(text));
        };
        auto* list = Find<QComboBox>(dialog, "IDC_PDO_LIST");
        auto* detail = Find<QListWidget>(dialog, "IDC_PDO_INFO");
        Click(dialog, "IDC_INIT_MASTER");
        Click(dialog, "IDC_ADD_NODE");
        const QStringList rx = Items(list);

        type("IDC_PDO_ID", "1c1");
        type("IDC_PDO_NO", "5");
        Choose(Find<QComboBox>(dialog, "IDC_PDO_TYPE"), 1);
        Click(dialog, "IDC_INSTALL_PDO");
        QCOMPARE(Items(list), rx);  // a TxPDO does not refresh the RxPDO list

        Choose(Find<QComboBox>(dialog, "IDC_LIST_TYPE"), 1);
        // The ID typed as "1c1" is hexadecimal and is listed in capitals, at index 4 after the
        // node's own four.
        QCOMPARE(Items(list), QStringList({"181", "281", "381", "481", "1C1"}));
        Choose(list, 4);
        // A new PDO has no mapping entries, so its detail is just these three lines.
        QCOMPARE(Lines(detail), QStringList({"Transmission Type: 255", "Event Timer: 0", "Mapping Data:"}));

        type("IDC_ENTRY", "1");
        type("IDC_ENTRY_DATA", "64010510");
        Click(dialog, "IDC_DYNAMIC_PDO");
        QCOMPARE(Lines(detail).value(3), QStringLiteral("Entry 1: 64010510"));

        type("IDC_TX_TYPE", "254");
        Click(dialog, "IDC_SET_TX_TYPE");
        QCOMPARE(Lines(detail).value(0), QStringLiteral("Transmission Type: 254"));

        type("IDC_EVENT_TIMER", "250");
        Click(dialog, "IDC_SET_EVENT_TIMER");
        QCOMPARE(Lines(detail).value(1), QStringLiteral("Event Timer: 250"));

        type("IDC_NEW_ID", "1d1");
        Click(dialog, "IDC_CHANGE_PDO_ID");
        // The renamed PDO keeps its place at the end, and the refreshed list starts again with its
        // first item selected.
        QCOMPARE(Items(list), QStringList({"181", "281", "381", "481", "1D1"}));
        QCOMPARE(list->currentIndex(), 0);
        dialog.close();
    }
};

QTEST_MAIN(CommandsWalkTest)
#include "CommandsWalkTest.moc"

// What only the rendering can get wrong about events: which selections reach the logic, how the
// dialog closes, and how a failure is shown.
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "ControlIds.h"
#include "QtMasterToolDialog.h"
#include "QtTestSupport.h"
#include "doubles/ScriptedLibrary.h"
#include "master_node/MasterContext.h"

class DialogEventsTest : public QObject {
    Q_OBJECT

    ScriptedLibrary library_;
    MasterContext context_;
    QtMasterToolDialog* dialog_ = nullptr;

    size_t Shutdowns() const { return library_.CallsTo("ShutdownMaster").size(); }

private Q_SLOTS:
    void init() {
        library_ = ScriptedLibrary{};
        context_ = MasterContext{};
        dialog_ = new QtMasterToolDialog(library_, context_);
        dialog_->show();
        dialog_->activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(dialog_));
    }
    void cleanup() { delete dialog_; }

    void programmaticSelectionRaisesNoEvent() {
        dialog_->ComboSelect(IDC_SLOT, 5);
        dialog_->ComboSelect(IDC_BAUD, 3);
        QCOMPARE(context_.slot, uint8_t{0});
        QCOMPARE(context_.baudCode, uint8_t{0});
    }

    void operatorSelectionReachesTheContext() {
        Choose(Find<QComboBox>(*dialog_, "IDC_SLOT"), 4);
        Choose(Find<QComboBox>(*dialog_, "IDC_BAUD"), 7);
        QCOMPARE(context_.slot, uint8_t{4});
        QCOMPARE(context_.baudCode, uint8_t{7});
        QCOMPARE(context_.baudFactor, uint16_t{0});
    }

    void typingAndEnterInAComboChangeNoContextFieldAndClose() {
        auto* slot = Find<QComboBox>(*dialog_, "IDC_SLOT");
        slot->setFocus();
        slot->lineEdit()->selectAll();
        QTest::keyClicks(slot, QStringLiteral("5"));
        QCOMPARE(slot->currentIndex(), -1);  // editing leaves no item selected
        QCOMPARE(slot->currentText(), QStringLiteral("5"));
        QTest::keyClick(slot, Qt::Key_Return);
        QCOMPARE(context_.slot, uint8_t{0});
        QCOMPARE(slot->currentIndex(), -1);
        QVERIFY(!dialog_->isVisible());
        QCOMPARE(library_.calls, std::vector<std::string>{"ShutdownMaster(0)"});
    }

    void leavingAComboAfterTypingChangesNothing() {
        auto* baud = Find<QComboBox>(*dialog_, "IDC_BAUD");
        baud->setFocus();
        baud->lineEdit()->selectAll();
        QTest::keyClicks(baud, QStringLiteral("1000 kbps"));
        QTest::keyClick(baud, Qt::Key_Tab);
        QCOMPARE(context_.baudCode, uint8_t{0});
        QCOMPARE(baud->currentText(), QStringLiteral("1000 kbps"));
    }

    void typingOverThePdoTypeLeavesNoTypeForInstall() {
        Click(*dialog_, "IDC_INIT_MASTER");
        Click(*dialog_, "IDC_ADD_NODE");
        auto* type = Find<QComboBox>(*dialog_, "IDC_PDO_TYPE");
        QCOMPARE(type->currentIndex(), 0);
        type->setFocus();
        type->lineEdit()->selectAll();
        QTest::keyClicks(type, QStringLiteral("TxPDO"));
        Click(*dialog_, "IDC_INSTALL_PDO");
        QCOMPARE(library_.CallsTo("InstallPDO"), std::vector<std::string>{"InstallPDO(0,1,0,255,0,1)"});
        QCOMPARE(type->currentText(), QStringLiteral("TxPDO"));
    }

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
        for (int id : {IDC_PDO_NO, IDC_PDO_INFO}) dialog_->Enable(id, true);
        library_.status["ShutdownMaster"] = 4;
        if (how == u"enter-edit") QTest::keyClick(Find<QLineEdit>(*dialog_, "IDC_PDO_NO"), Qt::Key_Return);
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
        QCOMPARE(library_.calls, std::vector<std::string>{"ShutdownMaster(2)"});
        delete dialog_;  // destroying the closed dialog shuts down no second time
        dialog_ = nullptr;
        QCOMPARE(Shutdowns(), size_t{1});
        for (QWidget* window : QApplication::topLevelWidgets()) QVERIFY(!qobject_cast<QMessageBox*>(window));
    }

    void enterAndSpaceOnAPushButtonPressIt() {
        auto* init = Find<QPushButton>(*dialog_, "IDC_INIT_MASTER");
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
        QVERIFY(library_.CallsTo("RemoveNode").empty());
        QVERIFY(dialog_->isVisible());
        QCOMPARE(Shutdowns(), size_t{0});
    }

    void failureShowsAnErrorBoxWithOkOnly() {
        library_.status["InitMaster"] = 65535;
        QString text, title;
        QMessageBox::Icon icon = QMessageBox::Information;
        QList<QAbstractButton*> buttons;
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box != nullptr);
            text = box->text();
            title = box->windowTitle();
            icon = box->icon();
            buttons = box->buttons();
            QCOMPARE(box->parentWidget(), dialog_);
            box->accept();
        });
        Click(*dialog_, "IDC_INIT_MASTER");
        QCOMPARE(text, QStringLiteral("Initial Error, = 65535"));
        QCOMPARE(title, QStringLiteral("Error"));
        QCOMPARE(icon, QMessageBox::NoIcon);
        QCOMPARE(buttons.size(), 1);
        QVERIFY(Find<QPushButton>(*dialog_, "IDC_INIT_MASTER")->isVisible());
        QVERIFY(dialog_->isVisible());
    }
};

QTEST_MAIN(DialogEventsTest)
#include "DialogEventsTest.moc"

// Where the focus goes when a command hides or disables the focused button: to the button shown
// in its place, so that a second Enter does not land in a field and close the dialog.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "qtui/FocusSuccessor.h"
#include "qtui/QtMasterToolDialog.h"
#include "QtTestSupport.h"
#include "doubles/ScriptedLibrary.h"
#include "dialog/base/MasterContext.h"

class FocusAfterCommandTest : public QObject {
    Q_OBJECT

    ScriptedLibrary library_;
    MasterContext context_;
    QtMasterToolDialog* dialog_ = nullptr;

    QString Focused() const { return dialog_->focusWidget() ? dialog_->focusWidget()->objectName() : QString(); }
    void PressFocused(Qt::Key key) { QTest::keyClick(dialog_->focusWidget(), key); }

private Q_SLOTS:
    void init() {
        library_ = ScriptedLibrary{};
        dialog_ = new QtMasterToolDialog(library_, context_);
        dialog_->show();
        dialog_->activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(dialog_));
    }
    void cleanup() { delete dialog_; }

    void keyboardWalkKeepsTheFocusOnTheReplacingButton() {
        QCOMPARE(Focused(), QStringLiteral("IDC_SLOT"));
        Find<QPushButton>(*dialog_, "IDC_INIT_MASTER")->setFocus();
        PressFocused(Qt::Key_Return);
        QCOMPARE(Focused(), QStringLiteral("IDC_SHUTDOWN"));
        PressFocused(Qt::Key_Return);  // presses Shutdown and does not close the dialog
        QCOMPARE(library_.CallsTo("InitMaster").size(), size_t{1});
        QCOMPARE(library_.CallsTo("ShutdownMaster").size(), size_t{1});
        QVERIFY(dialog_->isVisible());
        QCOMPARE(Focused(), QStringLiteral("IDC_INIT_MASTER"));

        PressFocused(Qt::Key_Return);
        Find<QPushButton>(*dialog_, "IDC_ADD_NODE")->setFocus();
        PressFocused(Qt::Key_Space);
        QCOMPARE(Focused(), QStringLiteral("IDC_REMOVE_NODE"));
        PressFocused(Qt::Key_Return);
        QCOMPARE(Focused(), QStringLiteral("IDC_ADD_NODE"));
        PressFocused(Qt::Key_Return);
        Find<QPushButton>(*dialog_, "IDC_SHUTDOWN")->setFocus();
        PressFocused(Qt::Key_Return);  // Shutdown with the node added hides Remove Node too
        QCOMPARE(Focused(), QStringLiteral("IDC_INIT_MASTER"));
        QCOMPARE(library_.CallsTo("AddNode").size(), size_t{2});
        QCOMPARE(library_.CallsTo("RemoveNode").size(), size_t{1});
        QCOMPARE(library_.CallsTo("ShutdownMaster").size(), size_t{2});  // the dialog never closed
        QVERIFY(dialog_->isVisible());
    }

    void aFailedCommandLeavesTheFocusWhereItWas() {
        library_.status["InitMaster"] = 5;
        WhenMessageBoxShows(this, [](QMessageBox& box) { box.close(); });
        Find<QPushButton>(*dialog_, "IDC_INIT_MASTER")->setFocus();
        PressFocused(Qt::Key_Return);
        QCOMPARE(Focused(), QStringLiteral("IDC_INIT_MASTER"));
    }

    // A row of controls in tab order: a, b (disabled), an edit field, c, and d, which shares a's place.
    void successorIsThePushButtonInItsPlaceOrTheNextOne() {
        QWidget window;
        auto button = [&](const char* name, QRect place) {
            auto* b = new QPushButton(QString::fromLatin1(name), &window);
            b->setObjectName(QString::fromLatin1(name));
            b->setGeometry(place);
            return b;
        };
        QPushButton* a = button("a", QRect(0, 0, 40, 20));
        QPushButton* b = button("b", QRect(50, 0, 40, 20));
        auto* edit = new QLineEdit(&window);
        QPushButton* c = button("c", QRect(150, 0, 40, 20));
        QPushButton* d = button("d", QRect(0, 0, 40, 20));
        QWidget::setTabOrder(a, b);
        QWidget::setTabOrder(b, edit);
        QWidget::setTabOrder(edit, c);
        QWidget::setTabOrder(c, d);
        b->setEnabled(false);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        a->hide();
        QCOMPARE(FocusSuccessor(a), d);
        d->setEnabled(false);
        QCOMPARE(FocusSuccessor(a), c);  // past the disabled button and the edit field
        a->show();
        c->hide();
        QCOMPARE(FocusSuccessor(c), a);  // round to the start
        a->setEnabled(false);
        QCOMPARE(FocusSuccessor(c), nullptr);
    }
};

QTEST_MAIN(FocusAfterCommandTest)
#include "FocusAfterCommandTest.moc"

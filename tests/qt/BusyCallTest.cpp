// While a library call holds the dialog's thread: the busy cursor and the pressed button show it,
// the operator's input made meanwhile is dropped, and a close waits for the command to finish.
// The scripted library makes or queues the operator's input from inside its call.
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

#include "QtTestSupport.h"
#include "dialog/base/MasterContext.h"
#include "doubles/ScriptedLibrary.h"
#include "qtui/QtMasterToolDialog.h"

namespace {

// Looks at the topmost override cursor; Qt returns null when none is set.
bool BusyCursorShown() {
    const QCursor* cursor = QApplication::overrideCursor();
    return cursor != nullptr && cursor->shape() == Qt::WaitCursor;
}

// Queues the event, which Qt then owns and deletes, so it is delivered only when the event loop
// next runs. The held buttons are those down after the event: the left one for a press, none for a
// release.
void PostMouse(QWidget* widget, QEvent::Type type, Qt::MouseButtons held) {
    const QPointF at = QRectF(widget->rect()).center();
    QCoreApplication::postEvent(widget, new QMouseEvent(type, at, widget->mapToGlobal(at), Qt::LeftButton, held,
                                                        Qt::NoModifier));
}

// Addressed to the widget itself, so it does not depend on which control has the focus.
void PostKey(QWidget* widget, Qt::Key key) {
    QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
    QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
}

// The operator's input of the kind `how`, made on the dialog.
void MakeInput(QWidget& dialog, const QString& how) {
    // Each kind, if it is let through, leads to a library call: the button removes a PDO, Enter
    // closes the dialog and so shuts the master down, and the wheel selects another COB-ID. A kind
    // that caused no call could not show whether it was dropped.
    auto* remove = Find<QPushButton>(dialog, "IDC_REMOVE_PDO");
    if (how == u"posted click") {
        PostMouse(remove, QEvent::MouseButtonPress, Qt::LeftButton);
        PostMouse(remove, QEvent::MouseButtonRelease, Qt::NoButton);
    } else if (how == u"posted double-click") {
        // Qt reports a double-click as press, release, double-click, release, so the same four
        // events are queued.
        PostMouse(remove, QEvent::MouseButtonPress, Qt::LeftButton);
        PostMouse(remove, QEvent::MouseButtonRelease, Qt::NoButton);
        PostMouse(remove, QEvent::MouseButtonDblClick, Qt::LeftButton);
        PostMouse(remove, QEvent::MouseButtonRelease, Qt::NoButton);
    } else if (how == u"click delivered at once") {
        // Delivered before this line returns, which means inside the library call when the hook
        // makes it; the posted kinds wait in the queue.
        QTest::mouseClick(remove, Qt::LeftButton);
    } else if (how == u"posted Space on the button") {
        PostKey(remove, Qt::Key_Space);
    } else if (how == u"posted Enter in an edit field") {
        PostKey(Find<QLineEdit>(dialog, "IDC_NEW_ID"), Qt::Key_Return);
    } else if (how == u"posted wheel turn on the COB-ID list") {
        auto* list = Find<QComboBox>(dialog, "IDC_PDO_LIST");
        const QPointF at = QRectF(list->rect()).center();
        // An angle of -120 is one notch towards the user, which moves the list from its first item
        // to the second.
        QCoreApplication::postEvent(list, new QWheelEvent(at, list->mapToGlobal(at), QPoint(), QPoint(0, -120),
                                                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false));
    } else {
        // Aborts on an unknown kind, so that a misspelt row cannot pass by making no input at all.
        qFatal("no input %s", qPrintable(how));
    }
}

}  // namespace

// The hooks run inside the scripted library's calls, which is the only moment at which the busy
// state can be seen or disturbed from the dialog's own thread.
class BusyCallTest : public QObject {
    Q_OBJECT

    ScriptedLibrary library_;
    MasterContext context_;
    QtMasterToolDialog* dialog_ = nullptr;

    size_t CallsOf(const char* operation) const { return library_.CallsTo(operation).size(); }

    // Lets the event loop deliver whatever is queued.
    static void Settle() {
        // Several passes, so that events posted while earlier ones are handled are delivered as
        // well.
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }

private Q_SLOTS:
    void init() {
        // The library and context are members that outlive a row, so both are reset before the new
        // dialog is built on them.
        library_ = ScriptedLibrary{};
        library_.rxList = {0x201, 0x301};
        library_.pdos[0x201] = ScriptedPdo{255, 0, {0x62000108}, {}};
        context_ = MasterContext{};
        dialog_ = new QtMasterToolDialog(library_, context_);
        dialog_->show();
        dialog_->activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(dialog_));
        QVERIFY(QApplication::overrideCursor() == nullptr);
        Click(*dialog_, "IDC_INIT_MASTER");
        Click(*dialog_, "IDC_ADD_NODE");
        QCOMPARE(Items(Find<QComboBox>(*dialog_, "IDC_PDO_LIST")), QStringList({"201", "301"}));
        // A disabled button ignores clicks by itself, so the tests below would prove nothing about
        // input made during a call.
        QVERIFY(Find<QPushButton>(*dialog_, "IDC_REMOVE_PDO")->isEnabled());
        QVERIFY(QApplication::overrideCursor() == nullptr);
        // Drops the set-up calls, which lets the tests compare the whole list with what a command
        // does.
        library_.calls.clear();
    }
    void cleanup() {
        // The hooks refer to locals of a test that has ended, so they must be gone before a call
        // could be made while the dialog is destroyed.
        library_.duringCall = nullptr;
        delete dialog_;
        // A test may delete the dialog itself and set this to null; deleting null then does
        // nothing here.
        dialog_ = nullptr;
    }

    // Every call a command makes, by a button or a selection, runs under the busy cursor with the
    // button shown pressed; the shutdown on closing shows nothing.
    void everyCallOfACommandRunsUnderTheBusyCursor() {
        std::vector<std::string> seen;
        library_.duringCall = [&](const std::string& call) {
            const bool busy = BusyCursorShown();
            seen.push_back(call + (busy ? " busy" : " plain"));
            // Matches calls whose text starts with the operation's name. A failed check leaves
            // only this lambda, but the test is still marked as failed.
            if (call.rfind("RemovePDO(", 0) == 0) QVERIFY(Find<QPushButton>(*dialog_, "IDC_REMOVE_PDO")->isDown());
        };
        // Picks 0x301, which is 769, so the removal names 769; the refresh after it goes back to
        // the first item, 513.
        Choose(Find<QComboBox>(*dialog_, "IDC_PDO_LIST"), 1);
        Click(*dialog_, "IDC_REMOVE_PDO");
        QVERIFY(!Find<QPushButton>(*dialog_, "IDC_REMOVE_PDO")->isDown());
        QVERIFY(QApplication::overrideCursor() == nullptr);
        Click(*dialog_, "IDC_SHUTDOWN");
        QVERIFY(QApplication::overrideCursor() == nullptr);
        dialog_->close();
        // The master is shut down twice, by its button and by the close, and only the first runs
        // under the busy cursor.
        QCOMPARE(seen, (std::vector<std::string>{"GetPDOInfo(0,769,1) busy", "RemovePDO(0,1,769,0,1) busy",
                                                 "GetRxPDOIDList(0,1,1) busy", "GetPDOInfo(0,513,1) busy",
                                                 "ShutdownMaster(0) busy", "ShutdownMaster(0) plain"}));
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    void theCursorIsRestoredAfterTheCall_data() {
        QTest::addColumn<int>("status");
        QTest::newRow("success") << 0;
        QTest::newRow("failure") << 11;
    }

    void theCursorIsRestoredAfterTheCall() {
        QFETCH(int, status);
        library_.status["RemovePDO"] = static_cast<uint16_t>(status);
        bool busyDuring = false;
        library_.DuringFirst("RemovePDO", [&] { busyDuring = BusyCursorShown(); });
        // The last two start as true, so they can turn false only if the handler ran and saw
        // neither the cursor nor the pressed button.
        bool boxShown = false, busyUnderBox = true, pressedUnderBox = true;
        // Arranged before the click, because the box opens while the command runs and something
        // has to accept it.
        WhenMessageBoxShows(this, [&](QMessageBox& box) {
            boxShown = true;
            busyUnderBox = QApplication::overrideCursor() != nullptr;
            pressedUnderBox = Find<QPushButton>(*dialog_, "IDC_REMOVE_PDO")->isDown();
            box.accept();
        });
        Click(*dialog_, "IDC_REMOVE_PDO");
        QVERIFY(busyDuring);
        QVERIFY(QApplication::overrideCursor() == nullptr);
        // A box belongs to a failure only: status 0 must show none and status 11 must show one.
        QCOMPARE(boxShown, status != 0);
        if (boxShown) {
            QVERIFY(!busyUnderBox);
            QVERIFY(!pressedUnderBox);
        }
        // Calls after it show and restore the cursor again.
        library_.DuringFirst("RemovePDO", [&] { busyDuring = BusyCursorShown(); });
        // Cleared before the second click, so that a true value can only come from the second
        // call.
        busyDuring = false;
        // Back to success, so the second command shows no box for anyone to accept.
        library_.status["RemovePDO"] = 0;
        Click(*dialog_, "IDC_REMOVE_PDO");
        QVERIFY(busyDuring);
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    void inputMadeDuringACallIsDropped_data() {
        // The values, not the row labels, are what MakeInput compares, so they have to match its
        // texts exactly.
        QTest::addColumn<QString>("how");
        QTest::newRow("posted click") << "posted click";
        QTest::newRow("posted double-click") << "posted double-click";
        QTest::newRow("click delivered at once") << "click delivered at once";
        QTest::newRow("posted Space on the button") << "posted Space on the button";
        QTest::newRow("posted Enter in an edit field") << "posted Enter in an edit field";
        QTest::newRow("posted wheel turn") << "posted wheel turn on the COB-ID list";
    }

    // The same input made after the call has returned does act, so that it is the call that
    // made it drop.
    void inputMadeDuringACallIsDropped() {
        QFETCH(QString, how);
        library_.DuringFirst("RemovePDO", [&] { MakeInput(*dialog_, how); });
        Click(*dialog_, "IDC_REMOVE_PDO");
        // Queued input that had been kept would be delivered only now, so the checks have to wait
        // for it.
        Settle();
        // Remove PDO's own calls and nothing in or after them.
        const std::vector<std::string> command{"RemovePDO(0,1,513,0,1)", "GetRxPDOIDList(0,1,1)", "GetPDOInfo(0,513,1)"};
        QCOMPARE(library_.calls, command);
        // Enter in an edit field would have closed the dialog, and a wheel turn would have moved
        // the list off index 0.
        QVERIFY(dialog_->isVisible());
        QCOMPARE(Find<QComboBox>(*dialog_, "IDC_PDO_LIST")->currentIndex(), 0);

        // The list now holds the command's three calls, so any further call shows that the input
        // acted.
        MakeInput(*dialog_, how);
        Settle();
        QVERIFY2(library_.calls.size() > command.size(), "the input made after the call did nothing");
    }

    // Input has to be accepted again as soon as a command returns, on the same button and by
    // keyboard on another.
    void aClickAfterTheCallRunsItsCommand() {
        library_.rxList = {0x201};
        Click(*dialog_, "IDC_REMOVE_PDO");
        Click(*dialog_, "IDC_REMOVE_PDO");
        QCOMPARE(CallsOf("RemovePDO"), size_t{2});
        auto* change = Find<QPushButton>(*dialog_, "IDC_CHANGE_PDO_ID");
        change->setFocus();
        QTest::keyClick(change, Qt::Key_Space);
        QCOMPARE(CallsOf("ChangePDOID"), size_t{1});
    }

    // The close arrives in two ways: close() asks for it inside the call, and a posted event waits
    // in the queue.
    void aCloseDuringACallClosesAfterTheCommand_data() {
        QTest::addColumn<bool>("posted");
        QTest::newRow("close box delivered at once") << false;
        QTest::newRow("close box queued") << true;
    }

    void aCloseDuringACallClosesAfterTheCommand() {
        QFETCH(bool, posted);
        bool openDuring = false;
        library_.DuringFirst("RemovePDO", [&] {
            if (posted) {
                QCoreApplication::postEvent(dialog_, new QCloseEvent);
            } else {
                dialog_->close();
            }
            // Recorded inside the call, the only time that tells a delayed close from one that has
            // already shut the master down under the command.
            openDuring = dialog_->isVisible() && CallsOf("ShutdownMaster") == 0;
        });
        Click(*dialog_, "IDC_REMOVE_PDO");
        QVERIFY(openDuring);
        // Checked without letting the event loop run first: the delayed close has to be complete
        // when the click returns.
        QVERIFY(!dialog_->isVisible());
        // The command ran to its end, the list refreshed, and then the master was shut down.
        QCOMPARE(library_.calls, (std::vector<std::string>{"RemovePDO(0,1,513,0,1)", "GetRxPDOIDList(0,1,1)",
                                                            "GetPDOInfo(0,513,1)", "ShutdownMaster(0)"}));
        QVERIFY(QApplication::overrideCursor() == nullptr);
        // Gives a leftover close the chance to arrive, and the dialog is then destroyed; neither
        // may shut the master down again.
        Settle();
        delete dialog_;
        dialog_ = nullptr;
        QCOMPARE(CallsOf("ShutdownMaster"), size_t{1});
    }
};

QTEST_MAIN(BusyCallTest)
#include "BusyCallTest.moc"

// The rendered template: what the dialog shows when it opens, where its controls sit, and how
// they are set up.
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "QtTestSupport.h"
#include "dialog/base/MasterContext.h"
#include "doubles/ScriptedLibrary.h"
#include "dialog/pdo/EntryFields.h"
#include "qtui/QtMasterToolDialog.h"

// Opens a new dialog for each test function and reads its widgets back against literal
// expectations, without pressing a button. Qt Test calls init() and cleanup() around each test
// function and each data row, so widgets start fresh, while library_ and context_ live as long as
// the test object and are shared by all tests. Controls are looked up by object name through Find,
// which aborts the run on an unknown name. Geometry is checked in parts: one test pins the font's
// base units, one the rounding of MulDiv, and a table-driven one combines both to turn template
// units into pixels.
class DialogLayoutTest : public QObject {
    Q_OBJECT

    ScriptedLibrary library_;
    MasterContext context_;
    // Has no parent to delete it, so cleanup() must, before the next init() overwrites the
    // pointer.
    QtMasterToolDialog* dialog_ = nullptr;

private Q_SLOTS:
    void init() { dialog_ = new QtMasterToolDialog(library_, context_); }
    void cleanup() { delete dialog_; }

    void opensIdleWithTheFirstItemsShown() {
        QCOMPARE(Find<QComboBox>(*dialog_, "IDC_SLOT")->currentText(), QStringLiteral("0"));
        QCOMPARE(Find<QComboBox>(*dialog_, "IDC_BAUD")->currentText(), QStringLiteral("    10 kbps"));
        QCOMPARE(Find<QComboBox>(*dialog_, "IDC_NODE_ID")->currentText(), QStringLiteral("    1"));
        // An index of -1 means nothing is chosen: both type boxes hold two items but open without
        // a selection, unlike the slot, baud and node boxes.
        QCOMPARE(Find<QComboBox>(*dialog_, "IDC_PDO_TYPE")->currentIndex(), -1);
        QCOMPARE(Find<QComboBox>(*dialog_, "IDC_LIST_TYPE")->currentIndex(), -1);
        QVERIFY(Find<QComboBox>(*dialog_, "IDC_SLOT")->isEnabled());
        QVERIFY(!Find<QComboBox>(*dialog_, "IDC_NODE_ID")->isEnabled());
        // init() does not show the dialog, so isVisible() would be false for every control.
        // isVisibleTo(dialog_) asks whether the control would appear once the dialog is shown.
        QVERIFY(!Find<QPushButton>(*dialog_, "IDC_SHUTDOWN")->isVisibleTo(dialog_));
        QVERIFY(!Find<QPushButton>(*dialog_, "IDC_REMOVE_NODE")->isVisibleTo(dialog_));
        QVERIFY(Find<QPushButton>(*dialog_, "IDC_ADD_NODE")->isVisibleTo(dialog_));
        QVERIFY(!Find<QPushButton>(*dialog_, "IDC_ADD_NODE")->isEnabled());
        for (const char* name : {"IDC_INSTALL_PDO", "IDC_LIST_TYPE", "IDC_PDO_LIST", "IDC_PDO_INFO", "IDC_ENTRY",
                                 "IDC_EVENT_TIMER", "IDC_SET_EVENT_TIMER"})
            QVERIFY2(!Find<QWidget>(*dialog_, name)->isEnabled(), name);
        // Opening the dialog must not call the library. init() does not reset library_, so this
        // also relies on no earlier test having recorded a call.
        QVERIFY(library_.calls.empty());
    }

    void itemListsKeepTheirOrderAndSpacing() {
        QCOMPARE(Items(Find<QComboBox>(*dialog_, "IDC_SLOT")), QStringList({"0", "1", "2", "3", "4", "5", "6", "7"}));
        // Two spaces stand in for each missing digit: four before 10, two before 125, none before
        // 1000.
        QCOMPARE(Items(Find<QComboBox>(*dialog_, "IDC_BAUD")),
                 QStringList({"    10 kbps", "    20 kbps", "    50 kbps", "  125 kbps", "  250 kbps", "  500 kbps",
                              "  800 kbps", "1000 kbps"}));
        const QStringList nodes = Items(Find<QComboBox>(*dialog_, "IDC_NODE_ID"));
        QCOMPARE(nodes.size(), 127);
        // The index is the node number minus one. The samples sit on both sides of each change in
        // width, 9 to 10 and 99 to 100, and at the last node.
        QCOMPARE(nodes[8], QStringLiteral("    9"));
        QCOMPARE(nodes[9], QStringLiteral("  10"));
        QCOMPARE(nodes[98], QStringLiteral("  99"));
        QCOMPARE(nodes[99], QStringLiteral("100"));
        QCOMPARE(nodes[126], QStringLiteral("127"));
        QCOMPARE(Items(Find<QComboBox>(*dialog_, "IDC_PDO_TYPE")), QStringList({"RxPDO", "TxPDO"}));
        QCOMPARE(Items(Find<QComboBox>(*dialog_, "IDC_LIST_TYPE")), QStringList({"RxPDO", "TxPDO"}));
        QCOMPARE(Find<QComboBox>(*dialog_, "IDC_PDO_LIST")->count(), 0);
    }

    void controlStylesAndLimits() {
        for (QComboBox* combo : dialog_->findChildren<QComboBox*>()) {
            // An editable box accepts typed text; NoInsert keeps Enter from adding that text to
            // the list as a new item.
            QVERIFY(combo->isEditable());
            QCOMPARE(combo->insertPolicy(), QComboBox::NoInsert);
        }
        for (QPushButton* button : dialog_->findChildren<QPushButton*>()) {
            // In a QDialog an autoDefault button can become the one that Enter presses, so both
            // flags have to be off on every button.
            QVERIFY(!button->isDefault());
            QVERIFY(!button->autoDefault());
        }
        const QList<QPair<const char*, int>> limits{{"IDC_PDO_ID", 3},     {"IDC_PDO_NO", 3}, {"IDC_ENTRY", 2},
                                                    {"IDC_ENTRY_DATA", 8}, {"IDC_NEW_ID", 3}, {"IDC_TX_TYPE", 3},
                                                    {"IDC_USE_ENTRY", 2},  {"IDC_EVENT_TIMER", 5}};
        for (const auto& [name, limit] : limits) {
            auto* edit = Find<QLineEdit>(*dialog_, name);
            QCOMPARE(edit->maxLength(), limit);
            // alignment() carries vertical flags too, so it is masked to its horizontal part
            // before the comparison.
            QCOMPARE(edit->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        }
        QCOMPARE(Find<QPushButton>(*dialog_, "IDC_INSTALL_PDO")->text(), QStringLiteral("Install PDO"));
        QCOMPARE(Find<QPushButton>(*dialog_, "IDC_SET_ENTRY_NO")->text(), QStringLiteral("Set Entry No."));
    }

    void windowIsTheFixedSizeOrvandelDialog() {
        QCOMPARE(dialog_->windowTitle(), QStringLiteral("Orvandel"));
        // Equal minimum and maximum sizes are what keep the window from being resized.
        QCOMPARE(dialog_->minimumSize(), dialog_->maximumSize());
        QVERIFY(dialog_->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!dialog_->windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
        const QList<QSize> sizes = dialog_->windowIcon().availableSizes();
        QVERIFY(sizes.contains(QSize(16, 16)));
        QVERIFY(sizes.contains(QSize(32, 32)));
    }

    void substituteFontGivesTheTemplatesBaseUnits() {
        // QFontInfo reports the font really in use, not the one asked for, so this fails on a
        // machine that lacks the family.
        QCOMPARE(QFontInfo(dialog_->font()).family(), QStringLiteral("AR PL UMing TW"));
        QCOMPARE(dialog_->Units().baseX, 6);
        QCOMPARE(dialog_->Units().baseY, 12);
        // The same results as MulDiv(285, 6, 4) and MulDiv(145, 12, 8) in
        // conversionRoundsAsWindowsDoes().
        QCOMPARE(dialog_->size(), QSize(428, 218));
    }

    // Feeds the test function of the same name without _data, which runs once per row. Rectangles
    // are x, y, width and height in dialog units.
    void controlsSitWhereTheTemplateConverts_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("units");
        // The heights in the two combo box rows, 85 here and 44 below, do not enter the check,
        // which takes a closed box's height from its font.
        QTest::newRow("slot") << "IDC_SLOT" << QRect(47, 6, 63, 85);
        QTest::newRow("pdo list") << "IDC_PDO_LIST" << QRect(64, 60, 47, 44);
        QTest::newRow("pdo info") << "IDC_PDO_INFO" << QRect(7, 75, 104, 63);
        QTest::newRow("pdo id") << "IDC_PDO_ID" << QRect(214, 10, 32, 13);
        QTest::newRow("install") << "IDC_INSTALL_PDO" << QRect(249, 9, 28, 44);
        QTest::newRow("event timer") << "IDC_SET_EVENT_TIMER" << QRect(224, 123, 54, 14);
        // Shutdown is hidden when the dialog opens, yet must already have its place.
        QTest::newRow("shutdown shares init's place") << "IDC_SHUTDOWN" << QRect(116, 21, 53, 14);
    }

    void controlsSitWhereTheTemplateConverts() {
        QFETCH(QString, name);
        QFETCH(QRect, units);
        const DialogUnits& u = dialog_->Units();
        QWidget* control = Find<QWidget>(*dialog_, name.toLatin1().constData());
        // A horizontal unit is a quarter of baseX, a vertical one an eighth of baseY. With base
        // units 6 and 12 the slot box has x = 47 * 6 / 4 = 70.5, rounded to 71, and y = 6 * 12 / 8
        // = 9.
        QCOMPARE(control->pos(), QPoint(MulDiv(units.x(), u.baseX, 4), MulDiv(units.y(), u.baseY, 8)));
        QCOMPARE(control->width(), MulDiv(units.width(), u.baseX, 4));
        // A combo box's template height is its open drop-down's; closed it is one line high.
        const int height = qobject_cast<QComboBox*>(control) ? control->fontMetrics().height() + 8
                                                              : MulDiv(units.height(), u.baseY, 8);
        QCOMPARE(control->height(), height);
    }

    // Halves go away from zero. Plain integer division would give 427 for the first case, and
    // rounding halves upward would give -4 for the last.
    void conversionRoundsAsWindowsDoes() {
        QCOMPARE(MulDiv(285, 6, 4), 428);  // 427.5
        QCOMPARE(MulDiv(145, 12, 8), 218);  // 217.5
        QCOMPARE(MulDiv(13, 12, 8), 20);    // 19.5
        QCOMPARE(MulDiv(47, 6, 4), 71);     // 70.5
        QCOMPARE(MulDiv(-3, 6, 4), -5);     // -4.5, away from zero
    }

    void labelsNameTheirFields() {
        const QList<QPair<QString, const char*>> pairs{
            {"Slot No.", "IDC_SLOT"},     {"PDO ID(h)", "IDC_PDO_ID"},       {"  Entry Data (h)", "IDC_ENTRY_DATA"},
            {"Transmit Type", "IDC_TX_TYPE"}, {" PDO Entry", "IDC_USE_ENTRY"}, {"Event  Timer", "IDC_EVENT_TIMER"}};
        for (const auto& [text, name] : pairs) {
            QLabel* found = nullptr;
            // Texts are compared exactly, padding and double spaces included. If two labels had
            // the same text, the last one found would be checked.
            for (QLabel* label : dialog_->findChildren<QLabel*>())
                if (label->text() == text) found = label;
            QVERIFY2(found != nullptr, qPrintable(text));
            QCOMPARE(found->buddy(), Find<QWidget>(*dialog_, name));
        }
    }

    void rangeMessagesNameTheFieldsAsTheirLabelsDo() {
        for (const EntryField& field : kEntryFields) {
            QWidget* control = dialog_->Control(field.id);
            QLabel* found = nullptr;
            for (QLabel* label : dialog_->findChildren<QLabel*>())
                if (label->buddy() == control) found = label;
            QVERIFY2(found != nullptr, qPrintable(control->objectName()));
            // trimmed() drops only the outer padding, so spaces inside a label have to match
            // FieldLabel as well.
            QCOMPARE(found->text().trimmed(), QString::fromLatin1(FieldLabel(field.id)));
        }
    }

    void tabOrderFollowsTheTemplate() {
        const QStringList expected{"IDC_SLOT",       "IDC_BAUD",        "IDC_NODE_ID",     "IDC_INIT_MASTER",
                                   "IDC_SHUTDOWN",   "IDC_ADD_NODE",    "IDC_REMOVE_NODE", "IDC_PDO_ID",
                                   "IDC_PDO_NO",     "IDC_PDO_TYPE",    "IDC_INSTALL_PDO", "IDC_LIST_TYPE",
                                   "IDC_PDO_LIST",   "IDC_PDO_INFO",    "IDC_ENTRY",       "IDC_ENTRY_DATA",
                                   "IDC_NEW_ID",     "IDC_TX_TYPE",     "IDC_USE_ENTRY",   "IDC_EVENT_TIMER",
                                   "IDC_REMOVE_PDO", "IDC_DYNAMIC_PDO", "IDC_CHANGE_PDO_ID", "IDC_SET_TX_TYPE",
                                   "IDC_SET_ENTRY_NO", "IDC_SET_EVENT_TIMER"};
        QStringList chain;
        QWidget* w = Find<QWidget>(*dialog_, "IDC_SLOT");
        // The focus chain is a ring that also holds hidden and disabled widgets, which is why
        // Shutdown and Remove Node are expected in it. Widgets without an IDC_ name are passed
        // over. The body runs before the test because the walk starts on the very control that
        // ends it.
        do {
            if (w->objectName().startsWith(QStringLiteral("IDC_")) && !chain.contains(w->objectName()))
                chain.append(w->objectName());
            w = w->nextInFocusChain();
        } while (w != Find<QWidget>(*dialog_, "IDC_SLOT") && w != dialog_);
        QCOMPARE(chain, expected);
    }
};

QTEST_MAIN(DialogLayoutTest)
#include "DialogLayoutTest.moc"

// The main dialog rendered with Qt Widgets: builds its controls from the template, carries out the
// logic's control operations, and turns the operator's actions into the logic's events. While a
// library call runs it shows the busy cursor, and drops the operator's input made meanwhile.
#pragma once

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QPushButton>

#include "CallInputFilter.h"
#include "DialogUnits.h"
#include "dialog/CMasterToolDlg.h"
#include "dialog/base/ICallSignal.h"
#include "dialog/base/IControls.h"
#include "dialog/base/SignallingLibrary.h"

class DialogTemplate;
class QComboBox;
class QLineEdit;
class QListWidget;

class QtMasterToolDialog : public QDialog, public IControls, public ICallSignal {
public:
    QtMasterToolDialog(IMasterLibrary& library, MasterContext& context, QWidget* parent = nullptr);
    ~QtMasterToolDialog() override;

    // The control with this ID, or null.
    QWidget* Control(int id) const { return controls_.value(id); }
    const DialogUnits& Units() const { return units_; }

    // Closing by any way ends here: the logic shuts the master down once. A close asked for
    // while a command runs waits until the command has finished.
    void done(int result) override;

    void CallBegins() override;
    void CallEnds() override;

    void Enable(int id, bool enabled) override;
    void Show(int id, bool visible) override;
    void ComboSelect(int id, int index) override;
    void ComboSelectTyped(int id, int index) override;
    int ComboSelected(int id) const override;
    int ComboCount(int id) const override;
    std::string ComboItemText(int id, int index) const override;
    void ComboAppend(int id, const std::string& text) override;
    void ComboClear(int id) override;
    void ListAppend(int id, const std::string& line) override;
    void ListClear(int id) override;
    std::string EditText(int id) const override;
    void EditLimit(int id, int characters) override;
    void MessageBox(const std::string& text, const std::string& caption) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Build(const DialogTemplate& dialogTemplate);
    // Runs a push button's command; if it hid or disabled the focused control, moves the focus on.
    void Command(int id);
    // Hands an operator's event to the logic; a close asked for meanwhile follows it.
    template <typename Handler>
    void RunLogic(Handler handler);
    QComboBox* Combo(int id) const;
    QLineEdit* Edit(int id) const;
    QListWidget* List(int id) const;

    SignallingLibrary library_;  // before logic_, which calls through it
    CMasterToolDlg logic_;
    DialogUnits units_;
    QHash<int, QWidget*> controls_;
    CallInputFilter inputFilter_;
    QPointer<QPushButton> commandButton_;  // shown pressed while its command runs
    bool destroyed_ = false;
    int handlerDepth_ = 0;     // operator events being handled by the logic
    int callDepth_ = 0;        // library calls under way
    bool showingBusy_ = false;  // the busy cursor is up and input is being dropped
    bool closePending_ = false;
    int pendingResult_ = 0;
    bool ownComboChange_ = false;  // the logic is changing a combo box: Qt's signals are not the operator's
};

// Input that the window system holds while a library call runs, as an X server does: another
// client of the display sends the dialog's window a click or a close from inside the call, and
// Qt reads it only when the call has returned. Runs on the xcb platform under Xvfb.
#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "QtTestSupport.h"
#include "dialog/base/MasterContext.h"
#include "doubles/ScriptedLibrary.h"
#include "qtui/QtMasterToolDialog.h"

namespace {

// A second client of the display, which sends events to the dialog's window.
class OtherClient {
public:
    OtherClient() : connection_(xcb_connect(nullptr, nullptr)) {}
    ~OtherClient() { xcb_disconnect(connection_); }
    OtherClient(const OtherClient&) = delete;
    OtherClient& operator=(const OtherClient&) = delete;

    bool Connected() const { return xcb_connection_has_error(connection_) == 0; }

    // A left click at `at` in `window`'s coordinates.
    void Click(QWidget& window, QPoint at) {
        const QPoint global = window.mapToGlobal(at);
        for (const uint8_t type : {uint8_t{XCB_BUTTON_PRESS}, uint8_t{XCB_BUTTON_RELEASE}}) {
            xcb_button_press_event_t event;
            std::memset(&event, 0, sizeof event);
            event.response_type = type;
            event.detail = 1;
            // Clicks a second apart, so that none makes a double-click with the one before.
            clock_ += 1000;
            event.time = clock_;
            event.root = Root();
            event.event = static_cast<xcb_window_t>(window.winId());
            event.root_x = static_cast<int16_t>(global.x());
            event.root_y = static_cast<int16_t>(global.y());
            event.event_x = static_cast<int16_t>(at.x());
            event.event_y = static_cast<int16_t>(at.y());
            event.state = type == XCB_BUTTON_RELEASE ? XCB_BUTTON_MASK_1 : 0;
            event.same_screen = 1;
            Send(event.event, type == XCB_BUTTON_PRESS ? XCB_EVENT_MASK_BUTTON_PRESS : XCB_EVENT_MASK_BUTTON_RELEASE,
                 &event);
        }
        RoundTrip();
    }

    // The close box, as the window manager asks for it.
    void Close(QWidget& window) {
        xcb_client_message_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = static_cast<xcb_window_t>(window.winId());
        event.type = Atom("WM_PROTOCOLS");
        event.data.data32[0] = Atom("WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
        Send(event.window, XCB_EVENT_MASK_NO_EVENT, &event);
        RoundTrip();
    }

private:
    xcb_window_t Root() const { return xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root; }

    xcb_atom_t Atom(const char* name) {
        const auto cookie = xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name);
        const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(connection_, cookie, nullptr), &std::free);
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    template <typename Event>
    void Send(xcb_window_t window, uint32_t mask, const Event* event) {
        static_assert(sizeof(Event) == 32);
        xcb_send_event(connection_, 0, window, mask, reinterpret_cast<const char*>(event));
    }

    // Once the server has answered, it has passed the events on to the dialog's connection.
    void RoundTrip() { std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr)); }

    xcb_connection_t* connection_;
    xcb_timestamp_t clock_ = 1000;
};

}  // namespace

class WindowSystemInputTest : public QObject {
    Q_OBJECT

    ScriptedLibrary library_;
    MasterContext context_;
    QtMasterToolDialog* dialog_ = nullptr;
    std::unique_ptr<OtherClient> other_;

    size_t CallsOf(const char* operation) const { return library_.CallsTo(operation).size(); }
    QPoint RemovePdoButton() const {
        auto* button = Find<QPushButton>(*dialog_, "IDC_REMOVE_PDO");
        return button->mapTo(dialog_, button->rect().center());
    }

    // Gives Qt time to read and deliver what the window system sent.
    static void Settle() {
        for (int i = 0; i < 5; ++i) QTest::qWait(10);
    }

private Q_SLOTS:
    void initTestCase() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        other_ = std::make_unique<OtherClient>();
        QVERIFY(other_->Connected());
    }
    void cleanupTestCase() { other_.reset(); }

    void init() {
        library_ = ScriptedLibrary{};
        library_.rxList = {0x201, 0x301};
        context_ = MasterContext{};
        dialog_ = new QtMasterToolDialog(library_, context_);
        dialog_->show();
        dialog_->activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(dialog_));
        Click(*dialog_, "IDC_INIT_MASTER");
        Click(*dialog_, "IDC_ADD_NODE");
        QVERIFY(Find<QPushButton>(*dialog_, "IDC_REMOVE_PDO")->isEnabled());
        library_.calls.clear();
        // A click through the window system runs its command.
        other_->Click(*dialog_, RemovePdoButton());
        Settle();
        QCOMPARE(CallsOf("RemovePDO"), size_t{1});
        library_.calls.clear();
    }
    void cleanup() {
        library_.duringCall = nullptr;
        delete dialog_;
        dialog_ = nullptr;
    }

    void aClickHeldDuringTheCallIsDroppedAndOneAfterItRuns() {
        library_.DuringFirst("RemovePDO", [this] { other_->Click(*dialog_, RemovePdoButton()); });
        other_->Click(*dialog_, RemovePdoButton());
        Settle();
        QCOMPARE(CallsOf("RemovePDO"), size_t{1});
        other_->Click(*dialog_, RemovePdoButton());
        Settle();
        QCOMPARE(CallsOf("RemovePDO"), size_t{2});
    }

    void aCloseHeldDuringTheCallClosesAfterTheCommand() {
        library_.DuringFirst("RemovePDO", [this] { other_->Close(*dialog_); });
        other_->Click(*dialog_, RemovePdoButton());
        Settle();
        QVERIFY(!dialog_->isVisible());
        QCOMPARE(library_.calls, (std::vector<std::string>{"RemovePDO(0,1,513,0,1)", "GetRxPDOIDList(0,1,1)",
                                                            "GetPDOInfo(0,513,1)", "ShutdownMaster(0)"}));
        delete dialog_;
        dialog_ = nullptr;
        QCOMPARE(CallsOf("ShutdownMaster"), size_t{1});
    }
};

QTEST_MAIN(WindowSystemInputTest)
#include "WindowSystemInputTest.moc"

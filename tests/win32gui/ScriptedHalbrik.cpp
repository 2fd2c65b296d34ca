// A Halbrik.dll for driving the program: it appends every call with its arguments to calls.txt
// beside itself and returns the status that statuses.txt there gives the operation (0 when none).
// It also writes to window.txt what only the program's own thread can see of its dialog: the icons
// it holds and whether the wait cursor is up during the call. A line "TypeDuring <operation>" in
// statuses.txt has that operation queue a click and a key for the Transmit Type field, as an
// operator's made while the call blocks; "CloseDuring <operation>" queues the close box's command.
// statuses.txt is read on every call, so the driver can change the script between steps. Its
// lists and details are made from the COB-ID, so the driver knows what the dialog must show.
#include <Halbrik.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

HMODULE self = nullptr;

std::string Beside(const char* name) {
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(self, path, MAX_PATH);
    std::string folder(path, length);
    return folder.substr(0, folder.find_last_of("\\/") + 1) + name;
}

BOOL CALLBACK FindDialog(HWND window, LPARAM found) {
    wchar_t kind[16] = {};
    GetClassNameW(window, kind, 16);
    if (lstrcmpW(kind, L"#32770") != 0) return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

HWND Dialog() {
    HWND dialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindDialog, reinterpret_cast<LPARAM>(&dialog));
    return dialog;
}

void TypeMeanwhile() {
    HWND field = GetDlgItem(Dialog(), 1017);  // IDC_TX_TYPE
    PostMessageW(field, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    PostMessageW(field, WM_LBUTTONUP, 0, 0);
    PostMessageW(field, WM_CHAR, '7', 1);
}

void Observe() {
    HWND dialog = Dialog();
    if (dialog == nullptr) return;
    const auto has = [dialog](UINT message, WPARAM which) { return SendMessageW(dialog, message, which, 0) != 0; };
    if (FILE* out = std::fopen(Beside("window.txt").c_str(), "w")) {
        std::fprintf(out, "icons %d %d %d wait %d\n", has(WM_GETICON, ICON_BIG), has(WM_GETICON, ICON_SMALL),
                     has(WM_QUERYDRAGICON, 0), GetCursor() == LoadCursorA(nullptr, IDC_WAIT));
        std::fclose(out);
    }
}

template <typename... Args>
uint16_t Call(const char* operation, const char* format, Args... args) {
    char line[256];
    const int n = std::snprintf(line, sizeof line, "%s(", operation);
    std::snprintf(line + n, sizeof line - static_cast<size_t>(n), format, args...);
    if (FILE* log = std::fopen(Beside("calls.txt").c_str(), "a")) {
        std::fprintf(log, "%s)\n", line);
        std::fclose(log);
    }
    Observe();
    unsigned status = 0;
    if (FILE* script = std::fopen(Beside("statuses.txt").c_str(), "r")) {
        char name[64];
        char word[64];
        while (std::fscanf(script, "%63s %63s", name, word) == 2) {
            if (std::strcmp(name, "TypeDuring") == 0 && std::strcmp(word, operation) == 0) TypeMeanwhile();
            if (std::strcmp(name, "CloseDuring") == 0 && std::strcmp(word, operation) == 0)
                PostMessageW(Dialog(), WM_SYSCOMMAND, SC_CLOSE, 0);
            if (std::strcmp(name, operation) == 0) status = static_cast<unsigned>(std::strtoul(word, nullptr, 10));
        }
        std::fclose(script);
    }
    return static_cast<uint16_t>(status);
}

constexpr uint16_t kRx[] = {0x201, 0x301};
constexpr uint16_t kTx[] = {0x181, 0x281, 0x381};

template <size_t N>
void Fill(const uint16_t (&list)[N], uint8_t* count, uint16_t* cobIds) {
    if (count != nullptr) *count = static_cast<uint8_t>(N);
    if (cobIds != nullptr) std::memcpy(cobIds, list, sizeof list);
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) self = module;
    return TRUE;
}

uint16_t HALBRIK_CALL InitMaster(uint8_t slot, uint8_t mode, uint8_t baudCode, uint8_t flag) {
    return Call("InitMaster", "%u,%u,%u,%u", slot, mode, baudCode, flag);
}
uint16_t HALBRIK_CALL ShutdownMaster(uint8_t slot) { return Call("ShutdownMaster", "%u", slot); }
uint16_t HALBRIK_CALL AddNode(uint8_t slot, uint8_t node, uint8_t nodeMode, uint16_t baudFactor, uint16_t sdoTimeoutMs,
                           uint8_t flag) {
    return Call("AddNode", "%u,%u,%u,%u,%u,%u", slot, node, nodeMode, baudFactor, sdoTimeoutMs, flag);
}
uint16_t HALBRIK_CALL RemoveNode(uint8_t slot, uint8_t node, uint8_t flag) {
    return Call("RemoveNode", "%u,%u,%u", slot, node, flag);
}
uint16_t HALBRIK_CALL InstallPDO(uint8_t slot, uint8_t node, uint32_t cobId, uint8_t type, uint32_t pdoNumber,
                              uint8_t flag) {
    return Call("InstallPDO", "%u,%u,%X,%u,%u,%u", slot, node, cobId, type, pdoNumber, flag);
}
uint16_t HALBRIK_CALL RemovePDO(uint8_t slot, uint8_t node, uint16_t cobId, uint8_t entry, uint8_t flag) {
    return Call("RemovePDO", "%u,%u,%X,%u,%u", slot, node, cobId, entry, flag);
}
uint16_t HALBRIK_CALL DynamicPDO(uint8_t slot, uint8_t node, uint16_t cobId, uint8_t type, uint8_t entry,
                              uint32_t mapping, uint8_t flag) {
    return Call("DynamicPDO", "%u,%u,%X,%u,%u,%X,%u", slot, node, cobId, type, entry, mapping, flag);
}
uint16_t HALBRIK_CALL ChangePDOID(uint8_t slot, uint16_t cobId, uint32_t newCobId, uint8_t flag) {
    return Call("ChangePDOID", "%u,%X,%X,%u", slot, cobId, newCobId, flag);
}
uint16_t HALBRIK_CALL SetPDOTxType(uint8_t slot, uint16_t cobId, uint8_t txType, uint8_t flag) {
    return Call("SetPDOTxType", "%u,%X,%u,%u", slot, cobId, txType, flag);
}
uint16_t HALBRIK_CALL SetPDOUseEntry(uint8_t slot, uint16_t cobId, uint8_t entries, uint8_t flag) {
    return Call("SetPDOUseEntry", "%u,%X,%u,%u", slot, cobId, entries, flag);
}
uint16_t HALBRIK_CALL SetPDOEventTimer(uint8_t slot, uint16_t cobId, uint32_t eventTimer, uint8_t flag) {
    return Call("SetPDOEventTimer", "%u,%X,%u,%u", slot, cobId, eventTimer, flag);
}
uint16_t HALBRIK_CALL GetRxPDOIDList(uint8_t slot, uint8_t node, uint8_t* count, uint16_t* cobIds, uint8_t flag) {
    Fill(kRx, count, cobIds);
    return Call("GetRxPDOIDList", "%u,%u,%u", slot, node, flag);
}
uint16_t HALBRIK_CALL GetTxPDOIDList(uint8_t slot, uint8_t node, uint8_t* count, uint16_t* cobIds, uint8_t flag) {
    Fill(kTx, count, cobIds);
    return Call("GetTxPDOIDList", "%u,%u,%u", slot, node, flag);
}
// Transmission type: the COB-ID's low byte; event timer: the COB-ID; two entries 0xCCCC0108 and
// 0xCCCC0208 with CCCC the COB-ID.
uint16_t HALBRIK_CALL GetPDOInfo(uint8_t slot, uint32_t cobId, uint8_t* pdoType, uint8_t* nodeId, uint8_t* txType,
                              uint16_t* eventTimer, uint8_t* count, uint32_t* mappings, uint8_t flag) {
    if (pdoType != nullptr) *pdoType = (cobId & 0x80) != 0 ? 1 : 0;
    if (nodeId != nullptr) *nodeId = 1;
    if (txType != nullptr) *txType = static_cast<uint8_t>(cobId);
    if (eventTimer != nullptr) *eventTimer = static_cast<uint16_t>(cobId);
    if (count != nullptr) *count = 2;
    if (mappings != nullptr) {
        mappings[0] = cobId << 16 | 0x0108;
        mappings[1] = cobId << 16 | 0x0208;
    }
    return Call("GetPDOInfo", "%u,%X,%u", slot, cobId, flag);
}

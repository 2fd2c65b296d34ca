#include <windows.h>

#include <algorithm>
#include <cwctype>

#include "RunProgram.h"

namespace {

std::wstring Wide(const std::string& text) {
    if (text.empty()) return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

std::wstring Upper(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(c));
    return text;
}

// One argument as CommandLineToArgvW and the CRT read it back: quotes around it, each quote
// escaped, and the backslashes before a quote or the closing quote doubled.
std::wstring Quoted(const std::wstring& arg) {
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"') backslashes = backslashes * 2 + 1;
        quoted.append(backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

// This process's block with the call's variables set or removed, sorted by name as Windows keeps it.
std::wstring EnvironmentBlock(const ProgramCall& call) {
    std::vector<std::wstring> entries;
    if (wchar_t* block = GetEnvironmentStringsW(); block != nullptr) {
        for (const wchar_t* entry = block; *entry != L'\0'; entry += wcslen(entry) + 1) {
            const std::wstring text = entry;
            // "=C:=C:\..." and the like keep the drives' folders: names begin after the first '='.
            const std::wstring name = Upper(text.substr(0, text.find(L'=', 1)));
            const bool replaced =
                std::any_of(call.environment.begin(), call.environment.end(),
                            [&](const auto& variable) { return Upper(Wide(variable.first)) == name; });
            if (!replaced) entries.push_back(text);
        }
        FreeEnvironmentStringsW(block);
    }
    for (const auto& [name, value] : call.environment) {
        if (value) entries.push_back(Wide(name) + L"=" + Wide(*value));
    }
    std::sort(entries.begin(), entries.end(),
              [](const std::wstring& a, const std::wstring& b) { return Upper(a) < Upper(b); });
    std::wstring block;
    for (const std::wstring& entry : entries) block += entry + L'\0';
    return block + L'\0';
}

// A temporary file the child inherits as a standard handle; it goes when the last handle closes.
class CaptureFile {
public:
    CaptureFile() {
        wchar_t folder[MAX_PATH + 1] = {};
        wchar_t name[MAX_PATH + 1] = {};
        if (GetTempPathW(MAX_PATH, folder) == 0 || GetTempFileNameW(folder, L"run", 0, name) == 0) return;
        SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        handle_ =
            CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        &inherited, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    }
    ~CaptureFile() {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    CaptureFile(const CaptureFile&) = delete;
    CaptureFile& operator=(const CaptureFile&) = delete;

    HANDLE Handle() const { return handle_; }
    // At most 16 MiB.
    std::string Text() const {
        std::string text;
        if (handle_ == INVALID_HANDLE_VALUE || SetFilePointer(handle_, 0, nullptr, FILE_BEGIN) != 0) return text;
        char buffer[8192];
        DWORD got = 0;
        while (text.size() < (16u << 20) && ReadFile(handle_, buffer, sizeof buffer, &got, nullptr) && got > 0)
            text.append(buffer, got);
        return text;
    }

private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

// Windows names its files with backslashes; a path from the Linux side of Wine starts with '/'.
std::wstring ProgramPath(const std::string& program) {
    std::wstring path = Wide(program);
    if (!path.empty() && path.front() == L'/') path = L"Z:" + path;
    std::replace(path.begin(), path.end(), L'/', L'\\');
    return path;
}

BOOL WINAPI KeepRunning(DWORD event) { return event == CTRL_C_EVENT; }

bool IsConsole(DWORD which) {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

// Ctrl-C reaches every process attached to the sender's console (Wine sends Ctrl-Break to no
// single process group), so the children share a console of this process's own, on which this
// process lets Ctrl-C pass. Not where this process writes to a console: the user's shell is on it.
bool PrivateConsole() {
    static const bool made = [] {
        if (IsConsole(STD_OUTPUT_HANDLE) || IsConsole(STD_ERROR_HANDLE)) return false;
        const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
        const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
        const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
        FreeConsole();
        if (!AllocConsole()) return false;
        SetStdHandle(STD_INPUT_HANDLE, in);
        SetStdHandle(STD_OUTPUT_HANDLE, out);
        SetStdHandle(STD_ERROR_HANDLE, err);
        return SetConsoleCtrlHandler(KeepRunning, TRUE) != 0;
    }();
    return made;
}

}  // namespace

bool Interruption::Possible() { return PrivateConsole(); }

bool Interruption::Send() {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(10), [this] { return child_ != 0 || ended_; });
    if (child_ == 0 || ended_ || !PrivateConsole()) return false;
    return GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0) != 0;
}

ProgramRun RunProgram(const ProgramCall& call) {
    ProgramRun run;
    CaptureFile out;
    CaptureFile err;
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE input =
        CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING, 0, nullptr);
    if (out.Handle() == INVALID_HANDLE_VALUE || err.Handle() == INVALID_HANDLE_VALUE || input == INVALID_HANDLE_VALUE) {
        if (input != INVALID_HANDLE_VALUE) CloseHandle(input);
        run.err = "no capture files";
        return run;
    }

    const std::wstring program = ProgramPath(call.program);
    std::wstring commandLine = Quoted(program);
    for (const std::string& arg : call.args) commandLine += L" " + Quoted(Wide(arg));
    std::wstring environment = EnvironmentBlock(call);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = out.Handle();
    startup.hStdError = err.Handle();
    PROCESS_INFORMATION process{};
    // Before the child starts, so that it is attached to the console.
    if (call.interruption) PrivateConsole();
    const BOOL created = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                        CREATE_UNICODE_ENVIRONMENT, environment.data(), nullptr, &startup, &process);
    CloseHandle(input);
    if (!created) {
        run.err = "CreateProcessW failed: " + std::to_string(GetLastError());
        return run;
    }
    run.started = true;
    if (call.interruption) call.interruption->Started(process.dwProcessId);

    const auto milliseconds = std::max<long long>(0, call.deadline.count());
    if (WaitForSingleObject(process.hProcess, static_cast<DWORD>(std::min<long long>(milliseconds, INFINITE - 1))) !=
        WAIT_OBJECT_0) {
        run.timedOut = true;
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, 10000);
    }
    if (call.interruption) call.interruption->Ended();
    DWORD code = 0;
    if (!run.timedOut && GetExitCodeProcess(process.hProcess, &code)) run.exitStatus = static_cast<int>(code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    run.out = out.Text();
    run.err = err.Text();
    return run;
}

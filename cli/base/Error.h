// What went wrong, as every reading, plan and command carries it: its kind (which sets the exit
// status, in one place), the step it happened at, the library's status and the device's abort code
// where there are any, and a sentence for people.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace cli {

enum class ErrorKind : uint8_t {
    BadInput,     // the command line, a file, or a library without what the command needs; nothing was sent
    Master,       // the master did not start
    Library,      // a call failed with the library's status (and the device's abort code, if any)
    Device,       // the device answered, but not as asked: another identity, a value read back that differs
    Output,       // the report could not be written
    Failed,       // some of the nodes worked failed; each one's error is in the report
    Interrupted,  // Ctrl-C or SIGTERM
};

struct Error {
    ErrorKind kind = ErrorKind::Library;
    std::string step;                // "read", "write", "identity"; empty where there is none
    std::optional<uint16_t> status;  // the library's
    uint32_t abortCode = 0;          // the device's, 0 where it gave none
    std::string message;             // a sentence, with the status and abort code spelt out

    // A library call's failure: "<what>: HALBRIK_NO_ANSWER (7): ...; the device's abort code ...".
    static Error FromCall(std::string step, uint16_t status, uint32_t abortCode, const std::string& what);
    static Error Plain(ErrorKind kind, std::string step, std::string message) {
        return Error{kind, std::move(step), std::nullopt, 0, std::move(message)};
    }
};

}  // namespace cli

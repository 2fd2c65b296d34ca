// A device file from disk: a regular file of at most 1 MiB, checked by name for a plain message,
// then opened so that what is read is a regular file whatever took the name meanwhile.
#include <filesystem>
#include <system_error>

#include "cli/dcf/DeviceFile.h"
#include "cli/files/Utf8Path.h"
#include "cli/files/RegularFile.h"

namespace cli::dcf {

namespace {

constexpr size_t kMaxFileSize = 1024 * 1024;

FileError Problem(const std::string& path, const std::string& message) { return FileError{path + ": " + message}; }

}  // namespace

std::variant<DeviceFile, FileError> ReadDeviceFile(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::status(PathFromUtf8(path), error);
    if (status.type() == fs::file_type::not_found) return Problem(path, "no such file");
    if (error) return Problem(path, "cannot be read (" + error.message() + ")");
    if (!fs::is_regular_file(status)) return Problem(path, "not a regular file");

    files::FileRead read = files::ReadRegularFile(path, kMaxFileSize);
    switch (read.fault) {
        case files::Fault::None: break;
        case files::Fault::Missing: return Problem(path, "no such file");
        case files::Fault::NotRegular: return Problem(path, "not a regular file");
        case files::Fault::TooLarge: return Problem(path, "larger than 1 MiB");
        case files::Fault::Failed: return Problem(path, "cannot be read (" + read.reason + ")");
    }
    return ParseDeviceFile(read.text, path);
}

}  // namespace cli::dcf

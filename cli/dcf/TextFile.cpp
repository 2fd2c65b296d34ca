// A regular file of at most 1 MiB, checked by name for a plain message, then opened so that what
// is read is a regular file whatever took the name meanwhile.
#include "cli/dcf/TextFile.h"

#include <cstddef>
#include <filesystem>
#include <system_error>
#include <utility>

#include "cli/files/Utf8Path.h"
#include "cli/files/RegularFile.h"

namespace cli::dcf {

namespace {

constexpr size_t kMaxFileSize = 1024 * 1024;

FileText Problem(std::string message) { return FileText{{}, std::move(message)}; }

}  // namespace

FileText ReadTextFile(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::status(PathFromUtf8(path), error);
    if (status.type() == fs::file_type::not_found) return Problem("no such file");
    if (error) return Problem("cannot be read (" + error.message() + ")");
    if (!fs::is_regular_file(status)) return Problem("not a regular file");

    files::FileRead read = files::ReadRegularFile(path, kMaxFileSize);
    switch (read.fault) {
        case files::Fault::None: break;
        case files::Fault::Missing: return Problem("no such file");
        case files::Fault::NotRegular: return Problem("not a regular file");
        case files::Fault::TooLarge: return Problem("larger than 1 MiB");
        case files::Fault::Failed: return Problem("cannot be read (" + read.reason + ")");
    }
    return FileText{std::move(read.text), {}};
}

}  // namespace cli::dcf

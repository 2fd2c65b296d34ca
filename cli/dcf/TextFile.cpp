#include "cli/dcf/TextFile.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

#include "cli/dcf/Utf8Path.h"

namespace cli::dcf {

namespace {

constexpr std::uintmax_t kMaxFileSize = 1024 * 1024;

FileText Problem(std::string message) { return FileText{{}, std::move(message)}; }

}  // namespace

FileText ReadTextFile(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path file = PathFromUtf8(path);
    const fs::file_status status = fs::status(file, error);
    if (status.type() == fs::file_type::not_found) return Problem("no such file");
    if (error) return Problem("cannot be read (" + error.message() + ")");
    if (!fs::is_regular_file(status)) return Problem("not a regular file");
    const std::uintmax_t size = fs::file_size(file, error);
    if (error) return Problem("cannot be read (" + error.message() + ")");
    if (size > kMaxFileSize) return Problem("larger than 1 MiB");

    std::ifstream in(file, std::ios::binary);
    if (!in) return Problem("cannot be opened");
    // One byte past the bound, so that a file that grew since file_size still cannot pass.
    std::string text(kMaxFileSize + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad()) return Problem("cannot be read");
    text.resize(static_cast<size_t>(in.gcount()));
    if (text.size() > kMaxFileSize) return Problem("larger than 1 MiB");
    return FileText{std::move(text), {}};
}

}  // namespace cli::dcf

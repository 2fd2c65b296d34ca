// A device file from disk: a regular file of at most 1 MiB (ReadTextFile), then its text.
#include "cli/dcf/DeviceFile.h"
#include "cli/dcf/TextFile.h"

namespace cli::dcf {

std::variant<DeviceFile, FileError> ReadDeviceFile(const std::string& path) {
    const FileText file = ReadTextFile(path);
    if (!file.problem.empty()) return FileError{path + ": " + file.problem};
    return ParseDeviceFile(file.text, path);
}

}  // namespace cli::dcf

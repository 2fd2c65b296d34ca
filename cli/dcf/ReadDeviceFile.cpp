// A device file from disk: checked to be a regular file of at most 1 MiB before and while reading.
#include "cli/dcf/DeviceFile.h"
#include "cli/dcf/TextFile.h"

namespace cli::dcf {

std::variant<DeviceFile, FileError> ReadDeviceFile(const std::string& path) {
    const FileText file = ReadTextFile(path);
    if (!file.problem.empty()) return FileError{path + ": " + file.problem};
    return ParseDeviceFile(file.text, path);
}

}  // namespace cli::dcf

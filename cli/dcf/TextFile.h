// A text file from disk, read safely: a regular file of at most 1 MiB, opened without waiting and
// checked once open, so that a FIFO, a device, a folder or a file that grows cannot hang or swamp
// the reader.
#pragma once

#include <string>

namespace cli::dcf {

struct FileText {
    std::string text;
    std::string problem;  // empty when the file was read: else "no such file", "larger than 1 MiB", ...
};

// `path` is UTF-8.
FileText ReadTextFile(const std::string& path);

}  // namespace cli::dcf

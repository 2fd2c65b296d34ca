// A text file from disk, read safely: it must be a regular file of at most 1 MiB, checked before
// and while reading, so that a FIFO, a folder or a file that grows cannot hang or swamp the reader.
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

// Where a DCF named in a project file is read from. Names are file names only: nothing in them is
// expanded (no ~, no environment variables) or run.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cli::project {

// C:\dir\file.dcf, C:file.dcf or \\server\share\file.dcf: a name only Windows can open.
bool IsWindowsAbsolute(std::string_view name);

// The last part of a name, after its last `\`, `/` or drive letter.
std::string_view FileNameOf(std::string_view name);

struct DcfLocation {
    std::string path;     // UTF-8, `/` between folders
    bool byFileName = false;  // a Windows path read by its file name in the project's folder
};

// `name` taken relative to `folder` (UTF-8, may be empty for the working folder), `\` read as `/`.
// A Windows absolute name is looked up by its file name in `projectFolder` instead: on Linux
// always, on Windows when it does not exist.
DcfLocation LocateIn(const std::string& folder, std::string_view name, const std::string& projectFolder);

// For a path that does not exist: the one file in its folder whose name is the same but for ASCII
// letter case (IO-MODULE.DCF for io-module.dcf), as Windows, where the project may have been
// written, finds it; none when there is no such file, or more than one. Windows itself needs none.
std::optional<std::string> SameNameInOtherCase(const std::string& path);

}  // namespace cli::project

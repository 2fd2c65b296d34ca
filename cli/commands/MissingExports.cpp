/*
 * Builds one error that names each needed export the library reports missing, in the library's
 * order, so that a command can stop before it starts the master.
 */
#include "cli/commands/MissingExports.h"

#include <algorithm>

namespace cli {

std::optional<Error> MissingExportsError(const ICliLibrary& library, const char* command,
                                         std::span<const std::string_view> needed) {
    std::string names;
    // Missing names outside `needed` are passed over: lacking HalbrikNmt does not fail a check for
    // kValueExports.
    for (const std::string& name : library.MissingExports())
        if (std::find(needed.begin(), needed.end(), name) != needed.end()) names += (names.empty() ? "" : ", ") + name;
    if (names.empty()) return std::nullopt;
    return Error::Plain(ErrorKind::BadInput, "",
                        std::string(command) + " needs exports this master library lacks: " + names +
                            "; nothing was sent (show works with the 14 operations alone)");
}

}  // namespace cli

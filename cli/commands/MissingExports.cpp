#include "cli/commands/MissingExports.h"

namespace cli {

std::optional<Error> MissingExportsError(const ICliLibrary& library, const char* command) {
    const std::vector<std::string> missing = library.MissingExports();
    if (missing.empty()) return std::nullopt;
    std::string names;
    for (const std::string& name : missing) names += (names.empty() ? "" : ", ") + name;
    return Error::Plain(ErrorKind::BadInput, "",
                        std::string(command) + " needs exports this master library lacks: " + names +
                            "; nothing was sent (show works with the 14 operations alone)");
}

}  // namespace cli

#include "cli/commands/MissingExports.h"

namespace cli {

bool HasExports(ICliLibrary& library, IConsole& console, const char* command) {
    const std::vector<std::string> missing = library.MissingExports();
    if (missing.empty()) return true;
    std::string names;
    for (const std::string& name : missing) names += (names.empty() ? "" : ", ") + name;
    console.Err(std::string("orvandel-cli: ") + command + " needs exports this master library lacks: " + names +
                "; nothing was sent (show works with the 14 operations alone)\n");
    return false;
}

}  // namespace cli

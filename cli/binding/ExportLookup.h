// Finds an export of the master library that the program is bound to, by name; null when the
// library lacks it. One file for each system's loader.
#pragma once

namespace cli {

void* FindLibraryExport(const char* name);

}  // namespace cli

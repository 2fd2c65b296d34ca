/*
 * Asks only for the module already loaded in the process, neither loading it nor adding a
 * reference.
 */
#include "cli/binding/ExportLookup.h"

#include <windows.h>

namespace cli {

void* FindLibraryExport(const char* name) {
    const HMODULE library = GetModuleHandleW(L"Halbrik.dll");
    if (library == nullptr) return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(library, name));
}

}  // namespace cli

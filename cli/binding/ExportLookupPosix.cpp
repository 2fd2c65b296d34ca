#include <dlfcn.h>

#include "cli/binding/ExportLookup.h"

namespace cli {

void* FindLibraryExport(const char* name) {
    // The library the loader bound at start, not whatever else happens to define the name.
    static void* const library = dlopen("libHalbrik.so.1", RTLD_NOW | RTLD_NOLOAD);
    return library == nullptr ? nullptr : dlsym(library, name);
}

}  // namespace cli

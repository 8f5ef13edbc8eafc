#pragma once

#include <dlfcn.h>

namespace tally {

// Sets function to the symbol name of a library opened with dlopen; false
// when the library has no such symbol. For the system libraries the program
// opens when first needed rather than links.
template <typename Function>
bool resolveSymbol(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

} // namespace tally

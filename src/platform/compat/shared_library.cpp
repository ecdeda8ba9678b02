/*
 * Opens the first library name that loads and looks functions up in it, turning failures into a
 * text rather than an exception.
 */
#include "platform/compat/shared_library.hpp"

#include <dlfcn.h>

namespace klipso {

SharedLibrary::SharedLibrary(std::initializer_list<const char*> names, const std::string& what,
                             const std::string& package)
    : what_(what) {
    for (const char* name : names)
        if ((handle_ = ::dlopen(name, RTLD_NOW | RTLD_LOCAL))) return;
    // dlerror tells of the latest failure, so after several names the text is about the last one
    // tried.
    const char* error = ::dlerror();
    why_ =
        what + " cannot be loaded (" + (error ? error : "not found") + "; Debian: " + package + ")";
}

void* SharedLibrary::address(const char* name) {
    void* found = handle_ ? ::dlsym(handle_, name) : nullptr;
    if (!found && why_.empty()) why_ = what_ + " has no " + name;
    return found;
}

} // namespace klipso

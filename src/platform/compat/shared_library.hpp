#pragma once
// A shared library the game loads itself when it first needs it (rather than linking it, which
// loads it and everything it needs before the game's first line runs), kept until the game ends.

#include <initializer_list>
#include <string>

namespace klipso {

class SharedLibrary {
public:
    // Loads the first of `names` that loads; `what` names it for the player ("the network library
    // libcurl", with the package that has it in `package`).
    SharedLibrary(std::initializer_list<const char*> names, const std::string& what,
                  const std::string& package);
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Points `call` at the function `name`; false (and `why` says so, unless it said something
    // already) when the library did not load or has no such function.
    template <class Call>
    bool find(const char* name, Call& call) {
        call = reinterpret_cast<Call>(address(name));
        return call != nullptr;
    }
    // Empty while everything asked for was found.
    const std::string& why() const { return why_; }

private:
    void* address(const char* name);
    void* handle_ = nullptr;
    std::string what_;
    std::string why_;
};

} // namespace klipso

// libchafa's entry points, found once in the library the system has.
#include "graph/pc/hosts/terminal/library.hpp"

#include <dlfcn.h>

namespace pc {

const Chafa* LoadChafa(std::string& error)
{
    static Chafa chafa;
    static std::string why;
    static const bool loaded = [] {
        // The library of the version the host was built against; glib comes with it.
        void* lib = dlopen("libchafa.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            const char* e = dlerror();
            why = "cannot load libchafa (" + std::string(e ? e : "libchafa.so.0") + ")";
            return false;
        }
#define PC_CHAFA_FIND(name)                                                \
    chafa.name = reinterpret_cast<decltype(chafa.name)>(dlsym(lib, #name)); \
    if (!chafa.name) {                                                     \
        why = "cannot load libchafa (it has no " #name ")";                \
        return false;                                                      \
    }
        PC_CHAFA_FUNCTIONS(PC_CHAFA_FIND)
#undef PC_CHAFA_FIND
        return true;
    }();
    if (!loaded) error = why;
    return loaded ? &chafa : nullptr;
}

}  // namespace pc

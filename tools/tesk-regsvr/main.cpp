// tesk-regsvr [-u] [LIBRARY]: loads a control library (by default the installed diagram
// control) and calls its register (or, with -u, unregister) function, as an installer's
// registration would. The registration goes to the registry in the installation's state
// folder unless $VISTEL_REGISTRY_DIR names another. Exit code 0 on success.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Folders.h"

namespace {

// The control beside the tool: installed under <prefix>/<libdir>/vistel3/, in a build
// tree under <build>/lib/.
std::string DefaultLibrary(const std::string& exe)
{
    const std::string prefix = vistel::folders::InstallPrefix(exe);
    for (const std::string& candidate : {prefix + TESK_INSTALLED_LIBRARY, prefix + "lib/libTESK.so"})
        if (access(candidate.c_str(), R_OK) == 0) return candidate;
    return {};
}

}  // namespace

int main(int argc, char** argv)
{
    bool unregister = false;
    const char* library = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-u") == 0)
            unregister = true;
        else if (!library)
            library = argv[i];
    }
    const std::string exe = vistel::folders::ExecutablePath();
    std::string fallback;
    if (!library) {
        fallback = DefaultLibrary(exe);
        if (fallback.empty()) {
            std::fprintf(stderr, "usage: tesk-regsvr [-u] [LIBRARY]: no installed control found\n");
            return 2;
        }
        library = fallback.c_str();
    }
    const char* dir = std::getenv("VISTEL_REGISTRY_DIR");
    if (!dir || !*dir) {
        const std::string folder = vistel::folders::StateFolder(exe);
        if (folder.empty()) {
            std::fprintf(stderr, "tesk-regsvr: the state folder cannot be determined\n");
            return 1;
        }
        if (!vistel::folders::CreateFolders(folder)) {
            std::fprintf(stderr, "tesk-regsvr: cannot create %s\n", folder.c_str());
            return 1;
        }
        // The library keeps its own copy of the registry layer: the environment reaches it.
        setenv("VISTEL_REGISTRY_DIR", folder.c_str(), 1);
    }
    // A bare name is looked up with the loader's rules, a path is taken as it stands.
    void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::fprintf(stderr, "tesk-regsvr: cannot load %s: %s\n", library, dlerror());
        return 1;
    }
    const char* symbol = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    using Fn = int (*)();
    auto fn = reinterpret_cast<Fn>(dlsym(handle, symbol));
    if (!fn) {
        std::fprintf(stderr, "tesk-regsvr: %s has no %s\n", library, symbol);
        dlclose(handle);
        return 1;
    }
    const int hr = fn();
    dlclose(handle);
    if (hr != 0) {
        std::fprintf(stderr, "tesk-regsvr: %s failed (0x%08x)\n", symbol, unsigned(hr));
        return 1;
    }
    return 0;
}

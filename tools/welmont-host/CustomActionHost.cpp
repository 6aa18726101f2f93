#include "CustomActionHost.h"

#include "InstallerSession.h"

#include <dlfcn.h>
#include <unistd.h>

namespace welmont_host {

std::optional<unsigned> RunCustomAction(const std::string& library, const std::string& entry,
                                        const std::map<std::string, std::string>& properties,
                                        std::string* error)
{
    void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        if (error != nullptr)
            *error = ::dlerror();
        return std::nullopt;
    }
    using Action = unsigned (*)(vistel::installer::SessionHandle);
    auto action = reinterpret_cast<Action>(::dlsym(handle, entry.c_str()));
    if (action == nullptr) {
        if (error != nullptr)
            *error = "no entry point " + entry + " in " + library;
        return std::nullopt;
    }
    const vistel::installer::SessionHandle session = vistel::installer::OpenSession(properties);
    const unsigned result = action(session);
    vistel::installer::CloseSession(session);
    return result;
}

std::string DefaultLibrary()
{
    char link[4096];
    const ssize_t n = ::readlink("/proc/self/exe", link, sizeof link - 1);
    if (n <= 0)
        return "libWelmont.so";
    std::string path(link, static_cast<std::size_t>(n));
    path.erase(path.rfind('/') + 1);             // installed: the library lies beside the host
    if (::access((path + "libWelmont.so").c_str(), R_OK) == 0)
        return path + "libWelmont.so";
    path.erase(path.size() - 1);
    path.erase(path.rfind('/') + 1);             // a build tree: <build>/bin/ and <build>/lib/
    return path + "lib/libWelmont.so";
}

}  // namespace welmont_host

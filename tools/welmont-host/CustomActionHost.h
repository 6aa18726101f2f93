#pragma once
// Calls a custom action as the installer does: the library is loaded, the entry point looked
// up, a session made with the properties and its handle passed to the entry point.
#include <map>
#include <optional>
#include <string>

namespace welmont_host {

// The custom action's result code, or none when the library or the entry point cannot be
// found (`error` then says why). The library stays loaded until the process ends: toolkits
// in it keep state that does not survive unloading.
std::optional<unsigned> RunCustomAction(const std::string& library, const std::string& entry,
                                        const std::map<std::string, std::string>& properties,
                                        std::string* error = nullptr);

// libWelmont.so beside this program, else in <prefix>/lib/ beside its <prefix>/bin/.
std::string DefaultLibrary();

}  // namespace welmont_host

// welmont_host [--library FILE] [--entry NAME] [PROPERTY=VALUE]...
// Runs a custom action as the installer would and prints its result code. The exit code
// stands for the result: 0 for 0 (success), 2 for 1602 (the user did not accept), 3 for 1603
// (failure), 4 for any other result, 1 when the action could not be called at all.
#include "CustomActionHost.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

int main(int argc, char** argv)
{
    std::string library = welmont_host::DefaultLibrary();
    std::string entry = "ShowDisclaimers";
    std::map<std::string, std::string> properties;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--library" || arg == "--entry") && i + 1 < argc) {
            (arg == "--library" ? library : entry) = argv[++i];
        } else if (const auto eq = arg.find('='); eq != std::string::npos && eq > 0) {
            properties[arg.substr(0, eq)] = arg.substr(eq + 1);
        } else {
            std::fprintf(stderr, "usage: welmont_host [--library FILE] [--entry NAME] [PROPERTY=VALUE]...\n");
            return 1;
        }
    }
    std::string error;
    const auto result = welmont_host::RunCustomAction(library, entry, properties, &error);
    if (!result) {
        std::fprintf(stderr, "welmont_host: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s returned %u\n", entry.c_str(), *result);
    switch (*result) {
    case 0: return 0;
    case 1602: return 2;
    case 1603: return 3;
    default: return 4;
    }
}

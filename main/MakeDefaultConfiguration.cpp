// Build tool: writes the new configuration that ships as DEFAULT.ASI.
#include <cstdio>

#include "OASiKonfiguration.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <file>\n", argv[0]);
        return 2;
    }
    OASiKonfiguration model;
    model.NewConfiguration();
    if (model.WriteConfigurationFile(argv[1]) != OASiKonfiguration::kResultOk) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}

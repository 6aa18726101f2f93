// vistel_langdb <source folder> <database file>: builds the language database at build time.
#include "LangDbBuilder.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <source folder> <database file>\n", argv[0]);
        return 2;
    }
    std::string error;
    if (!vistel::langdb::BuildLanguageDatabase(argv[1], argv[2], &error)) {
        std::fputs(error.c_str(), stderr);
        return 1;
    }
    return 0;
}

// Brisko /TmpFolder | /Install | /Uninstall: sets the shipped bitmaps and manuals aside before
// an upgrade and puts them back afterwards; run by the package's maintainer scripts.
#include "CBriskoApp.h"

#include <string>

int main(int argc, char** argv)
{
    // The installer hands over one argument text; rebuild it from the words.
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            commandLine += ' ';
        commandLine += argv[i];
    }
    CBriskoApp app;
    app.InitInstance(commandLine);
    return app.ExitInstance();
}

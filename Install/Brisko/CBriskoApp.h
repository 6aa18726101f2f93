#pragma once
// The staging tool's application object: one switch on the command line picks a mode, the
// exit code says whether it succeeded (0) or not (255, the -1 of the installer's contract).
#include <string>

class CBriskoApp {
public:
    // Runs the mode that `commandLine` (the whole argument text) names. Any other text
    // selects no mode and counts as success.
    bool InitInstance(const std::string& commandLine);
    int ExitInstance() const;

    int m_bSucceeded = 0;

private:
    int m_exitResult = 0;  // the run-time's own exit result; nothing here sets it
};

#pragma once
// What the monitor link shows to the user goes out through this interface; the main window
// implements it. Calls come from whichever thread runs the command (also workers and the
// diagnosis thread) and must not block: the window queues them to its own thread.
#include <string>

#include "DiagnosisBuffers.h"

namespace asi {

class IAsiToolsHost {
public:
    virtual ~IAsiToolsHost() = default;
    // Panel 0: information lines of the monitor; panel 1: the status answer;
    // panel 2: the diagnosis stream. An empty text clears the panel.
    virtual void SetStatusText(int panel, const std::string& text) = 0;
    virtual void Beep() = 0;
    // The diagnosis reader ended a record set with `result` (0: decoded and handed over);
    // `shown` is the last good set, what a copy of the buffers gives from now on.
    virtual void DiagnosisSetEnded(int result, const DiagnosisBuffers& shown)
    {
        (void)result;
        (void)shown;
    }
};

}  // namespace asi

#pragma once
// The custom action's export, called by the installer with its session handle.
#include "InstallerSession.h"

#define WELMONT_EXPORT extern "C" __attribute__((visibility("default")))

// Shows the terms of use of the edition and language being installed. 0: accepted, or no
// text to show; 1602: not accepted; 1603: "ProductName", "ZR_LANGID" or "OEMID" missing or empty.
WELMONT_EXPORT unsigned ShowDisclaimers(vistel::installer::SessionHandle hInstall);

namespace welmont {

// Whether a window can be shown at all; without one the terms are skipped, as when the
// rich-edit control is missing.
bool CanShowWindows();

}  // namespace welmont

#pragma once
// What the main window lends to the dialogs and to the configuration check: its state, its
// language service and the catalogue.
#include <string>
#include <string_view>

#include "ConfigCheck.h"

class THauptFenster;

// The configuration check's view of the main window: texts, block kinds, catalogue rows and
// the muting switch, all as the window has them at the moment of the check.
class MainWindowCheckHost : public IConfigCheckHost {
public:
    explicit MainWindowCheckHost(const THauptFenster& window) : window_(window) {}

    std::string Text(std::string_view key) const override;
    std::string DeviceKindText(int symbol, const DeviceRecord& record) const override;
    StDeviceData GetDeviceData(int key, int type) const override;
    bool IsMutingEnabled() const override;

private:
    const THauptFenster& window_;
};

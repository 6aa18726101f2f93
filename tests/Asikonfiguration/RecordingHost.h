#pragma once
// A model host that records what the model asks of the windows.
#include <utility>
#include <vector>

#include "ModelHost.h"

struct UserIcon {
    int symbol;
};

class RecordingHost : public IModelHost {
public:
    int indexOffsetSetting = 0;
    bool diagnoseTicked = false;
    std::vector<std::pair<bool, bool>> undoCommands;  // (undo enabled, redo enabled) per call
    std::vector<int> iconLookups;
    UserIcon icon{0};

    int DiagnosisIndexOffsetSetting() const override { return indexOffsetSetting; }
    bool IsDiagnoseTicked() const override { return diagnoseTicked; }
    void EnableUndoCommands(bool canUndo, bool canRedo) override { undoCommands.emplace_back(canUndo, canRedo); }
    const UserIcon* LookUpUserIcon(int symbol) override
    {
        iconLookups.push_back(symbol);
        icon.symbol = symbol;
        return symbol ? &icon : nullptr;
    }
};

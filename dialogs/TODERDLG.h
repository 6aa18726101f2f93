#pragma once
// The dialog of the OR and AND gates: the name, and the blocks connected to the inputs.
#include "TDeviceDlg.h"

class QListWidget;

class TODERDLG : public TDeviceDlg {
    Q_OBJECT
public:
    explicit TODERDLG(QWidget* owner = nullptr);

    QListWidget* LB_DEVICE = nullptr;  // one line per connected input

    void LoadFromRecord() override;
    // The name alone: the gate's other bytes stay as they are.
    void StoreToRecord() override;

protected:
    // The label of input position `position`, or none when the position is not listed.
    virtual const char* InputLabelKey(int position) const;
    // Input positions that are listed, and whether an empty one is listed too.
    virtual int ListedPositions() const { return 6; }
    virtual bool ListsEmptyPositions() const { return false; }
};

extern TODERDLG* ODERDLG;

#pragma once
// The notice shown when a deactivated block comes back and its addresses collide with other
// blocks: which address words of the block are affected, before its dialog opens with them
// cleared. The caller hides it afterwards.
#include <QString>

#include <functional>

class OASiKonfiguration;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QRadioButton;
struct DeviceRecord;

#include <QDialog>

class TConflictDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 9000;
    static constexpr int kShowMs = 2000;
    // Conflict flags as the model reports them.
    static constexpr int kSafeAddress = 0x1;
    static constexpr int kStandardAddress = 0x2;
    static constexpr int kSecondAddress = 0x4;

    explicit TConflictDlg(QWidget* owner = nullptr);

    QFrame* Panel1 = nullptr;
    QLabel* LB_ADR_MESSAGE = nullptr;
    QGroupBox* GB_SAFE_ADR = nullptr;
    QLabel* L_ADRESSE = nullptr;
    QLabel* ST_SAFE_ADR = nullptr;
    QGroupBox* GB_STD_ADR = nullptr;
    QRadioButton* RB_STANDARDSLAVE = nullptr;
    QRadioButton* RB_ASLAVE = nullptr;
    QRadioButton* RB_BSLAVE = nullptr;
    QLabel* ST_STD_ADR = nullptr;
    QLabel* ST_BIT_ADR = nullptr;
    QCheckBox* CB_INVERT = nullptr;
    QGroupBox* GB_STD_ADR2 = nullptr;
    QRadioButton* RB_STANDARDSLAVE2 = nullptr;
    QRadioButton* RB_ASLAVE2 = nullptr;
    QRadioButton* RB_BSLAVE2 = nullptr;
    QLabel* ST_STD_ADR2 = nullptr;
    QLabel* ST_BIT_ADR2 = nullptr;
    QCheckBox* CB_INVERT2 = nullptr;

    // Shows the notice for the block `record` of `configuration`, not modally, and keeps the
    // user-interface thread on it for 2000 ms (user input waits). Returns 2; without
    // configuration, record or flags nothing is shown.
    int ShowConflict(OASiKonfiguration* configuration, const DeviceRecord* record, int conflicts);

    // The pause while the notice is on screen (default: 2000 ms of painting only).
    std::function<void(int ms)> Wait;

    int DesignHeight() const { return designHeight_; }

private:
    QGroupBox* AddressGroup(const char* name, int top, QRadioButton*& standard, QRadioButton*& a, QRadioButton*& b,
                            QLabel*& address, QLabel*& bit, QCheckBox*& invert, const char* suffix);
    static void ShowWord(const std::uint8_t* word, QRadioButton* standard, QRadioButton* a, QRadioButton* b,
                         QLabel* address, QLabel* bit, QCheckBox* invert);

    int designHeight_ = 0;
    int designTopStd_ = 0;
    int designTopStd2_ = 0;
};

// The notice of the run, made by the first call; the main window's ShowConflict and
// HideConflict hooks go to these.
TConflictDlg* ConflictDlg();
void ShowConflictNotice(OASiKonfiguration* configuration, const DeviceRecord& record, int conflicts);
void HideConflictNotice();

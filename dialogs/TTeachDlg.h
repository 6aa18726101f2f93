#pragma once
// Step-by-step teaching of the safe slaves' code tables ("Schrittweiser Teach"). RunTeach
// teaches once; when the monitor reports slaves it could not teach, the dialog repeats
// teach, read and evaluation on a 100 ms state machine until every safe slave is taught
// (the code tables are then written into the monitor) or the user stops or cancels. The
// model's image is backed up for the whole run; only the taught code tables stay.
#include <QString>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "OASiKonfiguration.h"
#include "TOKDialogs.h"
#include "TTeachLED.h"

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QShowEvent;
class QHideEvent;
class QTimer;

class TTeachDlg : public TOKBottomDlg {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 10000;
    static constexpr int kTickMs = 100;
    static constexpr int kBlinkMs = 250;
    static constexpr int kSettleMs = 500;  // before each read and the final write

    // Code-table states.
    enum CodeState : int { kNoSafeSlave = 0, kCodeMissing = 1, kCodeTwice = 3, kCodeOk = 4 };
    // S1/S2 states besides the code-table kinds 0, 3, 4 and 5 (both closed, both open, one open).
    enum SwitchState : int {
        kSwitchesClosed = 0,
        kNoCommunication = 1,
        kDefect = 7,
        kSwitchesOpen = 255,
        kUsedTwice = 8,
    };

    explicit TTeachDlg(QWidget* owner = nullptr);
    ~TTeachDlg() override;

    // 1 when the code tables were taught (OK), 2 when cancelled or failed. The password
    // comes from the password window.
    int RunTeach(OASiKonfiguration* model);

    // The manual code entry: shows the address and the code, true with the edited code on
    // OK. Unset: double-clicks do nothing.
    std::function<bool(int address, std::uint32_t& code)> EditCode;

    virtual void ShowHelp();

    // Handlers.
    void StartStopBtnClick();
    void UpDateTimer();
    void OnProgressTimer();
    void OnLEDTimer();
    void CancelBtnClick();
    void OKBtnClick();
    void HelpBtnClick() { ShowHelp(); }
    void OnDblClick(TTeachLED* led);

    // The evaluation steps of the state machine.
    void ClearSlaveStates(bool all);
    void ParseErrorLines();
    void EvaluateCodeTables();
    void RefreshLEDs();
    void RefreshHints();

    // State, for the evaluation and its tests.
    int State() const { return state_; }
    void SetModel(OASiKonfiguration* model) { model_ = model; }
    int CodeTableState(int address) const { return codeState_.at(address); }
    int SwitchStateOf(int address) const { return switchState_.at(address); }
    void SetCodeTableState(int address, int state) { codeState_.at(address) = state; }
    void SetSwitchState(int address, int state) { switchState_.at(address) = state; }
    void SetErrorLines(std::string lines) { errorLines_ = std::move(lines); }
    const OASiKonfiguration::CodeTableBuffer& TaughtTables() const { return taught_; }

    // Controls, by their component names.
    QLabel* LB_ZUSTAND = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QScrollArea* ScrollBox = nullptr;
    QPushButton* StartStopBtn = nullptr;
    QPushButton* HelpBtn = nullptr;
    QGroupBox* GB_TEACH_LEGEND = nullptr;
    QGroupBox* GB_CODE_LEGEND = nullptr;
    QGroupBox* GB_S12_LEGEND = nullptr;
    QTimer* UpDate = nullptr;
    QTimer* ProgressTimer = nullptr;
    QTimer* LEDTimer = nullptr;
    // Per address 1 to 31 (index 0 unused): code table, S1, S2.
    TTeachLED* CodeLED(int address) const { return ct_.at(address); }
    TTeachLED* S1LED(int address) const { return s1_.at(address); }
    TTeachLED* S2LED(int address) const { return s2_.at(address); }
    // The legend's eight LEDs, code-table legend first.
    const std::array<TTeachLED*, 8>& LegendLEDs() const { return legend_; }

protected:
    void showEvent(QShowEvent* event) override;  // FormShow
    void hideEvent(QHideEvent* event) override;  // FormClose
    // Never while a command runs: closing then stops it, and the dialog closes once it ended.
    bool CanClose(int result) override;

private:
    using Clock = std::chrono::steady_clock;

    // One tick of the state machine.
    void Step();
    void CreateSlaveRow(QWidget* box, int address);
    void CreateLegendLEDs();
    void ShowStateText(const char* key);
    // Runs a worker's start result: the progress timer watches it until done.
    void RunCommand(int started);
    bool CommandRunning() const;
    // True once the settle pause before a read or write has passed.
    bool Settled();
    // The password of the run; after the monitor refused it, asked for again.
    bool HavePassword();
    void ForgetPassword();
    void EndWithFailure(int result);
    void SetS12(int address, LedColour s1, LedColour s2, bool blinking);

    OASiKonfiguration* model_ = nullptr;
    int state_ = 1;
    std::array<int, 32> codeState_{};
    std::array<int, 32> switchState_{};
    OASiKonfiguration::CodeTableBuffer taught_{};
    std::string password_;
    std::string received_;
    std::string errorLines_;
    int result_ = 0;          // of the last command
    bool cancel_ = false;
    bool firstPass_ = false;
    bool readFailed_ = false;  // the last read was not taken over: read again before going on
    bool settling_ = false;
    bool inTick_ = false;
    Clock::time_point settledAt_;
    int lastPosition_ = 0;

    std::array<TTeachLED*, 32> ct_{};
    std::array<TTeachLED*, 32> s1_{};
    std::array<TTeachLED*, 32> s2_{};
    std::array<TTeachLED*, 8> legend_{};
};

// The instance of the run.
extern TTeachDlg* TeachDlg;

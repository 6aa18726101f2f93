#pragma once
// The monitor and bus information dialog: the configuration-wide data that belong to the
// monitor and the AS-i bus rather than to one block (title, output mode, function range,
// the monitor's AS-i output, the address allocation of the bus, the monitor's own
// diagnosis addresses and the two global signals). It edits a private copy of the image
// and writes the fields it owns back on OK only.
//
// The rules of the bus page and of the monitor's own addresses are plain functions over
// that copy (namespace bmdlg), so they are tested without widgets.
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ConfigurationImage.h"
#include "OASiKonfiguration.h"
#include "TOKDialogs.h"

class AddressGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QScrollArea;
class QTabWidget;
class QWidget;
namespace vistel::ui {
class RadioGroup;
}

namespace bmdlg {

// Own-range marks: the monitor holds the address. kOwnWritten: the mark put code 5 into a
// free address (and takes it out again); kOwnKept: the address had a code of its own,
// which the mark leaves alone.
inline constexpr std::uint8_t kOwnNone = 0;
inline constexpr std::uint8_t kOwnKept = 254;
inline constexpr std::uint8_t kOwnWritten = 255;
// Grid code of an address of the monitor's own range.
inline constexpr int kCodeMonitor = 255;
// Codes the bus search reports.
inline constexpr int kDetectedMonitor = 255;

// What the dialog edits besides the controls.
struct BusCopy {
    ConfigurationImage image{};
    std::array<std::uint8_t, 32> own{};            // own-range marks per address
    OASiKonfiguration::AddressUseMap use{};        // bit 0 safe use, bit 1 standard use
    int base = 0;                                  // monitor base address, 0 none
    int count = 0;                                 // 0, 1, 2 or 4

    std::uint8_t& Code(int address) { return image[image::kSlaveTable1 + address]; }
    std::uint8_t Code(int address) const { return image[image::kSlaveTable1 + address]; }
    std::uint8_t Code2(int address) const { return image[image::kSlaveTable2 + address]; }
    bool IsOwn(int address) const { return address >= 0 && address < 32 && own[address] != kOwnNone; }
};

// Both slave tables and the address-use map of the copy from its devices; the copy's
// header carries base and count, so the rebuild leaves the monitor's base alone.
void Rebuild(OASiKonfiguration& model, BusCopy& copy);
// Code 5 into the free addresses of the range base .. base + count - 1 (not past 31).
// `takeFive`: a code 5 already there counts as the mark's own (a range the dialog wrote
// earlier, as stored in the configuration).
void MarkOwnRange(BusCopy& copy, bool takeFive = false);
// Takes the mark's own code 5 out again and clears the marks.
void UnmarkOwnRange(BusCopy& copy);
// Whether the monitor may take the address: as its base (code 0 or 5) or as a further
// address of its range (also a standard slave nobody uses, or one it already holds).
bool IsUsable(const OASiKonfiguration& model, const BusCopy& copy, int address, bool asBase);
// The addresses the base address list offers for `count` addresses (the empty item aside).
std::vector<int> BaseAddresses(const OASiKonfiguration& model, const BusCopy& copy, int count);
// The simulated slaves the buttons allow at a base: bit 0 "&1", bit 1 "&3".
int SimulationChoices(const OASiKonfiguration& model, const BusCopy& copy, int base);
// Count of a simulate button (0 "&0", 1 "&1", 3 "&3") at a base; 0 without base.
int CountOfSimulation(int base, int simulated);
// The button of a count: 2 -> 1, 4 -> 3, else 0.
int SimulationOfCount(int count);

// Merges the codes the bus search found: it adds slaves and never removes one, and takes
// a run of addresses the monitor reports as its own as the new base and count.
void MergeDetected(const OASiKonfiguration& model, BusCopy& copy, const std::uint8_t (&detected)[32]);

// The row of an address on the bus page.
struct GridRow {
    int code = 0;
    bool safe = false;          // "sicher" ticked
    bool standard = false;      // "standard" ticked
    bool enabled = false;
    bool safeEnabled = false;
    bool standardEnabled = false;
    bool keep = false;          // a code the grid does not know: the row stays as it was
};
GridRow RowOf(const BusCopy& copy, int address);
// A user's click on a box of an address: the copy's code afterwards.
void ApplyCheck(BusCopy& copy, int address, bool safeBox, bool ticked);

// The items of a global signal's address list, or (`outputList`) of the AS-i output's.
struct SignalListQuery {
    int kind = 0;               // 0 standard, 2 A, 3 B
    int current = 0;
    bool currentCircuit2 = false;
    bool outputList = false;
    bool outputCircuit2 = false;  // which table's free addresses the output list offers
};
std::vector<std::string> SignalAddressItems(const BusCopy& copy, const SignalListQuery& query);

// The OK check's message: empty when the entries are complete. `titleMissing` and
// `noSlave` tell which page to show.
struct OkCheck {
    bool titleMissing = false;
    bool noSlave = false;
};
OkCheck CheckEntries(const BusCopy& copy, const QString& title);

}  // namespace bmdlg

class TBMDLG : public TOKHelpRightDlg {
    Q_OBJECT
public:
    explicit TBMDLG(QWidget* owner = nullptr);
    ~TBMDLG() override;

    // 1 OK, 2 cancel; 2 at once without a model. `fromDeviceDialog`: opened by a block
    // dialog that lacks address data: the bus page comes first and the output mode stays.
    virtual int Execute(OASiKonfiguration* configuration, bool newConfiguration, bool fromDeviceDialog);

    // --- Controls ---------------------------------------------------------------------
    QTabWidget* PC_INFO = nullptr;
    QWidget* TS_MONITOR = nullptr;
    QWidget* TS_BUS = nullptr;
    QWidget* TS_DIAGNOSE = nullptr;
    // Monitor page
    QGroupBox* BMDLG_GB_TITEL = nullptr;
    QLineEdit* M_TITEL = nullptr;
    QGroupBox* BMDLG_GB_DOWNLOAD_TIME = nullptr;
    QLabel* LB_DOWNLOAD_TIME = nullptr;
    QLabel* LB_CODE = nullptr;
    vistel::ui::RadioGroup* BMDLG_RG_MODUS = nullptr;
    QGroupBox* GB_AUSGANG = nullptr;
    QCheckBox* CB_AUSGANG = nullptr;
    QCheckBox* CB_CONNECTED = nullptr;
    QRadioButton* RB_AKTOR = nullptr;
    QRadioButton* RB_SCIN = nullptr;
    QLabel* L_ACTOR_ADRESSE = nullptr;
    QComboBox* COB_AKTOR_ADRESSE = nullptr;
    QGroupBox* BMDLG_GB_RANGE = nullptr;
    QRadioButton* BMDLG_RB_BASIS = nullptr;
    QRadioButton* BMDLG_RB_ENHANCED = nullptr;
    QCheckBox* CB_VERSION = nullptr;       // hidden: "for monitor version < 2.0"
    // Bus page
    QGroupBox* BMDLG_GB_SLAVES = nullptr;
    QScrollArea* ScrollBox = nullptr;
    QLabel* LB_NOTUSED_SC = nullptr;
    QLabel* LB_NOTUSED_NTC = nullptr;
    QPushButton* SearchBtn = nullptr;
    struct GridLine {
        QLabel* label = nullptr;
        QCheckBox* safe = nullptr;
        QCheckBox* standard = nullptr;
    };
    std::array<GridLine, 32> Grid{};       // index = address 1..31
    // Diagnosis page
    QGroupBox* BMDLG_GB_ASI = nullptr;
    QLabel* BMDLG_LB_BASIS = nullptr;
    QComboBox* BMDLG_COB_ADRESSE = nullptr;
    vistel::ui::RadioGroup* BMDLG_RG_AUSWAHL = nullptr;
    QLabel* BMDLG_LB_SIMULATE = nullptr;
    QRadioButton* RB_SIM_0 = nullptr;
    QRadioButton* RB_SIM_1 = nullptr;
    QRadioButton* RB_SIM_3 = nullptr;
    QGroupBox* BMDLG_GB_GLOBAL = nullptr;
    QTabWidget* PC_GLOBAL = nullptr;
    QWidget* TS_HALT = nullptr;
    QWidget* TS_FEHLER = nullptr;
    QCheckBox* CB_ACK_ACTIVATE = nullptr;
    QGroupBox* BMDLG_GB_HALT = nullptr;
    AddressGroup* HaltGroup = nullptr;     // slave type, address, bit, CB_ACK_INVERT
    QCheckBox* CB_ERR_ACTIVATE = nullptr;
    QGroupBox* BMDLG_GB_ERR = nullptr;
    AddressGroup* ErrorGroup = nullptr;
    QLabel* LB_FLANKE = nullptr;
    QRadioButton* RB_ERR_POSITIV = nullptr;
    QRadioButton* RB_ERR_NEGATIV = nullptr;

    // --- State ------------------------------------------------------------------------
    OASiKonfiguration* Configuration = nullptr;
    bool NewConfiguration = false;
    bool FromDeviceDialog = false;
    bmdlg::BusCopy Copy;
    // The AS-i output: address (0 none), kind (3 actuator, 12 input slave, 0 none) and
    // whether it lies on circuit 2 (not joined to the AS-i input circuit).
    int OutputAddress = 0;
    int OutputKind = 0;
    bool OutputCircuit2 = false;

    // One global-signal page: its word and the controls that edit it.
    struct SignalPage {
        QWidget* page = nullptr;
        QCheckBox* activate = nullptr;
        AddressGroup* group = nullptr;
        AsiAddressWord word{0, 0};
        std::size_t offset = 0;            // of the word in the image
    };
    std::array<SignalPage, 2> Signals{};   // 0 diagnostic halt, 1 error unlock

    // --- Handlers -----------------------------------------------------------------------
    void FormShow();
    void OKBtnClick();
    void BMDLG_RG_MODUSClick();
    void CB_AUSGANGClick();
    void CB_CONNECTEDClick();
    void RB_AKTOR_SCINClick();
    void COB_AKTOR_ADRESSEChange();
    void CB_VERSIONClick();
    void TS_BUSShow();
    void SearchBtnClick();
    void CheckClick(int address, bool safeBox);
    void TS_DIAGNOSEShow();
    void BMDLG_COB_ADRESSEChange();
    void BMDLG_CB_SIMULATEClick();
    void CB_ACTIVATEClick(int page);
    void StorePage(int page);
    // The simulate button from the count, and the base address list.
    void RefreshMonitorAddresses();

protected:
    // Shows the dialog modally; tests replace it to act without a window.
    virtual int ShowDialog() { return ShowModal(); }
    bool CanClose(int result) override;  // retry keeps the dialog open
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMonitorPage();
    void BuildBusPage();
    void BuildDiagnosisPage();
    void FillBaseAddressList();
    void FillOutputAddressList();
    void WriteBack();
    int SelectedSimulation() const;
    void SetSimulation(int simulated);
    void PageChanged(int index);
    void SignalPageChanged(int index);
    // The signal pages' slave-type buttons as the user clicks them.
    void SignalKindClicked(int page);

    bool guard_ = false;          // grid changes by code
    bool active_ = false;         // shown and done loading: notices may appear
    int shownPage_ = -1;
    int shownSignalPage_ = -1;
    // The remembered input-slave output of the model, as it was before the dialog
    // rebuilt its copy's tables.
    ConfigurationImage scratch_{};
    QString loadedTitle_;
    std::string loadedTitleBytes_;
};

// The one instance, created with the other dialogs; it serves the block dialogs' question
// for the bus information too.
extern TBMDLG* BMDLG;
void CreateBusInfoDialog(QWidget* owner = nullptr);
void DestroyBusInfoDialog();

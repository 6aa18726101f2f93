#pragma once
// The dialog of the two-channel safety inputs (types 20, 21, 22, 24, 25 and 30): within one
// catalogue symbol the block switches between the kinds the catalogue offers; the dialog
// edits the start-up test, the local acknowledgement with the address of the acknowledging
// standard slave, the synchronisation, stabilisation and tolerance times, the handling of a
// short single-channel interruption and the dependency of the two inputs.
//
// TSaveTestAckDlg is the smaller form of the same family for types 20 to 22 that no block
// type opens; the configuration printout reads its captions.
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

#include "TSaveDeviceDlg.h"

class AddressGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class TimeField;

// Byte 1 of a two-channel input from its three check boxes; kind 25 stores its dependency
// instead (2 for In-1, 1 for In-2).
int SafetyInputMode(int kind, bool startUpTest, bool localAck, bool ackAlways, bool dependsOnIn1);

class TDeviceSlowDlg : public TSaveDeviceDlg {
    Q_OBJECT
public:
    explicit TDeviceSlowDlg(QWidget* owner = nullptr);

    // --- Controls ---------------------------------------------------------------------
    QLabel* SFGDLG_L_ART = nullptr;         // "Bauart:"
    QComboBox* COB_ART = nullptr;           // the kinds of the catalogue symbol
    QCheckBox* CB_ANLAUFTEST = nullptr;     // "Anlauftest:"
    QWidget* P_SYNCZEIT = nullptr;
    QLabel* L_SYNCZEIT = nullptr;           // "Synchronisationszeit:"
    QCheckBox* CB_SYNCZEIT_UNENDLICH = nullptr;
    QLineEdit* ME_SYNCZEIT = nullptr;
    QLabel* L_SYNC_UNIT = nullptr;
    QLabel* L_PRELLZEIT = nullptr;          // "Stabilzeit (Einschaltfilter):"
    QLineEdit* ME_PRELLZEIT = nullptr;
    QLabel* L_PRELL_UNIT = nullptr;
    QLabel* L_KONTAKT = nullptr;            // "Abhängig:"
    QRadioButton* RB_IN1 = nullptr;
    QRadioButton* RB_IN2 = nullptr;
    QGroupBox* GB_BREAK = nullptr;
    QLabel* L_PRELLINFO = nullptr;          // "Kurzzeitige einkanalige Unterbrechung:"
    QRadioButton* RB_TOL = nullptr;         // switch-off with test request
    QRadioButton* RB_BREAK = nullptr;       // switch-off without test request
    QRadioButton* RB_NOBREAK = nullptr;     // tolerate without switch-off
    QLabel* L_TOLZEIT = nullptr;            // "Toleranzzeit:"
    QLineEdit* ME_TOLZEIT = nullptr;
    QLabel* L_TOL_UNIT = nullptr;
    QGroupBox* GB_VOQ = nullptr;
    QCheckBox* CB_VORORT = nullptr;         // "Vorortquittierung:"
    AddressGroup* AckGroup = nullptr;       // P_SLAVETYP, P_STD_ADRESSE, CB_INVERT
    QCheckBox* CB_ACK_ALWAYS = nullptr;     // "Immer:"
    QGroupBox* GB_PRELLINFO = nullptr;
    QPlainTextEdit* M_PRELLINFO = nullptr;
    QGroupBox* GB_FILTERINFO = nullptr;
    QPlainTextEdit* M_FILTERINFO = nullptr;

    // The catalogue's kinds of a symbol in catalogue order (TDatenDlg::GetTypesOfGroup)
    // and the symbol of a kind (TDatenDlg::GetPrimaryIconIndex). Unset, the kinds are
    // probed through the catalogue rows the dialogs read, and a kind keeps its symbol.
    std::function<QStringList(int nameKey, int group)> TypesOfGroup;
    std::function<int(int nameKey, int type)> PrimaryIconIndex;

    // --- Working state ------------------------------------------------------------------
    int Kind() const { return kind_; }
    int Mode() const { return mode_; }
    int ChosenNameKey() const { return nameKey_; }
    const std::vector<int>& KindList() const { return kindList_; }

    void LoadFromRecord() override;
    void StoreToRecord() override;
    void Validate() override;
    void ShowHelp() override;
    void ShowIcon() override;

    // Form events.
    void COB_ARTChange();
    void CB_Click(QCheckBox* sender);
    void RB_PrellClick();

private:
    // Times as the edits say them, in counts of 5 ms.
    struct Times {
        std::uint32_t sync = 0;
        std::uint32_t stabilisation = 0;
        std::uint32_t tolerance = 0;
    };
    Times ReadTimes() const;
    void KindChanged(bool loading);
    void LocalAckChanged();
    void AckAlwaysRule();
    void InfiniteChanged();
    void ShowSyncTime();
    void Refuse(const QString& text, QLineEdit* focus);
    QString RangeMessage(std::int64_t lower, std::int64_t upper) const;

    TimeField* sync_ = nullptr;
    TimeField* stabilisation_ = nullptr;
    TimeField* tolerance_ = nullptr;
    int kind_ = 0;
    int mode_ = 0;
    int nameKey_ = 0;
    int interruption_ = 0;
    std::vector<int> kindList_;
    Times times_;
};

class TSaveTestAckDlg : public TSaveDeviceDlg {
    Q_OBJECT
public:
    explicit TSaveTestAckDlg(QWidget* owner = nullptr);

    QCheckBox* CB_ANLAUFTEST = nullptr;
    QCheckBox* CB_VORORT = nullptr;
    AddressGroup* AckGroup = nullptr;
    QWidget* P_SYNCZEIT = nullptr;
    QLabel* L_SYNCZEIT = nullptr;
    QLineEdit* ME_SYNCZEIT = nullptr;
    QCheckBox* CB_SYNCZEIT_UNENDLICH = nullptr;
    QLabel* DELAYDLG_Label2 = nullptr;      // "s"
    QLabel* SFGDLG_L_ART = nullptr;         // "Bauart:"
    QLineEdit* E_ART = nullptr;             // the kind, read-only
    QCheckBox* CB_ACK_ALWAYS = nullptr;

    void LoadFromRecord() override;
    void StoreToRecord() override;
    void Validate() override;

    void CB_Click(QCheckBox* sender);

private:
    void LocalAckChanged();
    void AckAlwaysRule();
    void InfiniteChanged();
    std::uint32_t ReadSync() const;

    TimeField* sync_ = nullptr;
    std::uint32_t syncTime_ = 0;
};

extern TDeviceSlowDlg* DeviceSlowDlg;
extern TSaveTestAckDlg* SaveTestAckDlg;
// Creates the two instances (TDeviceSlowDlg registered for its six types) and frees them.
void CreateSafetyInputDialogs(QWidget* owner = nullptr);
void DestroySafetyInputDialogs();

#pragma once
// The standard-slave address group of the block dialogs: slave type buttons (Standard, A,
// B), the address list, the bit list and the invert box, with its own state (slave kind,
// bit-list offset, empty-list flag), so that two groups of one dialog never share one.
// Which addresses, slave types and bits a group offers is decided by its AddressRules;
// the group does the rest: reading and writing the address word, keeping the bit
// selection when the list is trimmed, moving a checked button that became disabled.
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

#include "ConfigurationImage.h"

class OASiKonfiguration;
struct DeviceNameRecord;
struct DeviceRecord;
class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;

// What the configuration allows a group to offer. The defaults offer every address 1 to
// 31, every slave type, and every bit but "Out-3" for A/B slaves.
class AddressRules {
public:
    virtual ~AddressRules() = default;

    struct ListRequest {
        int kind = 0;              // 0, 2, 3 standard word kinds; 255 a safe address
        int current = 0;           // the block's current address, always offered
        bool currentCircuit2 = false;
        int excluded = 0;          // never offered; 0 for none
        bool includeSafe = false;  // safe slaves may serve as standard inputs
    };
    // The items of the address list, "7" or "7*" for an address on AS-i circuit 2.
    virtual QStringList AddressItems(const ListRequest& request) const;
    // Bit 0 Standard, bit 1 A, bit 2 B allowed for the address.
    virtual int SlaveTypeMask(int address, bool circuit2) const;
    struct BitTrim {
        int offset = 0;         // 4: the four "In-" items are left out
        bool dropLast = false;  // "Out-3" is left out
    };
    virtual BitTrim TrimBits(int kind, int address, bool circuit2) const;
    // Whether the group may start on the word: a new block starts on what the configuration
    // check accepts; any other word is kept as it is.
    virtual bool IsPreselectable(const AsiAddressWord&) const { return true; }
};

struct AddressGroupNames {
    QString slaveTypePanel = QStringLiteral("P_SLAVETYP");
    QString slaveTypeLabel = QStringLiteral("L_SLAVETYP");
    QString standard = QStringLiteral("RB_STANDARDSLAVE");
    QString a = QStringLiteral("RB_ASLAVE");
    QString b = QStringLiteral("RB_BSLAVE");
    QString addressPanel = QStringLiteral("P_STD_ADRESSE");
    QString addressLabel = QStringLiteral("L_STD_ADRESSE");
    QString address = QStringLiteral("COB_STD_ADRESSE");
    QString bitLabel = QStringLiteral("L_BIT_ADRESSE");
    QString bit = QStringLiteral("COB_BIT_ADRESSE");
    QString invert = QStringLiteral("CB_INVERT");
    // The same names with a suffix ("2" for a second group).
    static AddressGroupNames WithSuffix(const QString& suffix);
};

class AddressGroup : public QWidget {
    Q_OBJECT
public:
    // The eight bit items in their order.
    static const QStringList& DefaultBitItems();

    AddressGroup(const AddressGroupNames& names, bool withBit, bool withInvert, QWidget* parent = nullptr);
    ~AddressGroup() override;

    QWidget* P_SLAVETYP = nullptr;
    QLabel* L_SLAVETYP = nullptr;      // "Slave-Typ:"
    QRadioButton* RB_STANDARDSLAVE = nullptr;
    QRadioButton* RB_ASLAVE = nullptr;
    QRadioButton* RB_BSLAVE = nullptr;
    QWidget* P_STD_ADRESSE = nullptr;
    QLabel* L_STD_ADRESSE = nullptr;   // "Adresse:"
    QComboBox* COB_STD_ADRESSE = nullptr;
    QLabel* L_BIT_ADRESSE = nullptr;   // "Bitadresse:", none without a bit
    QComboBox* COB_BIT_ADRESSE = nullptr;
    QCheckBox* CB_INVERT = nullptr;    // "Invertiert:", none without

    // The group's own state.
    int SlaveKind = 0;                 // 0 standard, 2 A, 3 B, from the buttons
    int BitListOffset = 0;             // leading bit items the bit list lacks: 0 or 4
    bool MissingData = false;          // the address list came out empty
    QStringList BitItems;              // master copy of the bit list's items

    // The rules the lists follow (none: the defaults) and the model for the notice on A/B
    // slaves for monitors below version 2.0.
    void SetRules(std::shared_ptr<const AddressRules> rules);
    const AddressRules& Rules() const;
    void SetConfiguration(const OASiKonfiguration* configuration) { configuration_ = configuration; }
    // Safe slaves may serve as standard inputs in this group's lists.
    void SetIncludeSafe(bool includeSafe) { includeSafe_ = includeSafe; }
    bool IncludeSafe() const { return includeSafe_; }

    // --- Operations on the controls ------------------------------------------------------
    void FillAddressList(int kind, int current, int excluded, bool select, bool currentCircuit2, bool includeSafe);
    void SelectAddressItem(int address, bool circuit2);
    struct AddressItem {
        int address = 0;
        bool circuit2 = false;
    };
    AddressItem ParseAddressItem() const;
    // Bits 0-5 of byte 0 from the address list; bits 6-7 are kept.
    void ReadSlaveAddress(AsiAddressWord& word) const;
    // Bits 0-2 of byte 1 from the bit list (cleared when it is disabled or missing).
    void ReadBitAddress(AsiAddressWord& word) const;
    void ShowBitAddress(const AsiAddressWord& word);
    void EnableSlaveTypeButtons(int mask);
    void UpdateSlaveTypeButtons(int address, bool circuit2);
    int TrimBitList(int kind, int address, bool circuit2);
    // Handler of the address list's change.
    void RefreshBitList();
    // Handler of the slave type buttons.
    void SlaveTypeChanged(bool includeSafe);

    // --- The group as the dialogs use it -------------------------------------------------
    // Fills the lists from the word and runs the slave-type handler once. When the rules
    // refuse to start on the selection, the first address they accept is selected instead.
    void Load(const AsiAddressWord& word);
    // Kind bits from the buttons, bit, address and, with an invert box, bit 3 of byte 1.
    void Store(AsiAddressWord& word) const;
    // As Store, but a disabled address list clears the word.
    void StoreSlaveAddress(AsiAddressWord& word) const;

private:
    void PreselectAccepted(const AsiAddressWord& loaded);

    std::shared_ptr<const AddressRules> rules_;
    const OASiKonfiguration* configuration_ = nullptr;
    bool includeSafe_ = false;
    bool loading_ = false;
};

// The rules of the configuration for one block's group: the model's bus information as
// AddressSelection reads it, for the record and the address word at `wordOffset` (6, or
// 14 for a second word). The record is read when asked.
class ConfigurationAddressRules : public AddressRules {
public:
    ConfigurationAddressRules(OASiKonfiguration* model, const DeviceRecord* record, const DeviceNameRecord* name,
                              bool isNew, int wordOffset = 6);

    QStringList AddressItems(const ListRequest& request) const override;
    int SlaveTypeMask(int address, bool circuit2) const override;
    BitTrim TrimBits(int kind, int address, bool circuit2) const override;
    bool IsPreselectable(const AsiAddressWord& word) const override;

private:
    OASiKonfiguration* model_;
    const DeviceRecord* record_;
    const DeviceNameRecord* name_;
    bool isNew_;
    int wordOffset_;
};

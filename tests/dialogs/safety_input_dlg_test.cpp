// The two-channel safety input dialog on the shipped catalogue: new blocks of every kind
// with their defaults, the mode byte, kind switching, the time checks that keep the dialog
// open, and cancel putting every byte back.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AddressGroup.h"
#include "CatalogueRows.h"
#include "ConfigCheck.h"
#include "Controls.h"
#include "DialogHost.h"
#include "ImageBuilder.h"
#include "MessageBox.h"
#include "OASiKonfiguration.h"
#include "RecordingHost.h"
#include "ScriptedDialogFixture.h"
#include "TDeviceSlowDlg.h"

using namespace vistel::ui;
using scripted_test::BytesOf;
using scripted_test::CatalogueDialogTest;
using scripted_test::ScriptedDialog;

namespace {

// The dialog with its window replaced by a script of what the user does.
class ScriptedSlowDlg : public ScriptedDialog<TDeviceSlowDlg, ScriptedSlowDlg> {
public:
    // The combo box rows run in the order of KindList, so the position of the type in that list is
    // the row to select. QComboBox does not emit activated when the row is set from code, so the
    // change handler is called by hand; without that call the dialog would go on with the old
    // kind. A failed ASSERT leaves only this helper, and the script that called it carries on.
    void ChooseKind(int type)
    {
        const auto& kinds = KindList();
        const auto it = std::find(kinds.begin(), kinds.end(), type);
        ASSERT_NE(it, kinds.end()) << type;
        COB_ART->setCurrentIndex(static_cast<int>(it - kinds.begin()));
        COB_ARTChange();
    }
    // Requires the box to be enabled first, so that a script cannot tick something a user could
    // not reach at that moment.
    void Tick(QCheckBox* box, bool ticked)
    {
        ASSERT_TRUE(box->isEnabled()) << box->objectName().toStdString();
        SetCheckedByCode(box, ticked);
    }
};

// Circuit 1: safe slaves present at 1 and 2, standard slaves present at 3 and 4.
class SafetyInputDlgTest : public CatalogueDialogTest {
protected:
    // Besides gtest, the table-driven tests call this at the start of each case, so it has to
    // bring image, callbacks and script back to a known state. It leaves p01MaxOverride alone,
    // which lets a test set the override once before its loop.
    void SetUp() override
    {
        // The image is replaced as a whole, so blocks that an earlier case placed are gone and
        // slot 0 is free again.
        model.Image() = ImageBuilder()
                            .Slave(1, kSlaveSafePresent)
                            .Slave(2, kSlaveSafePresent)
                            .Slave(3, kSlaveStandardPresent)
                            .Slave(4, kSlaveStandardPresent)
                            .Build();
        // The lookup goes through Row at the time of the call, so an override set after SetUp
        // still reaches the dialog.
        Serve([this](int key, int type) { return Row(key, type); });
        dlg.TypesOfGroup = [this](int key, int group) {
            std::vector<std::string> types;
            catalogue.GetTypesOfGroup(key, group, types);
            QStringList list;
            for (const std::string& t : types)
                list << QString::fromStdString(t);
            return list;
        };
        dlg.PrimaryIconIndex = [this](int key, int type) { return catalogue.GetPrimaryIconIndex(key, type); };
        // Drops the script of the previous case, whose lambda holds references to that case's
        // locals.
        dlg.script = {};
    }

    // Returns the catalogue row, with P01_max replaced while an override is set. A row whose
    // P01_max is 0 keeps the 0, so the override never gives a maximum to a kind that has none.
    StDeviceData Row(int key, int type) const
    {
        StDeviceData d = catalogue.GetDeviceData(key, type);
        if (p01MaxOverride > 0 && d.P01_max > 0)
            d.P01_max = p01MaxOverride;
        return d;
    }

    // A new block of the catalogue row (key, type), dropped on OSSD 1.
    int Drop(int key, int type, bool show = true) { return CatalogueDialogTest::Drop(dlg, key, type, ossd::kOne, show); }
    // An existing block in slot 0.
    void Place(std::initializer_list<std::pair<int, int>> bytes, int key = 5) { Insert(0, key, "Tuer 1", bytes); }
    int Edit() { return CatalogueDialogTest::Edit(dlg, 0); }
    // The record as plain ints, so that a failed comparison prints numbers and the expected values
    // can be written as an ordinary vector.
    std::vector<int> Bytes(int slot) const { return BytesOf(model.GetDevice(slot)); }

    // In counts of 5 ms; 0 leaves the catalogue maxima in force.
    int p01MaxOverride = 0;
    ScriptedSlowDlg dlg;
};

// Each case drops one block into a fresh image and compares the whole record, so a stray write to
// an otherwise unused byte fails as well. The two time bytes are stored low byte first: 0x58, 0x02
// is 0x0258 = 600 counts, and a 10 in byte 13 is 1 s.
TEST_F(SafetyInputDlgTest, NewBlocksOfEveryKindStoreTheirCatalogueDefaults)
{
    struct Case {
        const char* what;
        int key;
        // The type asked for in the drop; byte 0 of the expected record holds the type that is
        // stored, and for key 59 the test also expects the key to survive.
        int type;
        std::vector<int> bytes;
    };
    // Byte 4 is the first free safe slave; times in counts of 5 ms (600 = 3 s), byte 13 in
    // counts of 100 ms.
    const Case cases[] = {
        {"emergency stop, dependent", 4, 21, {21, 1, 0xFF, 0, 1, 0, 0, 0, 0, 0, 0x58, 0x02, 0, 0, 0, 0}},
        {"emergency stop, forced", 4, 20, {20, 1, 0xFF, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"emergency stop, independent", 4, 22, {22, 0, 0xFF, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"safety door, dependent", 5, 21, {21, 1, 0xFF, 0, 1, 0, 0, 0, 0, 0, 0x58, 0x02, 0, 0, 0, 0}},
        {"safety door, debounced", 5, 24, {24, 0, 0xFF, 0, 1, 0, 0, 0, 0, 0, 0x58, 0x02, 0, 10, 0, 0}},
        {"safety door, conditionally dependent", 5, 25, {25, 2, 0xFF, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"safety door, filtered", 5, 30, {30, 0, 0xFF, 0, 1, 0, 0, 0, 0, 0, 0x58, 0x02, 0, 10, 0, 0}},
        {"light curtain, independent", 8, 22, {22, 0, 0xFF, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"safety switch, filtered", 9, 30, {30, 0, 0xFF, 0, 1, 0, 0, 0, 0, 0, 0x58, 0x02, 0, 10, 0, 0}},
        {"safe input module, debounced", 10, 24, {24, 0, 0xFF, 0, 1, 0, 0, 0, 0, 0, 0x58, 0x02, 0, 10, 0, 0}},
        {"legacy symbol: stored as forced", 59, 20, {20, 1, 0xFF, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    // Lives outside the loop because the model keeps a pointer to it during each check. The
    // pointer is taken back at the end of every pass, and only EXPECTs lie between the two calls,
    // so no early return can skip that.
    CatalogueCheckHost checkHost(catalogue);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        ASSERT_EQ(Drop(c.key, c.type), mrOk);
        EXPECT_EQ(Bytes(0), c.bytes);
        EXPECT_EQ(model.GetDeviceName(0)->Key(), c.key);
        EXPECT_TRUE(messages.empty());

        // The configuration check finds nothing to say about the new block.
        model.SetCheckHost(&checkHost);
        // The memo may hold lines about other parts of the configuration; only lines carrying [32]
        // count against the block.
        std::vector<std::string> memo;
        model.CheckConfiguration(&memo);
        for (const std::string& line : memo)
            EXPECT_EQ(line.find("[32]"), std::string::npos) << line;
        model.SetCheckHost(nullptr);
    }
}

// The script would count an opening of the dialog, so shown staying 0 proves that the defaults do
// not depend on the dialog running. The expected bytes are those of the filtered safety door in
// the table of the test before.
TEST_F(SafetyInputDlgTest, ABlockDroppedWithoutTheDialogGetsTheSameDefaults)
{
    int shown = 0;
    dlg.script = [&](ScriptedSlowDlg&) { return ++shown, int(mrOk); };
    ASSERT_EQ(Drop(5, 30, false), mrOk);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(Bytes(0), (std::vector<int>{30, 0, 0xFF, 0, 1, 0, 0, 0, 0, 0, 0x58, 0x02, 0, 10, 0, 0}));
}

// Checks the pure function from kind and ticks to the mode byte, without a dialog or an image.
TEST(SafetyInputModeTest, ByteOneFromTheBoxes)
{
    struct Case {
        int kind;
        bool test, ack, always, in1;
        int mode;
    };
    // The ticks add up: 1 as the base, 2 for the test, 4 for the acknowledgement, 8 for
    // acknowledge always. So 21 with acknowledgement and always gives 1 + 4 + 8 = 13, while test
    // and acknowledgement together give 1 + 2 + 4 = 7, because the 8 is left out when both are
    // ticked. Kind 22 is 0 without ticks but also 7 with both. Kind 25 ignores the ticks and takes
    // 2 for In-1, otherwise 1.
    const Case cases[] = {
        {21, false, false, false, false, 1}, {20, false, false, false, false, 1},
        {22, false, false, false, false, 0}, {24, false, false, false, false, 0},
        {30, false, false, false, false, 0}, {21, true, false, false, false, 3},
        {21, false, true, false, false, 5},  {21, false, true, true, false, 13},
        {21, true, true, true, false, 7},    {22, true, true, false, false, 7},
        {25, true, true, true, true, 2},     {25, false, false, false, false, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SafetyInputMode(c.kind, c.test, c.ack, c.always, c.in1), c.mode)
            << c.kind << " " << c.test << c.ack << c.always << c.in1;
}

TEST_F(SafetyInputDlgTest, ABasicConfigurationOffersNoEnhancedKindAfterTheFirst)
{
    // Has to come before the drops, since the list of kinds is read while the dialog is open.
    ASSERT_EQ(model.SetFunctionRange(false, false), 0);
    std::vector<int> kinds;
    // Records the offered kinds and cancels, so no drop leaves a block behind and the next step
    // starts with slot 0 free.
    dlg.script = [&](ScriptedSlowDlg& d) {
        kinds = d.KindList();
        return int(mrCancel);
    };
    Drop(5, 21);
    EXPECT_EQ(kinds, (std::vector<int>{21, 20, 22}));

    // A catalogue whose first kind is enhanced keeps it.
    dlg.TypesOfGroup = [](int, int) { return QStringList{"24", "21", "30", "22"}; };
    // 24 survives only by standing first; 30, further down the same list, is removed.
    Drop(5, 21);
    EXPECT_EQ(kinds, (std::vector<int>{24, 21, 22}));

    // A stored enhanced kind stays offered, so the block keeps its kind.
    Place({{0, 30}, {4, 1}, {10, 0x58}, {11, 0x02}, {13, 10}});
    // Without the callback the dialog falls back to 21, 20 and 22, and the stored 30 is added
    // behind them.
    dlg.TypesOfGroup = {};
    Edit();
    EXPECT_EQ(kinds, (std::vector<int>{21, 20, 22, 30}));
}

// Every case starts from the same stored block, whose mode 5 is 1 + 4, dependent with
// acknowledgement. Byte 1 shows what the switch does to the ticks, bytes 6 and 7 whether the
// acknowledging slave survives, and the rest which times the new kind keeps. Kind 20 stores no
// time, so its bytes 10 and 11 end as 0.
TEST_F(SafetyInputDlgTest, SwitchingTheKindFamilyResetsTheMode)
{
    // Dependent with local acknowledgement on standard slave 3, In-1.
    Place({{0, 21}, {1, 5}, {4, 1}, {6, 3}, {7, 1}, {10, 0x58}, {11, 0x02}});
    struct Case {
        int kind;
        std::vector<int> expected;  // bytes 0, 1, 6, 7, 10, 11, 13
    };
    const Case cases[] = {
        // Same family: the ticks stay and so does the time.
        {20, {20, 5, 3, 1, 0, 0, 0}},
        // Mode 0 ticks nothing, but the ticked acknowledgement stays; defaults come in.
        {24, {24, 5, 3, 1, 0x58, 0x02, 10}},
        // No test, no acknowledgement: the boxes go, the dependency is In-1.
        {25, {25, 2, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Taken after Place and put back at the end of the pass; otherwise the second case would
        // switch from 20 instead of from 21.
        const ConfigurationImage before = model.Image();
        dlg.script = [&](ScriptedSlowDlg& d) {
            d.ChooseKind(c.kind);
            return d.PressOk();
        };
        ASSERT_EQ(Edit(), mrOk);
        const std::vector<int> b = Bytes(0);
        EXPECT_EQ((std::vector<int>{b[0], b[1], b[6], b[7], b[10], b[11], b[13]}), c.expected);
        model.Image() = before;
    }
}

// Edits a freshly dropped block whose mode is 1 and follows the ticks into bytes 1, 6 and 7. The
// order of the ticks matters, because the state of the always box depends on the other two.
TEST_F(SafetyInputDlgTest, TicksAndTheAcknowledgingSlaveGoIntoTheRecord)
{
    ASSERT_EQ(Drop(5, 21), mrOk);
    dlg.script = [](ScriptedSlowDlg& d) {
        d.Tick(d.CB_VORORT, true);
        EXPECT_TRUE(d.CB_ACK_ALWAYS->isEnabled());
        d.Tick(d.CB_ANLAUFTEST, true);
        // Both ticked: acknowledge always is forced on.
        EXPECT_TRUE(d.CB_ACK_ALWAYS->isChecked());
        EXPECT_FALSE(d.CB_ACK_ALWAYS->isEnabled());
        // Removing the test unlocks the always box but does not clear it, which is why the stored
        // mode below contains the 8.
        d.Tick(d.CB_ANLAUFTEST, false);
        EXPECT_TRUE(d.CB_ACK_ALWAYS->isChecked());
        EXPECT_TRUE(d.CB_ACK_ALWAYS->isEnabled());
        QComboBox* address = d.AckGroup->COB_STD_ADRESSE;
        address->setCurrentIndex(address->findText(QStringLiteral("4")));
        // Setting the index from code does not emit activated, so the signal is sent by hand to
        // let the group react as it would to a user's choice.
        emit address->activated(address->currentIndex());
        QComboBox* bit = d.AckGroup->COB_BIT_ADRESSE;
        bit->setCurrentIndex(bit->findText(QStringLiteral("In-2")));
        d.AckGroup->CB_INVERT->setChecked(true);
        return d.PressOk();
    };
    ASSERT_EQ(Edit(), mrOk);
    const std::vector<int> b = Bytes(0);
    // 1 for dependent, 4 for the acknowledgement and 8 for always.
    EXPECT_EQ(b[1], 13);
    EXPECT_EQ(b[6], 4);
    // In-2 gives the 2 and the ticked inversion the 0x08, together 10.
    EXPECT_EQ(b[7], 0x08 | 2);
    // The acknowledging slave is now in use.
    EXPECT_EQ(model.GetSlaveUsage(4, 0), kSlaveStandard);
}

TEST_F(SafetyInputDlgTest, TimesAreCheckedInOrderAndStoredInTheirUnits)
{
    // Splits the limits of the two kinds: with the maximum at 5 s, a stabilisation of 6.0 s is
    // refused for kind 24 and accepted for kind 30. Set before the loop, as SetUp does not touch
    // it.
    p01MaxOverride = 1000;  // 5 s: the filtering kind may still take 10 s
    struct Case {
        const char* what;
        int kind;
        const char* sync;   // nullptr: infinite
        const char* stabilisation;
        int interruption;   // 0 RB_TOL, 1 RB_BREAK, 2 RB_NOBREAK
        const char* tolerance;
        const char* message;  // nullptr: accepted
        std::vector<int> bytes;  // 10, 11, 13, 14, 15 when accepted
    };
    // Synchronisation times are divided by 5 ms and stored low byte first: 1.3 s is 260 = 0x0104,
    // stored as 0x04, 0x01, and 20.0 s is 4000 = 0x0FA0. Infinite is 0xFFFF and counts as larger
    // than any stabilisation. Stabilisation and tolerance are divided by 100 ms, so 1.3 s is 13
    // and 0.5 s is 5. The synchronisation time must be strictly above the stabilisation; equal
    // values are refused.
    const Case cases[] = {
        {"1.3 s is 260 counts", 21, " 1.3", "", 0, "", nullptr, {0x04, 0x01, 0, 0, 0}},
        {"below the minimum", 21, " 0.0", "", 0, "", "TEXT_003!\nTEXT_004:\t0.1 s ... 30.0 s", {}},
        {"above the maximum", 21, "31.0", "", 0, "", "TEXT_003!\nTEXT_004:\t0.1 s ... 30.0 s", {}},
        {"infinite skips the range", 21, nullptr, "", 0, "", nullptr, {0xFF, 0xFF, 0, 0, 0}},
        {"stabilisation in 100 ms", 24, " 3.0", " 1.3", 0, "", nullptr, {0x58, 0x02, 13, 0, 0}},
        {"stabilisation above its maximum", 24, "20.0", " 6.0", 0, "", "TEXT_003!\nTEXT_004:\t0.1 s ... 5.0 s", {}},
        {"the filter may take 10 s", 30, "20.0", " 6.0", 0, "", nullptr, {0xA0, 0x0F, 60, 0, 0}},
        {"but not more", 30, "20.0", "10.5", 0, "", "TEXT_003!\nTEXT_004:\t0.1 s ... 10.0 s", {}},
        {"sync equal to debounce", 24, " 1.0", " 1.0", 0, "", "TEXT_003!\nSYNC_NOT_ABOVE_STABILISATION", {}},
        {"sync equal to filter", 30, " 1.0", " 1.0", 0, "", "TEXT_003!\nSYNC_NOT_ABOVE_STABILISATION", {}},
        {"sync below filter", 30, " 0.5", " 1.0", 0, "", "TEXT_003!\nSYNC_NOT_ABOVE_STABILISATION", {}},
        {"infinite sync is above any debounce", 24, nullptr, " 1.0", 0, "", nullptr, {0xFF, 0xFF, 10, 0, 0}},
        {"tolerance while tolerating", 30, " 3.0", " 1.0", 2, " 0.5", nullptr, {0x58, 0x02, 10, 2, 5}},
        {"tolerance out of range", 30, " 3.0", " 1.0", 1, "11.0", "TEXT_003!\nTEXT_004:\t0.1 s ... 10.0 s", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // Byte 1 gets the mode that fits the kind without ticks. Byte 13 starts at 10 for all
        // kinds, so the 0 expected for kind 21 also shows that a time the kind does not use is
        // cleared on saving.
        Place({{0, c.kind}, {1, c.kind == 21 ? 1 : 0}, {4, 1}, {10, 0x58}, {11, 0x02}, {13, 10}});
        const ConfigurationImage before = model.Image();
        std::vector<int> stored;
        bool stayedOpen = false;
        dlg.script = [&](ScriptedSlowDlg& d) {
            // Only the filtering kind has the choice of how interruptions are treated; the chosen
            // button ends up in byte 14, for example RB_NOBREAK as 2.
            if (c.kind == kTypeFilteredInput) {
                QRadioButton* button = c.interruption == 1 ? d.RB_BREAK : c.interruption == 2 ? d.RB_NOBREAK : d.RB_TOL;
                SetCheckedByCode(button, true);
            }
            if (c.sync == nullptr) {
                SetCheckedByCode(d.CB_SYNCZEIT_UNENDLICH, true);
            } else {
                d.ME_SYNCZEIT->setText(QString::fromLatin1(c.sync));
            }
            // Written only when the case brings a text; otherwise the field keeps what the dialog
            // loaded from the record.
            if (*c.stabilisation != 0)
                d.ME_PRELLZEIT->setText(QString::fromLatin1(c.stabilisation));
            if (*c.tolerance != 0)
                d.ME_TOLZEIT->setText(QString::fromLatin1(c.tolerance));
            // Anything but mrOk means that a check refused the input. The script then cancels,
            // which ends the modal run and lets the test look at the image once more after
            // closing.
            if (d.PressOk() == mrOk)
                return int(mrOk);
            // Refused: the dialog stays open and nothing is stored.
            stayedOpen = true;
            EXPECT_TRUE(model.Image() == before);
            return int(mrCancel);
        };
        const int result = Edit();
        if (c.message == nullptr) {
            EXPECT_EQ(result, mrOk);
            EXPECT_TRUE(messages.empty());
            const std::vector<int> b = Bytes(0);
            EXPECT_EQ((std::vector<int>{b[10], b[11], b[13], b[14], b[15]}), c.bytes);
        } else {
            EXPECT_EQ(result, mrCancel);
            EXPECT_TRUE(stayedOpen);
            // Exactly one message, so checking stops at the first fault. The ASSERT also protects
            // the access to messages[0] below.
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0], c.message);
            EXPECT_TRUE(model.Image() == before);
        }
    }
}

// The record holds 0 in byte 13, below the smallest time of 0.1 s. The field already shows the
// minimum on opening, and OK without any input stores it as 1 count of 100 ms.
TEST_F(SafetyInputDlgTest, AStabilisationBelowItsMinimumIsStoredAsTheMinimum)
{
    Place({{0, 24}, {4, 1}, {10, 0x58}, {11, 0x02}, {13, 0}});
    QString shown;
    dlg.script = [&](ScriptedSlowDlg& d) {
        shown = d.ME_PRELLZEIT->text();
        return d.PressOk();
    };
    ASSERT_EQ(Edit(), mrOk);
    EXPECT_EQ(shown.trimmed(), QStringLiteral("0.1"));
    EXPECT_EQ(Bytes(0)[13], 1);
}

// The dialog edits the record in place, so cancelling has to restore bytes and not merely skip a
// write. The script goes through two kinds, a radio button, a tick and a text field before it
// cancels.
TEST_F(SafetyInputDlgTest, CancelPutsBackEveryByte)
{
    Place({{0, 21}, {1, 5}, {4, 2}, {6, 3}, {7, 1}, {10, 0x58}, {11, 0x02}});
    const ConfigurationImage before = model.Image();
    dlg.script = [](ScriptedSlowDlg& d) {
        // The kind change writes the new kind's defaults into the record while open.
        d.ChooseKind(30);
        EXPECT_EQ((*d.Record())[13], 10);
        SetCheckedByCode(d.RB_NOBREAK, true);
        d.ChooseKind(24);
        d.Tick(d.CB_ANLAUFTEST, true);
        d.ME_SYNCZEIT->setText(QStringLiteral(" 9.0"));
        return int(mrCancel);
    };
    EXPECT_EQ(Edit(), mrCancel);
    // Compares the whole image, so a change left outside the record would be noticed too.
    EXPECT_TRUE(model.Image() == before);
}

TEST_F(SafetyInputDlgTest, AnAcknowledgementWithoutSlaveAsksForTheBusInformation)
{
    // The acknowledging A slave sits on a simulated slave of the monitor, where no A/B
    // slave can be offered, and the bus names no other.
    model.Image()[image::kMonitorBaseAddress] = 10;
    model.Image()[image::kMonitorAddressCount] = 3;
    // Removes the two standard slaves that SetUp entered at 3 and 4; either would be a slave to
    // offer, and the question would not come up.
    model.Image()[image::kSlaveTable1 + 3] = 0;
    model.Image()[image::kSlaveTable1 + 4] = 0;
    Place({{0, 21}, {1, 5}, {4, 1}, {6, 0x80 | 11}, {10, 0x58}, {11, 0x02}});
    const ConfigurationImage before = model.Image();
    int asked = 0;
    DialogServices().ExecuteBusInformation = [&](OASiKonfiguration*) {
        ++asked;
        return int(mrCancel);
    };
    // Answers the question with yes, which leads to the bus information. That is cancelled in
    // turn, so the edit ends with mrCancel before the dialog is ever shown.
    SetMessageHook([](const MessageRecord&) { return int(mrYes); });
    int shown = 0;
    dlg.script = [&](ScriptedSlowDlg&) {
        ++shown;
        return int(mrOk);
    };
    EXPECT_EQ(Edit(), mrCancel);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(model.Image() == before);
}

// Works on the dialogs that CreateSafetyInputDialogs makes, not on the scripted one of the
// fixture. All six types must lead to the same object, and after the destruction the table must no
// longer hand out a pointer to it.
TEST_F(SafetyInputDlgTest, TheDispatchTableOpensTheDialogForItsSixTypes)
{
    CreateSafetyInputDialogs();
    for (int type : {20, 21, 22, 24, 25, 30})
        EXPECT_EQ(DeviceDialogForType(type), DeviceSlowDlg) << type;
    EXPECT_NE(SaveTestAckDlg, nullptr);
    DestroySafetyInputDialogs();
    EXPECT_EQ(DeviceDialogOfKind(DeviceDialogKind::kDeviceSlow), nullptr);
}

}  // namespace

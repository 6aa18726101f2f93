/*
 * Runs the edit of one function block as a transaction and finds the dialog that serves a block
 * type. Execute backs up the image, loads the controls, shows the window and then stores, or puts
 * the backup back. A new block not yet in the table is edited in a private copy, which
 * PlaceNewDevice then hands to the model. OK goes through Validate first, and a failing check is
 * noted by CanClose. The lookup functions at the end create the dialogs on first need and find
 * them in a table indexed by dialog kind.
 */
#include "TDeviceDlg.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>
#include <cstring>

#include "Cp1252.h"
#include "DialogHost.h"
#include "OASiKonfiguration.h"
#include "TextKey.h"

using namespace vistel::ui;

TDeviceDlg* DeviceDlg = nullptr;

namespace {

// The table only points at dialogs and does not own them; entries start as nullptr, and a dialog's
// destructor clears its own. As a static local it exists as soon as the first caller registers.
std::array<TDeviceDlg*, kDeviceDialogKindCount>& Registry()
{
    static std::array<TDeviceDlg*, kDeviceDialogKindCount> dialogs{};
    return dialogs;
}

int SlotOf(const OASiKonfiguration* model, const OTreeNodeData* node)
{
    return node != nullptr && node->Record != nullptr ? model->GetSlot(node->Record) : -1;
}

}  // namespace

TDeviceDlg::TDeviceDlg(QWidget* owner) : TOKHelpRightDlg(owner)
{
    setObjectName(QStringLiteral("DeviceDlg"));
    setWindowTitle(QStringLiteral("Parameter für Funktionsgruppe"));
    HelpContext = kDeviceDialogHelpContext;

    auto* client = new QVBoxLayout(ClientArea());
    client->setContentsMargins(0, 0, 0, 0);

    auto* head = new QHBoxLayout;
    FGImage = new QLabel(ClientArea());
    FGImage->setObjectName(QStringLiteral("FGImage"));
    FGImage->setFixedSize(32, 32);
    FGImage->setAlignment(Qt::AlignCenter);
    head->addWidget(FGImage);
    LB_DIAG_INDEX_VALUE = new QLabel(QStringLiteral("-"), ClientArea());
    LB_DIAG_INDEX_VALUE->setObjectName(QStringLiteral("LB_DIAG_INDEX_VALUE"));
    LB_DIAG_INDEX_VALUE->setMinimumWidth(32);
    LB_DIAG_INDEX_VALUE->setAlignment(Qt::AlignCenter);
    LB_DIAG_INDEX_VALUE->setFrameShape(QFrame::Panel);
    LB_DIAG_INDEX_VALUE->setFrameShadow(QFrame::Sunken);
    head->addStretch(1);
    IndexBtn = new QPushButton(QStringLiteral("&Diagnoseindex"), ClientArea());
    IndexBtn->setObjectName(QStringLiteral("IndexBtn"));
    IndexBtn->setAutoDefault(false);
    head->addWidget(IndexBtn);
    head->addWidget(LB_DIAG_INDEX_VALUE);
    client->addLayout(head);

    GroupBox1 = new QGroupBox(ClientArea());
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* group = new QVBoxLayout(GroupBox1);
    DVDLG_Panel1 = new QWidget(GroupBox1);
    DVDLG_Panel1->setObjectName(QStringLiteral("DVDLG_Panel1"));
    auto* name = new QHBoxLayout(DVDLG_Panel1);
    name->setContentsMargins(0, 0, 0, 0);
    L_BEZEICHNER = new QLabel(QStringLiteral("Bezeichner:"), DVDLG_Panel1);
    L_BEZEICHNER->setObjectName(QStringLiteral("L_BEZEICHNER"));
    E_BEZEICHNER = new QLineEdit(DVDLG_Panel1);
    E_BEZEICHNER->setObjectName(QStringLiteral("E_BEZEICHNER"));
    E_BEZEICHNER->setMaxLength(kMaxNameLength);
    E_BEZEICHNER->setValidator(new Cp1252Validator(E_BEZEICHNER));
    E_BEZEICHNER->setMinimumWidth(220);
    L_BEZEICHNER->setBuddy(E_BEZEICHNER);
    name->addWidget(L_BEZEICHNER);
    name->addWidget(E_BEZEICHNER, 1);
    group->addWidget(DVDLG_Panel1);
    parameters_ = new QVBoxLayout;
    group->addLayout(parameters_);
    group->addStretch(1);
    client->addWidget(GroupBox1, 1);

    // OK runs the checks first; only a passed check ends the dialog.
    disconnect(OKBtn, nullptr, this, nullptr);
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(IndexBtn, &QPushButton::clicked, this, [this] { IndexBtnClick(); });
}

// Whoever deletes the dialog, it takes itself out of the table and the global pointer, so later
// lookups get nullptr and not a dead object.
TDeviceDlg::~TDeviceDlg()
{
    for (TDeviceDlg*& d : Registry())
        if (d == this)
            d = nullptr;
    if (DeviceDlg == this)
        DeviceDlg = nullptr;
}

int TDeviceDlg::DeviceType() const { return Record() != nullptr ? Record()->Type() : 0; }

int TDeviceDlg::NameKey() const { return NameRecord() != nullptr ? NameRecord()->Key() : 0; }

// Needs NodeData with both records set, which Execute has checked. From here Record() and
// NameRecord() lead to the copies, so load and store work on them without knowing.
void TDeviceDlg::BindWorkingCopy()
{
    templateRecord_ = NodeData->Record;
    templateName_ = NodeData->NameRecord;
    workRecord_ = *templateRecord_;
    workName_ = *templateName_;
    NodeData->Record = &workRecord_;
    NodeData->NameRecord = &workName_;
}

void TDeviceDlg::UnbindWorkingCopy()
{
    if (templateRecord_ == nullptr)
        return;
    // The node is reset only while it still points at the copy; pointers that lead elsewhere are
    // left alone.
    if (NodeData != nullptr && NodeData->Record == &workRecord_) {
        NodeData->Record = templateRecord_;
        NodeData->NameRecord = templateName_;
    }
    templateRecord_ = nullptr;
    templateName_ = nullptr;
}

int TDeviceDlg::Execute(QObject* Sender, OASiKonfiguration* configuration, OTreeNodeData* nodeData, bool Show,
                        int Index, std::uint8_t Mode, OTreeNodeData* Pred, OTreeNodeData* Next)
{
    Configuration = configuration;
    NodeData = nodeData;
    IsNewDevice = Sender != nullptr && Sender->objectName() == QLatin1String(kNewDeviceSender);
    MissingData = false;
    // Cleared first because a dialog instance is used again: a leftover template pointer would
    // make the reload and UnbindWorkingCopy act on an earlier block.
    templateRecord_ = nullptr;
    templateName_ = nullptr;
    // Without a model there is no image to back up, and nothing may be touched.
    if (Configuration == nullptr)
        return mrCancel;
    ImageBackup = Configuration->Image();
    if (NodeData == nullptr || NodeData->Record == nullptr || NodeData->NameRecord == nullptr)
        return mrCancel;
    // A block that is not in the table yet is edited in a copy: the catalogue's templates
    // stay as they are whatever the dialog does.
    if (IsNewDevice && Configuration->GetSlot(NodeData->Record) < 0)
        BindWorkingCopy();

    int result = mrCancel;
    bool editable = false;
    for (;;) {
        // Asked again on each pass, since the bus information dialog may have run in between.
        // OKBtn must be set before LoadFromRecord, which reads its state for IndexBtn.
        const DialogHost& host = DialogServices();
        editable = !host.DiagnosisRunning() && !host.ReadOnly();
        OKBtn->setEnabled(editable);
        MissingData = false;
        DeviceData = host.DeviceData(NameKey(), DeviceType());
        LoadFromRecord();
        if (!MissingData)
            break;
        // The bus information dialog writes the image itself: it starts from the image as
        // it was, and what it confirms is kept even when this dialog is cancelled later.
        Configuration->Image() = ImageBackup;
        if (templateRecord_ != nullptr) {
            workRecord_ = *templateRecord_;
            workName_ = *templateName_;
        }
        // Giving up leaves MissingData set, which skips the block after the loop and ends in the
        // rollback with mrCancel.
        if (AskForBusInfo() != mrOk)
            break;
        ImageBackup = Configuration->Image();
    }

    if (!MissingData) {
        if (!Show)
            result = editable ? mrOk : mrCancel;  // no change through a dialog while read-only
        else
            result = ShowDialog();
        if (result == mrOk && !Show && !IsNewDevice && DeviceType() != kTypeDeactivated) {
            // Accepted unseen, a block in the table stays exactly as it was read: the
            // controls may not hold every bit of its record, and loading them may have
            // touched it. A deactivated block is the exception: run unseen, its dialog
            // gives the constant that stands in for it a valid value.
            Configuration->Image() = ImageBackup;
            Configuration->RebuildSlaveTable();
        } else if (result == mrOk) {
            // Storing comes before placing, because PlaceNewDevice copies what NodeData points to
            // at that moment. For a block already in the table, the slave table is rebuilt only
            // once the record has been written.
            StoreToRecord();
            if (IsNewDevice) {
                if (!PlaceNewDevice(Index, Mode, Pred, Next))
                    result = mrCancel;
            } else {
                Configuration->RebuildSlaveTable();
            }
        }
    }
    // A refused placement lands here as well, so a full table leaves both image and node as they
    // were.
    if (result != mrOk) {
        Configuration->Image() = ImageBackup;
        UnbindWorkingCopy();
    }
    // After OK a placed node already points into the model, so the template pointers are just
    // dropped, not restored.
    templateRecord_ = nullptr;
    templateName_ = nullptr;
    return result;
}

bool TDeviceDlg::PlaceNewDevice(int index, std::uint8_t mode, OTreeNodeData* pred, OTreeNodeData* next)
{
    OASiKonfiguration* model = Configuration;
    // Taken by value, because inserting shifts the table and NodeData may point into it.
    const DeviceRecord record = *NodeData->Record;
    const DeviceNameRecord name = *NodeData->NameRecord;
    const int countBefore = model->GetDeviceCount();
    const bool predInUserBlock = pred != nullptr && pred->Window != nullptr;
    int s = index;
    bool replaced = false;

    // Mode 3 takes Pred's slot: with Pred in slot 4, the new block goes to 4 and the old one is
    // then found in slot 5.
    if (mode == 3) {
        const int predSlot = SlotOf(model, pred);
        if (predSlot < 0)
            return false;
        s = index = predSlot;
        model->InsertDevice(record, name, index);
    } else if (mode == 4) {
        if (next != nullptr) {
            const int nextSlot = SlotOf(model, next);
            if (nextSlot < 0)
                return false;
            s = index = nextSlot;
        }
        // With no Next, a Pred that has a Window still means inserting at Index; otherwise the
        // block in slot Index is overwritten and the count stays the same.
        if (predInUserBlock || next != nullptr) {
            model->InsertDevice(record, name, index);
        } else {
            model->ReplaceDevice(record, name, index);
            replaced = true;
        }
    } else {
        model->InsertDevice(record, name, index);
    }

    // The model takes nothing when the table is full or the slot does not exist.
    if (index < 0 || index >= image::kSlots)
        return false;
    // No result of the model calls is used, so success is read from the table: an insert must
    // raise the count by one, say from 12 to 13, and a replace must leave the same bytes in the
    // slot.
    if (replaced ? model->GetDevice(index) == nullptr ||
                       std::memcmp(model->GetDevice(index), &record, sizeof record) != 0
                 : model->GetDeviceCount() != countBefore + 1)
        return false;

    NodeData->Record = model->GetDevice(index);
    NodeData->NameRecord = model->GetDeviceName(index);
    if (s != -1 && pred != nullptr && (mode == 3 || (mode == 4 && (predInUserBlock || next != nullptr)))) {
        // The block that stood at S moved up by one.
        pred->Record = model->GetDevice(s + 1);
        pred->NameRecord = model->GetDeviceName(s + 1);
        if (next != nullptr) {
            next->Record = pred->Record;
            next->NameRecord = pred->NameRecord;
        }
    }
    return true;
}

int TDeviceDlg::AskForBusInfo()
{
    if (!MissingData)
        return mrOk;
    const QString text = DialogText("TEXT_026") + QLatin1Char('\n') + DialogText(TextKey("BusInfoBtn"));
    if (DialogMessage(text, DialogType::Error, mbYesNo) != mrYes)
        return mrCancel;
    // Only mrOk makes Execute load again; refusing the question or leaving the bus dialog ends the
    // edit.
    const int result = DialogServices().BusInformation(Configuration);
    if (result == mrOk)
        DialogServices().TitleChanged();
    return result;
}

void TDeviceDlg::LoadFromRecord()
{
    BitListOffset = 0;
    if (IsNewDevice) {
        E_BEZEICHNER->clear();
        IndexBtn->setEnabled(false);
    } else {
        const DeviceNameRecord* name = NameRecord();
        E_BEZEICHNER->setText(name != nullptr ? FromCp1252(reinterpret_cast<const char*>(name->bytes + 2),
                                                           DeviceNameRecord::kNameField)
                                              : QString());
        IndexBtn->setEnabled(OKBtn->isEnabled());
    }
    DiagIndex = Configuration != nullptr ? Configuration->GetIndexOfDevice(Record()) : -1;
    SetDiagIndexLabel();
}

void TDeviceDlg::StoreToRecord()
{
    DeviceNameRecord* name = NameRecord();
    DeviceRecord* record = Record();
    if (name == nullptr || record == nullptr)
        return;
    // The edit takes only characters of the code page; cut in bytes to the field.
    std::string bytes = ToCp1252(E_BEZEICHNER->text()).value_or(std::string());
    // The cut counts bytes, and text that could not be converted arrives here as an empty name.
    if (bytes.size() > static_cast<std::size_t>(kMaxNameLength))
        bytes.resize(kMaxNameLength);
    // The field is zeroed first, so a shorter name leaves no rest of the old one: Tor over Motor
    // stores three letters and zeros.
    std::memset(name->bytes + 2, 0, DeviceNameRecord::kNameField);
    std::memcpy(name->bytes + 2, bytes.data(), bytes.size());
    // Derived dialogs call the base first and then fill in what they need, so they start from zero
    // in bytes 4, 6 and 7. A deactivated block keeps these bytes.
    if (record->Type() != kTypeDeactivated) {
        (*record)[4] = 0;
        (*record)[6] = 0;
        (*record)[7] = 0;
    }
}

void TDeviceDlg::Validate() {}

void TDeviceDlg::ShowHelp()
{
    DialogServices().HelpTopic(DeviceHelpTopic(HelpContext, DeviceType(), NameKey()));
}

void TDeviceDlg::ShowIcon()
{
    const QImage symbol = DialogServices().Symbol(NameKey());
    // A missing symbol clears the picture, so that of the block edited before does not stay.
    FGImage->setPixmap(symbol.isNull() ? QPixmap() : QPixmap::fromImage(symbol));
}

void TDeviceDlg::SetDiagIndexLabel()
{
    LB_DIAG_INDEX_VALUE->setText(DiagIndex < 0 ? QStringLiteral("-") : QString::number(DiagIndex));
}

void TDeviceDlg::FormShow()
{
    // Enabled for the moment because a disabled edit cannot take the focus; the last line of the
    // method sets the real state.
    GroupBox1->setEnabled(true);
    QString caption;
    const int index = Configuration != nullptr ? Configuration->GetDeviceIndex(Record()) : -1;
    if (index >= 0)
        caption = QLatin1Char('[') + QString::number(index) + QStringLiteral("] ");
    caption += DialogServices().DeviceKindText(NameKey(), Record());
    setWindowTitle(caption);
    ShowIcon();
    E_BEZEICHNER->setFocus();
    // A read-only dialog shows its values but takes no input.
    GroupBox1->setEnabled(OKBtn->isEnabled());
}

void TDeviceDlg::showEvent(QShowEvent* event)
{
    TOKHelpRightDlg::showEvent(event);
    if (QWidget* main = DialogServices().Main())
        move(main->geometry().center() - rect().center());
    FormShow();
}

void TDeviceDlg::OKBtnClick()
{
    // The flag is reset before each check, or one failed attempt would block every later OK.
    // Validate sets it indirectly: SetModalResult(mrRetry) is turned down in CanClose, which notes
    // the retry.
    retryRequested_ = false;
    Validate();
    if (!retryRequested_)
        SetModalResult(mrOk);
}

bool TDeviceDlg::CanClose(int result)
{
    if (result == mrRetry) {
        retryRequested_ = true;
        return false;
    }
    return true;
}

void TDeviceDlg::IndexBtnClick()
{
    if (DialogServices().AssignDeviceIndex(Configuration, DiagIndex) != mrOk)
        return;
    DiagIndex = Configuration != nullptr ? Configuration->GetIndexOfDevice(Record()) : -1;
    SetDiagIndexLabel();
}

void RegisterDeviceDialog(DeviceDialogKind kind, TDeviceDlg* dialog)
{
    // Kind is the table index itself, so it must lie below kDeviceDialogKindCount; a second
    // registration replaces the first.
    Registry()[static_cast<std::size_t>(kind)] = dialog;
}

TDeviceDlg* DeviceDialogOfKind(DeviceDialogKind kind) { return Registry()[static_cast<std::size_t>(kind)]; }

void CreateDeviceDialogs(QWidget* owner)
{
    // A repeated call keeps the dialog that exists and only registers it again; owner then has no
    // effect.
    if (DeviceDlg == nullptr)
        DeviceDlg = new TDeviceDlg(owner);
    RegisterDeviceDialog(DeviceDialogKind::kDevice, DeviceDlg);
}

void DestroyDeviceDialogs()
{
    delete DeviceDlg;
    DeviceDlg = nullptr;
}

namespace {

// The program creates its dialogs at start; a caller that comes first gets them now.
void EnsureDeviceDialogs()
{
    // Widgets need an application object, so without one nothing is created here.
    if (DeviceDlg == nullptr && QCoreApplication::instance() != nullptr) {
        CreateDeviceDialogs();
        // The cleanup runs while the application object is being destroyed, so the dialogs do not
        // outlive it.
        qAddPostRoutine(DestroyDeviceDialogs);
    }
}

}  // namespace

TDeviceDlg* DeviceDialogForType(int deviceType)
{
    const DeviceDialogKind kind = DeviceDialogKindOfType(deviceType);
    if (kind == DeviceDialogKind::kNone || kind == DeviceDialogKind::kAcceptWithoutDialog)
        return nullptr;
    EnsureDeviceDialogs();
    return DeviceDialogOfKind(kind);
}

TDeviceDlg* DeviceDialogFor(const DeviceRecord* record, const DeviceNameRecord* nameRecord, bool mutingEnabled)
{
    if (record == nullptr)
        return nullptr;
    // A missing name record counts as key 0, so a block can be looked up by its record alone.
    const DeviceDialogKind kind =
        DeviceDialogKindFor(record->Type(), nameRecord != nullptr ? nameRecord->Key() : 0, mutingEnabled);
    if (kind == DeviceDialogKind::kNone || kind == DeviceDialogKind::kAcceptWithoutDialog)
        return nullptr;
    EnsureDeviceDialogs();
    return DeviceDialogOfKind(kind);
}

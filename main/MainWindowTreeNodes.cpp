// The tree services that build nodes: a block's label, its symbol, the node with its inputs,
// and the forwards to the device library window.
#include "THauptFenster.h"

#include <QTreeWidget>

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "Cp1252.h"
#include "Form.h"
#include "OASiKonfiguration.h"
#include "TDatenDlg.h"

#include "MainWindowCommon.h"

namespace {

constexpr int kPayloadRole = Qt::UserRole;  // where every tree of the program keeps its payload

// Link bytes of a block's inputs 0 to 5, and the two sources of an output.
constexpr int kInputBytes[6] = {8, 9, 12, 13, 14, 15};

bool OneOf(int value, std::initializer_list<int> values)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}


// A time of ticks of 5 ms in seconds, as the labels show it.
QString Seconds(double seconds) { return QString::asprintf("%1.3f", seconds) + QStringLiteral(" s"); }

// The address part of one standard address word; `open` says whether a bracket is open.
void AppendAddressWord(QString& part, bool& open, int type, std::uint8_t slave, std::uint8_t bit)
{
    // Number 0 means no address: part and open stay as they were, so the caller can still close a
    // bracket it opened.
    if ((slave & 0x1F) == 0)
        return;
    // With "[#3" already open, slave 0x85 and bit 0x06 append " / #5A, Out-2]": 0x85 & 0x1F is 5,
    // its top bits 0x80 give A, and 0x06 holds the output bit 0x04 and the number 2.
    part += (open ? QStringLiteral(" / #") : QStringLiteral("[#")) + QString::number(slave & 0x1F);
    open = true;
    if ((slave & 0xC0) == 0x80)
        part += QLatin1Char('A');
    else if ((slave & 0xC0) == 0xC0)
        part += QLatin1Char('B');
    if (slave & 0x20)
        part += QStringLiteral(" (ASI-2)");
    if (type == 130) {
        part += QLatin1Char(']');
        open = false;
        return;
    }
    part += (bit & 0x04) ? QStringLiteral(", Out-") : QStringLiteral(", In-");
    part += QString::number(bit & 0x03);
    part += (bit & 0x08) ? QStringLiteral("*]") : QStringLiteral("]");
    open = false;
}

int NodeLevel(const QTreeWidgetItem* node)
{
    int level = 0;
    for (const QTreeWidgetItem* p = node->parent(); p; p = p->parent())
        ++level;
    return level;
}

}  // namespace

// The node owns the payload through data_, while the item data holds the same address as a plain
// pointer for lookups. That pointer is valid only as long as the node lives.
PayloadTreeNode::PayloadTreeNode(std::unique_ptr<OTreeNodeData> data) : data_(std::move(data))
{
    setData(0, kPayloadRole, QVariant::fromValue(static_cast<void*>(data_.get())));
    if (data_)
        data_->TreeNode = this;
}

// The body runs before data_ is destroyed, so both calls can still reach the payload through the
// node. The check covers nodes destroyed while no main window is set.
PayloadTreeNode::~PayloadTreeNode()
{
    if (HauptFenster) {
        HauptFenster->TV_Deletion(this);
        HauptFenster->OSSDDeletion(this);
    }
}

OTreeNodeData* PayloadOf(const QTreeWidgetItem* node) { return TDatenDlg::NodeData(node); }

// ----------------------------------------------------------------------------------------
// Labels

QString THauptFenster::GetDeviceKindText(int symbol, const DeviceRecord* record) const
{
    QString text;
    if (const IDeviceLibrary* library = Library())
        text = library->GetEntryText(symbol);
    if (record && record->Type() == 130) {
        // Without the DiagnosisTypeOf callback the type counts as -1. Values below 1 are shown as
        // "--".
        const int diagnosisType = DiagnosisTypeOf ? DiagnosisTypeOf(*record) : -1;
        text += QLatin1Char(' ') + Translator.Text(TextKey("TEXT_088")) + QLatin1Char(' ') +
                (diagnosisType < 1 ? QStringLiteral("--") : QString::number(diagnosisType));
    }
    return text;
}

// Prepares the parts of the label first and picks them by ViewFlags at the end, so hiding one part
// does not change another. A missing record or name gives an empty text.
QString THauptFenster::GetDeviceNodeText(const DeviceRecord* record, const DeviceNameRecord* name, bool underParent,
                                         bool multiLine) const
{
    if (!record || !name)
        return {};
    const DeviceRecord& r = *record;
    const int type = r.Type();

    QString number;
    if (type == 200)
        number = QLatin1Char('[') + QString::number(r[1]) + QLatin1Char(']');
    else
        number = QLatin1Char('[') + QString::number(Configuration ? Configuration->GetDeviceIndex(record) : -1) +
                 QLatin1Char(']');

    QString address;
    bool open = false;
    if (type == 1) {
        if (underParent)
            address = r[1] == 32 ? QStringLiteral("[TRUE]") : QStringLiteral("[FALSE]");
    } else if (HasSafeAddress(type)) {
        // The bracket stays open so that a standard address can join it. A byte 4 of 3 gives
        // "[#3", which ends as "[#3]" when no second address follows.
        address = QStringLiteral("[#") + QString::number(r[4]);
        open = true;
        if (OneOf(r[1], {5, 7, 13}))
            AppendAddressWord(address, open, type, r[6], r[7]);
        // Without a standard address the safe one closes its bracket itself.
        if (open)
            address += QLatin1Char(']');
    } else if (HasStandardAddress(type)) {
        AppendAddressWord(address, open, type, r[6], r[7]);
        // Type 66 has a second address word in bytes 14 and 15. The first call leaves open false,
        // so the second address gets a bracket of its own.
        if (type == 66)
            AppendAddressWord(address, open, type, r[14], r[15]);
    }

    const QString userName = QStringLiteral("\"") + vistel::ui::FromCp1252(name->Name()) + QStringLiteral("\"");

    QString kind = GetDeviceKindText(name->Key(), record);
    if (type == 104)
        kind += QLatin1Char(' ') + Translator.Text(TextKey("TEXT_073"));

    QStringList lines;
    // infiniteRule decides whether 0xFFFF is shown as a text instead of a time. Other values count
    // ticks of 5 ms, so 200 becomes "1.000 s". Types 100, 102 and 104 pass false, and 0xFFFF then
    // prints as "327.675 s".
    const auto time = [&](bool infiniteRule) {
        if (infiniteRule && r.Time() == 0xFFFF)
            return Translator.Text(TextKey("TEXT_013"));
        return Seconds(r.Time() * 0.005);
    };
    const auto caption = [&](const char* label, const char* design) {
        return Translator.Lookup(Translate::Table::Trans, QLatin1String(label), QString::fromUtf8(design));
    };
    switch (type) {
        case 21: lines << caption("L_SYNCZEIT", "Synchronisationszeit:") + QStringLiteral("   ") + time(true); break;
        case 24:
        case 30:
            lines << caption("L_SYNCZEIT", "Synchronisationszeit:") + time(true);
            // Bytes 13 and 15 count tenths of a second here: 15 gives "1.500 s". Type 104 below
            // keeps whole seconds in byte 13 and does not scale it.
            lines << caption("L_PRELLZEIT", "Entprellzeit:") + Seconds(r[13] * 0.1);
            if (r[14] == 1 || r[14] == 2)
                lines << caption("L_TOLZEIT", "Toleranzzeit:") + Seconds(r[15] * 0.1);
            break;
        case 26: lines << caption("L_ZEIT", "Pulslänge:") + time(true); break;
        case 43:
        case 103: lines << Translator.Text(TextKey("TEXT_002")) + time(true); break;
        case 44: lines << Translator.Text(TextKey("TEXT_037")) + time(true); break;
        case 100:
        case 102: lines << Translator.Text(TextKey("TEXT_000")) + time(false); break;
        case 60:
        case 61:
            lines << Translator.Text(TextKey("TEXT_001")) + QString::number(r.Time() * 5) + QStringLiteral(" ms");
            break;
        case 104:
            lines << Translator.Text(TextKey("LB_TOFF_DELAY")) + time(false);
            lines << Translator.Text(TextKey("TEXT_072")) + Seconds(r[13]);
            break;
        default: break;
    }

    const std::uint32_t flags = ViewFlags;
    const bool nameOnly = flags & kViewNameOnly;
    QString text;
    // Empty parts are skipped, so a multi-line label gets no blank lines. On a single line the
    // parts follow each other without a separator, as in [4][#3]"Door".
    auto add = [&](const QString& part) {
        if (part.isEmpty())
            return;
        if (multiLine && !text.isEmpty())
            text += QLatin1Char('\n');
        text += part;
    };
    if ((flags & kViewNumber) && !nameOnly)
        add(number);
    if ((flags & kViewAddress) && !nameOnly)
        add(address);
    // kViewNameOnly overrides kViewNoUserName and suppresses the other parts, but kViewName must
    // still be set for the name to appear.
    if ((flags & kViewName) && (!(flags & kViewNoUserName) || nameOnly))
        add(userName);
    if ((flags & kViewKind) && !nameOnly && !kind.isEmpty()) {
        // The dash is left out when the kind comes first or starts a line of its own.
        if (!multiLine && !text.isEmpty())
            text += QStringLiteral(" - ");
        add(kind);
    }
    if ((flags & kViewParameters) && !nameOnly)
        for (const QString& line : lines)
            add(line);
    return text;
}

// ----------------------------------------------------------------------------------------
// Library forwards

IDeviceLibrary* THauptFenster::Library() const { return dynamic_cast<IDeviceLibrary*>(DeviceLibrary); }

int THauptFenster::GetIconKeyOfType(int type) const
{
    // Library() gives null when no library window is set or the window does not implement the
    // interface. The forwards check for this and fall back to 0, null or no action.
    const IDeviceLibrary* library = Library();
    return library ? library->GetIconKeyOfType(type) : 0;
}

OTreeNodeData* THauptFenster::GetSystemEntry(int value) const
{
    const IDeviceLibrary* library = Library();
    return library && value >= 0 && value <= 31 ? library->GetSystemEntry(value) : nullptr;
}

QTreeWidgetItem* THauptFenster::AddUserBlock(OTreeNodeData* payload)
{
    IDeviceLibrary* library = Library();
    return library ? library->AddUserBlock(payload) : nullptr;
}

void THauptFenster::DeleteUserBlock(QTreeWidgetItem* entry)
{
    if (IDeviceLibrary* library = Library())
        library->DeleteUserBlock(entry);
}

QTreeWidgetItem* THauptFenster::FindUserBlock(const DeviceRecord* record) const
{
    const IDeviceLibrary* library = Library();
    return library ? library->FindUserBlock(record) : nullptr;
}

void THauptFenster::UpdateUserBlockIcon(QTreeWidgetItem* entry)
{
    if (IDeviceLibrary* library = Library())
        library->UpdateUserBlockIcon(entry);
}

void THauptFenster::ShiftUserBlock(const DeviceRecord* record, int step)
{
    if (IDeviceLibrary* library = Library())
        library->ShiftUserBlock(record, step);
}

void THauptFenster::ClearShiftMarks()
{
    if (IDeviceLibrary* library = Library())
        library->ClearShiftMarks();
}

// ----------------------------------------------------------------------------------------
// Nodes

int THauptFenster::GetDeviceImageIndex(const DeviceRecord* record, const DeviceNameRecord* name) const
{
    if (!record || !name)
        return -1;
    // A temporary payload lets DatenDlg answer for a block that has no node. The casts are needed
    // because the payload takes non-const pointers.
    OTreeNodeData data(const_cast<DeviceRecord*>(record), const_cast<DeviceNameRecord*>(name), false);
    const int type = record->Type();
    int image = -1;
    // Types 23 and 28 are asked for an image only when their invert bit is set (0x08 in byte 7,
    // 0x01 in byte 13). Otherwise image stays -1 and the name's key is returned.
    if (DatenDlg) {
        if (type == 1)
            image = DatenDlg->GetVariantImageIndex(Configuration.get(), &data, 1);
        else if ((type == 23 && ((*record)[7] & 0x08)) || (type == 28 && ((*record)[13] & 0x01)) ||
                 (type != 23 && type != 28))
            image = DatenDlg->GetImageIndex(&data);
    }
    return image < 0 ? name->Key() : image;
}

namespace {

// Slots of the blocks on the branch being built: a block never appears below itself.
struct Branch {
    std::vector<const DeviceRecord*> records;
    bool Holds(const DeviceRecord* r) const { return std::find(records.begin(), records.end(), r) != records.end(); }
};

}  // namespace

// Creates the node, attaches it, then builds its inputs recursively from the link bytes. With
// neither tree nor parent the node stays unattached and belongs to the caller.
QTreeWidgetItem* THauptFenster::AddTreeNode(QTreeWidget* tree, QTreeWidgetItem* parent, DeviceRecord* record,
                                            DeviceNameRecord* name, bool placeholder)
{
    // The recursion over inputs runs in a helper that knows the branch above each node.
    struct Builder {
        THauptFenster& w;
        QTreeWidget* tree;
        Branch branch;

        QTreeWidgetItem* Add(QTreeWidgetItem* parent, DeviceRecord* record, DeviceNameRecord* name, bool placeholder)
        {
            auto data = std::make_unique<OTreeNodeData>(record, name, placeholder);
            OTreeNodeData* payload = data.get();
            auto* node = new PayloadTreeNode(std::move(data));
            // Attached before the image is chosen, because NodeLevel counts the parents.
            if (parent)
                parent->addChild(node);
            else if (tree)
                tree->addTopLevelItem(node);
            if (placeholder || !record || !name)
                return node;
            node->setText(0, w.GetDeviceNodeText(record, name, PayloadOf(parent) != nullptr, false));
            SetImage(node, payload);
            AddInputs(node, record);
            return node;
        }

        // Chooses by type between the image, the variant for the node's level and the symbol. A
        // negative image or variant means there is none; without DatenDlg both are -1.
        void SetImage(QTreeWidgetItem* node, OTreeNodeData* payload)
        {
            const DeviceRecord& r = *payload->Record;
            const int symbol = payload->NameRecord->Key();
            const int image = DatenDlg ? DatenDlg->GetImageIndex(payload) : -1;
            const int variant = DatenDlg ? DatenDlg->GetVariantImageIndex(w.Configuration.get(), payload, NodeLevel(node)) : -1;
            const bool catalogue = tree && tree->objectName() == QLatin1String("TV_AUSWAHL");
            const int byDefault = image >= 0 ? image : symbol;
            int index = byDefault;
            switch (r.Type()) {
                // A deactivated block whose catalogue entry has no variants still shows its own symbol.
                case 1: index = variant >= 0 ? variant : symbol; break;
                case 23: index = (r[7] & 0x08) && image >= 0 ? image : symbol; break;
                case 28: index = (r[13] & 0x01) && image >= 0 ? image : symbol; break;
                case 59:
                case 79:
                case 99: index = variant >= 0 ? variant : catalogue ? symbol : w.GetIconKeyOfType(r.Type()); break;
                case 103: index = symbol; break;
                // A byte 1 of 18 has bit 0x10 set and takes the image, if there is one. A value of
                // 2 lacks the bit and shows the symbol; 1 and 17 show it as well.
                case 200: index = (r[1] == 1 || r[1] == 17 || !(r[1] & 0x10)) ? symbol : byDefault; break;
                default: break;
            }
            vistel::ui::SetImageIndex(node, index);
            node->setData(0, Qt::UserRole + 2, index);  // the selected image equals the image
            const QImage picture = w.KonfigImageList.Image(index);
            if (!picture.isNull())
                node->setIcon(0, QIcon(QPixmap::fromImage(picture)));
        }

        void AddInputs(QTreeWidgetItem* node, DeviceRecord* record)
        {
            // scan is the number of link bytes read, placeholders the number of leading inputs
            // shown even when empty. Types 40 and 41 read six but show empty positions only among
            // the first two.
            int scan = 0;
            int placeholders = 0;
            switch (record->Type()) {
                case 26: scan = 1, placeholders = 1; break;
                case 40:
                case 41: scan = 6, placeholders = 2; break;
                case 42: scan = 2, placeholders = 2; break;
                case 43:
                case 44: scan = 1, placeholders = 1; break;
                default: return;
            }
            const bool catalogue = tree && tree->objectName() == QLatin1String("TV_AUSWAHL");
            // The block stays on the branch while its inputs are built, so a link back to it or to
            // a block above it ends the recursion. The pop below lets the same block appear again
            // in a neighbouring branch.
            branch.records.push_back(record);
            for (int i = 0; i < scan; ++i) {
                const int value = (*record)[kInputBytes[i]];
                // Values 1 to 31 name system entries of the library, 32 to 78 the configuration
                // slots 0 to 46: 35 is slot 3.
                if (value >= 1 && value <= 31) {
                    OTreeNodeData* entry = w.GetSystemEntry(value);
                    if (entry && entry->Record && entry->NameRecord && entry->Record != record) {
                        const QString kind = w.GetDeviceKindText(entry->NameRecord->Key(), entry->Record);
                        // The name is refreshed before Add builds the label from it. It is cut to
                        // the record's limit, and a failed conversion gives an empty name.
                        std::string bytes = vistel::ui::ToCp1252(kind).value_or(std::string());
                        bytes.resize(std::min(bytes.size(), DeviceNameRecord::kMaxName));
                        entry->NameRecord->SetName(bytes);
                        Add(node, entry->Record, entry->NameRecord, false);
                    }
                } else if (value >= 32 && value <= 78 && w.Configuration) {
                    DeviceRecord* input = w.Configuration->GetDevice(value - 32);
                    if (input && input != record && !branch.Holds(input))
                        Add(node, input, w.Configuration->GetDeviceName(value - 32), false);
                } else if (i < placeholders && !catalogue) {
                    // Keeps an empty first input in place, so the second stays child 1, the
                    // position that GetInputByteOfNode maps to its link byte.
                    Add(node, nullptr, nullptr, true);
                }
            }
            branch.records.pop_back();
            // In a tree set up by WatchTree this leads to TV_Expanding, which has nodes at level
            // TreeLevel and deeper closed again.
            node->setExpanded(true);
        }
    };

    // The tree is taken from the parent when none is passed, since the catalogue checks need its
    // name.
    Builder builder{*this, tree ? tree : (parent ? parent->treeWidget() : nullptr), {}};
    // A node added below an existing one starts its branch with the blocks above it.
    for (const QTreeWidgetItem* p = parent; p; p = p->parent())
        if (const OTreeNodeData* d = PayloadOf(p); d && d->Record)
            builder.branch.records.push_back(d->Record);
    return builder.Add(parent, record, name, placeholder);
}

// Finds the link byte of an input by the node's position among its siblings. The pointer leads
// into the parent's live record, so writing through it changes the parent block. Nodes of types
// other than 200, and nodes without a parent record, give null.
std::uint8_t* THauptFenster::GetInputByteOfNode(const QTreeWidgetItem* node) const
{
    const OTreeNodeData* data = PayloadOf(node);
    if (!data || !data->Record || data->Record->Type() != 200 || !node->parent())
        return nullptr;
    const OTreeNodeData* parent = PayloadOf(node->parent());
    if (!parent || !parent->Record)
        return nullptr;
    const int position = node->parent()->indexOfChild(const_cast<QTreeWidgetItem*>(node));
    const int parentType = parent->Record->Type();
    // Types 100 to 104 keep their two sources in bytes 9 and 12. Other parents use the input
    // table, where child 2 maps to byte 12.
    if (parentType >= 100 && parentType <= 104) {
        if (position == 0)
            return &parent->Record->bytes[9];
        if (position == 1)
            return &parent->Record->bytes[12];
        return nullptr;
    }
    if (position < 0 || position > 5)
        return nullptr;
    return &parent->Record->bytes[kInputBytes[position]];
}

/*
 * Builds the catalogue tree from fixed group nodes plus one entry for each row of a recognised
 * group, and composes the double-width pictures for it. The constructor makes the group nodes,
 * loads the table and then adds the entries. The pictures come later: SetImageLists hands over the
 * lists, and BuildImageLists fills konfigImageList_ and notes the resulting indices in the entries
 * and in stateImages_. The image lookups then walk the tree, find an entry by its payload's type
 * and name key, and return those indices, which belong to the latest build.
 */
#include "TDatenDlg.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <cstdlib>
#include <cstring>

#include "CatalogueLoader.h"
#include "Database.h"
#include "Form.h"
#include "MessageBox.h"

namespace {

// Tree nodes carry their payload pointer in this role (the image index in kImageIndexRole).
constexpr int kPayloadRole = Qt::UserRole;
constexpr int kSelectedImageRole = Qt::UserRole + 2;

// A parent is given as a row number of this same table and has to be an earlier row, because
// CreateDesignNodes looks it up in groupNodes_ while that vector is still filling.
struct DesignNode {
    const char* text;
    const char* key;  // text key of the group in the table "trans"
    int image;
    int selectedImage;
    int parent;  // -1: a root
};

// The group nodes of the form's design. The roots' keys are "TV_AUSWAHL_<n>" by their place
// in this full catalogue; the two-channel subgroups have keys of their own, since two of them
// share a pictogram.
const DesignNode kDesignNodes[TDatenDlg::kGroupNodeCount] = {
    {"Überwachungsbausteine", "TV_AUSWAHL_0", 0, 1, -1},
    {"zweikanalig zwangsgeführt", "TV_AUSWAHL_0_0", 6, 6, 0},
    {"zweikanalig abhängig", "TV_AUSWAHL_0_1", 7, 7, 0},
    {"zweikanalig abhängig mit Entprellung", "TV_AUSWAHL_0_2", 46, 46, 0},
    {"zweikanalig abhängig mit Türschwingungstoleranz", "TV_AUSWAHL_0_3", 46, 46, 0},
    {"zweikanlig bedingt abhängig", "TV_AUSWAHL_0_4", 47, 47, 0},
    {"zweikanalig unabhängig", "TV_AUSWAHL_0_5", 11, 11, 0},
    {"Verknüpfungsbausteine", "TV_AUSWAHL_1", 0, 1, -1},
    {"Muting-Bausteine", "TV_AUSWAHL_2", 1, 1, -1},
    {"EDM-Bausteine", "TV_AUSWAHL_3", 1, 1, -1},
    {"Start-Bausteine", "TV_AUSWAHL_4", 0, 1, -1},
    {"Ausgabe-Bausteine", "TV_AUSWAHL_5", 0, 0, -1},
    {"Diagnose-Bausteine", "TV_AUSWAHL_6", 0, 0, -1},
    {"Systembausteine", "TV_AUSWAHL_7", 0, 0, -1},
    {"Anwenderbausteine", "TV_AUSWAHL_8", 1, 1, -1},
};

// A group node shows the text of its own key in the current language, whatever text it is
// given: the language service numbers the roots as the device library shows them (leaving
// out the groups the library drops, while this tree keeps all of them) and names subgroups
// by their pictogram. A key without a text lets the given text stand.
class CatalogueGroupNode : public QTreeWidgetItem {
public:
    CatalogueGroupNode(const QString& key, const std::function<QString(const QString&)>& lookup)
        : key_(key), lookup_(lookup) {}

    // QTreeWidgetItem::setText ends up here with Qt::DisplayRole, so a text set from outside is
    // replaced too. Other roles, such as the image index, pass through unchanged.
    void setData(int column, int role, const QVariant& value) override
    {
        if (column == 0 && (role == Qt::DisplayRole || role == Qt::EditRole) && lookup_) {
            // An empty result and the key handed back both count as "no text".
            const QString text = lookup_(key_);
            if (!text.isEmpty() && text != key_) {
                QTreeWidgetItem::setData(column, role, text);
                return;
            }
        }
        QTreeWidgetItem::setData(column, role, value);
    }
    // The design text, as the form starts with it.
    void SetDesignText(const QString& text) { QTreeWidgetItem::setData(0, Qt::DisplayRole, text); }

private:
    QString key_;
    // A reference to the form's options_.text, not a copy, so the node must not outlive the form's
    // options.
    const std::function<QString(const QString&)>& lookup_;
};

// The values are row numbers of kDesignNodes and so indices into groupNodes_; reordering one means
// reordering the other. Row 14 has no name here because GroupNodeFor does not pick it.
enum GroupNode {
    kNodeMonitoring = 0,
    kNodeForced = 1,
    kNodeDependent = 2,
    kNodeDebounced = 3,
    kNodeFiltered = 4,
    kNodeConditional = 5,
    kNodeIndependent = 6,
    kNodeLogic = 7,
    kNodeMuting = 8,
    kNodeEdm = 9,
    kNodeStart = 10,
    kNodeOutput = 11,
    kNodeDiagnosis = 12,
    kNodeSystem = 13,
};

// Fixed symbols of the image list.
constexpr int kSymbolInverted = 43;
constexpr int kSymbolStaticTrue = 42;
constexpr int kSymbolStaticFalse = 41;

constexpr int kTypeDeactivatedBlock = 1;
constexpr int kTypeConstantBlock = 59;
constexpr std::uint8_t kConstantTrue = 32;

// Compares against the directory listing, so the file is also found on a case-sensitive file
// system when its name is written differently. Returns a null string when nothing matches.
QString FindFileIgnoringCase(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    for (const QString& entry : dir.entryList(QDir::Files)) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return {};
}

// Without the catalogue no block can be offered: the program ends, reporting failure.
void DefaultOpenFailed(const QString& message)
{
    vistel::ui::ShowSystemMessage(message, QStringLiteral(" "));
    std::exit(1);
}

}  // namespace

// The base starts with null records because the members they should point to do not exist yet; the
// body then aims Record and NameRecord at this object's own templates. The object therefore has to
// stay at one address, which entries_ ensures by holding it through a unique_ptr.
CatalogueEntryData::CatalogueEntryData(int type, int subType, int iconIndex)
    : OTreeNodeData(nullptr, nullptr, false)
{
    Record = &TemplateRecord;
    NameRecord = &TemplateName;
    TemplateRecord.bytes[0] = static_cast<std::uint8_t>(type);
    TemplateRecord.bytes[1] = static_cast<std::uint8_t>(subType);
    TemplateName.SetKey(static_cast<std::uint16_t>(iconIndex));
    // The name field is zero-filled and far longer than this text.
    const std::string name = "Icon: " + std::to_string(iconIndex);
    // The text starts at byte 2 and is copied without a terminator: for icon index 12, "Icon: 12"
    // fills bytes 2 to 9 and the zeros behind it end it.
    std::memcpy(TemplateName.bytes + 2, name.data(), name.size());
}

TDatenDlg::TDatenDlg(const vistel::db::Database* database, Options options, QWidget* owner)
    : QWidget(owner), options_(std::move(options))
{
    setObjectName(QStringLiteral("DatenDlg"));
    setVisible(false);
    tvAuswahl_ = new QTreeWidget(this);
    tvAuswahl_->setObjectName(QStringLiteral("TV_AUSWAHL"));
    tvAuswahl_->setHeaderHidden(true);
    tvUser_ = new QTreeWidget(this);
    tvUser_->setObjectName(QStringLiteral("TV_USER"));
    tvUser_->setHeaderHidden(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tvAuswahl_);
    layout->addWidget(tvUser_);
    // The group nodes must exist before FormCreate, since GroupNodeFor indexes groupNodes_ without
    // a check.
    CreateDesignNodes();

    std::optional<DeviceCatalogue> loaded;
    if (database != nullptr)
        loaded = catalogue::LoadDeviceCatalogue(*database);
    if (loaded) {
        catalogue_ = std::move(*loaded);
    } else {
        const QString message = QStringLiteral("Could not open File:  ") + QLatin1String(catalogue::kTableName);
        // A supplied handler returns here, so the form goes on without a loaded catalogue and
        // FormCreate checks IsOpen. The default handler ends the process instead.
        if (options_.openFailed)
            options_.openFailed(message);
        else
            DefaultOpenFailed(message);
    }
    // The array has no initialiser in the class; -1 makes GetStateImage report "no image" until
    // BuildImageLists has run.
    for (auto& row : stateImages_)
        for (int& entry : row)
            entry = -1;
    FormCreate();
}

// Left to themselves, the child widgets would be deleted by the QWidget destructor, after entries_
// and options_ are already gone, although the nodes refer to both.
TDatenDlg::~TDatenDlg()
{
    // The trees hold plain pointers to the payloads; take the nodes down first.
    tvAuswahl_->clear();
    tvUser_->clear();
}

void TDatenDlg::CreateDesignNodes()
{
    for (const DesignNode& design : kDesignNodes) {
        auto* node = new CatalogueGroupNode(QLatin1String(design.key), options_.text);
        // setText would run through the setData override and could take the language text, so the
        // design text is stored past it.
        node->SetDesignText(QString::fromUtf8(design.text));
        if (design.parent < 0)
            tvAuswahl_->addTopLevelItem(node);
        else
            groupNodes_[design.parent]->addChild(node);
        vistel::ui::SetImageIndex(node, design.image);
        node->setData(0, kSelectedImageRole, design.selectedImage);
        // Pushed in table order, which keeps the index in groupNodes_ equal to the row in
        // kDesignNodes.
        groupNodes_.push_back(node);
    }
    auto* userRoot = new QTreeWidgetItem(tvUser_);
    userRoot->setText(0, QStringLiteral("Anwenderbausteine"));
    vistel::ui::SetImageIndex(userRoot, 1);
}

// Picks the group node for a catalogue row, or null for a group the tree does not show. In the
// monitoring group, type 20 goes to node 1 and an unlisted type to the root, node 0. Type 29 goes
// to node 8 with muting enabled and to node 0 without it.
QTreeWidgetItem* TDatenDlg::GroupNodeFor(int group, int type) const
{
    int node = -1;
    switch (group) {
    case catalogue::kGroupMonitoring:
        switch (type) {
        case 20: node = kNodeForced; break;
        case 21: node = kNodeDependent; break;
        case 24: node = kNodeDebounced; break;
        case 30: node = kNodeFiltered; break;
        case 25: node = kNodeConditional; break;
        case 22: node = kNodeIndependent; break;
        case 29: node = options_.mutingEnabled ? kNodeMuting : kNodeMonitoring; break;
        default: node = kNodeMonitoring;
        }
        break;
    case catalogue::kGroupLogic:
        // Both conditions are needed for the muting group: type 45 without muting enabled stays
        // with the logic blocks.
        node = type == 45 && options_.mutingEnabled ? kNodeMuting : kNodeLogic;
        break;
    case catalogue::kGroupEdm: node = kNodeEdm; break;
    case catalogue::kGroupStart: node = kNodeStart; break;
    case catalogue::kGroupOutput: node = kNodeOutput; break;
    case catalogue::kGroupDiagnosis: node = kNodeDiagnosis; break;
    case catalogue::kGroupSystem: node = kNodeSystem; break;
    default: return nullptr;
    }
    return groupNodes_[static_cast<std::size_t>(node)];
}

void TDatenDlg::FormCreate()
{
    if (!catalogue_.IsOpen())
        return;
    for (const DeviceRow& row : catalogue_.Rows()) {
        // Rows of other groups make no entry (and no records).
        if (QTreeWidgetItem* parent = GroupNodeFor(row.Data.Group, row.Data.Type))
            AddEntry(parent, row);
    }
}

void TDatenDlg::AddEntry(QTreeWidgetItem* parent, const DeviceRow& row)
{
    auto entry = std::make_unique<CatalogueEntryData>(row.Data.Type, row.Data.SubType, row.Data.IconIndex);
    auto* node = new QTreeWidgetItem(parent);
    // The number is padded to four digits, so index 7 gives "ICON_0007".
    const QString key = QString::asprintf("ICON_%04d", row.Data.IconIndex);
    node->setText(0, options_.text ? options_.text(key) : key);
    vistel::ui::SetImageIndex(node, row.Data.IconIndex);
    node->setData(0, kSelectedImageRole, row.Data.IconIndex);
    // The pointer is converted to the base class before it becomes void*, because NodeData casts
    // it back to OTreeNodeData*; the two types must match for the round trip to be valid.
    node->setData(0, kPayloadRole, QVariant::fromValue(static_cast<void*>(static_cast<OTreeNodeData*>(entry.get()))));
    entry->TreeNode = node;
    // Moving the unique_ptr does not move the entry, so the pointer stored in the node stays good
    // even when the vector grows.
    entries_.push_back(std::move(entry));
}

// The list is replaced only when the catalogue reports success; otherwise the caller's contents
// stay as they were.
void TDatenDlg::GetTypesOfGroup(int iconKey, int group, QStringList& list) const
{
    std::vector<std::string> types;
    if (!catalogue_.GetTypesOfGroup(iconKey, group, types))
        return;
    list.clear();
    for (const std::string& type : types)
        list.append(QString::fromStdString(type));
}

// Only stores the pointers, without taking ownership, so the lists must outlive their use here.
// Nothing is drawn until BuildImageLists is called.
void TDatenDlg::SetImageLists(ImageList* imageListe, ImageList* disableImageList, ImageList* stateImageList,
                              ImageList* konfigImageList, const QString& bitmapFolder)
{
    imageListe_ = imageListe;
    disableImageList_ = disableImageList;
    stateImageList_ = stateImageList;
    konfigImageList_ = konfigImageList;
    bitmapFolder_ = bitmapFolder;
}

// Draws one or two symbols of the given list on a canvas of konfigImageList_'s size and returns
// the index of the new picture, or -1 when a list is missing. A right of -1 centres the left
// symbol: 16 pixels wide on a 32 pixel canvas, it starts at x = 8.
int TDatenDlg::AddCombinedImage(const ImageList* list, int left, int right)
{
    if (list == nullptr || konfigImageList_ == nullptr)
        return -1;
    QImage combined(konfigImageList_->Width(), konfigImageList_->Height(), QImage::Format_ARGB32);
    combined.fill(Qt::white);
    {
        // The painter lives in its own block so that it has finished before the pixels are edited
        // through scanLine.
        QPainter painter(&combined);
        const QImage leftImage = list->Image(left);
        if (right == -1) {
            painter.drawImage(leftImage.width() / 2, 0, leftImage);
        } else {
            painter.drawImage(0, 0, leftImage);
            // A missing image leaves its half empty.
            const int x = leftImage.isNull() ? list->Width() : leftImage.width();
            painter.drawImage(x, 0, list->Image(right));
        }
    }
    // The bitmap is its own mask: white is transparent.
    for (int y = 0; y < combined.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(combined.scanLine(y));
        for (int x = 0; x < combined.width(); ++x) {
            // Alpha is left out of the comparison, so white inside a symbol becomes transparent
            // just like the background.
            if ((line[x] & 0x00FFFFFF) == 0x00FFFFFF)
                line[x] = 0x00FFFFFF;
        }
    }
    return konfigImageList_->Add(combined);
}

// Rebuilds konfigImageList_ from the start, in a fixed order: the single symbols, the pictures of
// the entries, then the nine state pairs. Does nothing until the symbol, disabled and combined
// lists are set; a missing state list only leaves the state pairs at -1.
void TDatenDlg::BuildImageLists()
{
    if (imageListe_ == nullptr || disableImageList_ == nullptr || konfigImageList_ == nullptr)
        return;
    konfigImageList_->Clear();
    // Must come before the first AddCombinedImage, which takes its canvas size from this list.
    konfigImageList_->SetSize(imageListe_->Width() * 2, imageListe_->Height());

    QImage asi;
    const QString asiFile = FindFileIgnoringCase(bitmapFolder_, QStringLiteral("ICON_ASI.bmp"));
    if (!asiFile.isEmpty())
        asi.load(asiFile);
    // Added before the loop over imageListe_ below, so that the loop's count takes it in. When the
    // file is not found, a null image is passed to Add.
    asiSymbol_ = imageListe_->Add(asi);

    for (int i = 0; i < imageListe_->Count(); ++i)
        AddCombinedImage(imageListe_, i, -1);

    // Follows the tree order and holds the symbol of the last type 100 entry met so far, for the
    // type 104 entries after it.
    int outputSymbol = -1;
    for (QTreeWidgetItemIterator it(tvAuswahl_); *it; ++it) {
        QTreeWidgetItem* node = *it;
        // The cast relies on the payloads in this tree being CatalogueEntryData, as AddEntry
        // stores them. Group nodes have none and are skipped.
        auto* entry = static_cast<CatalogueEntryData*>(NodeData(node));
        if (entry == nullptr)
            continue;
        const int type = entry->TemplateRecord.bytes[0];
        const int subType = entry->TemplateRecord.bytes[1];
        const int own = vistel::ui::ImageIndex(node);
        if (type == 100)
            outputSymbol = own;
        // The disabled list holds three pictures per symbol, so symbol 5 sits at 15, 16 and 17.
        // Only the index of the first combination is kept; GetVariantImageIndexOf reaches the
        // other two by adding 1 or 2, so the three must be added without anything between them.
        auto addVariants = [&](int left, int right) {
            for (int k = 0; k < 3; ++k) {
                const int index = AddCombinedImage(disableImageList_, 3 * left + k, right < 0 ? -1 : 3 * right + k);
                if (k == 0)
                    entry->VariantIndex = index;
            }
        };
        // These types get neither a combined picture nor variants, so their VariantIndex stays -1.
        if (type == 1 || type == 79 || type == 99)
            continue;
        if (IsTwoChannelSafetyInput(type)) {
            // The pictogram of the parent group forms the left half. With group 6 and own symbol
            // 12, the variants pair 18 with 36, 19 with 37 and 20 with 38.
            const int group = node->parent() ? vistel::ui::ImageIndex(node->parent()) : 0;
            entry->ImageIndex = AddCombinedImage(imageListe_, group, own);
            addVariants(group, own);
        } else if (type == 23 || type == 28) {
            entry->ImageIndex = AddCombinedImage(imageListe_, kSymbolInverted, own);
            addVariants(own, -1);
        } else if (type == 100 || type == 101) {
            entry->ImageIndex = AddCombinedImage(imageListe_, own, asiSymbol_);
            // The disabled list holds no variants of the ASI symbol: the right half stays empty.
            addVariants(own, asiSymbol_);
        } else if (type == 104) {
            // Without an output entry before it the door lock shows alone, centred.
            entry->ImageIndex = AddCombinedImage(imageListe_, own, outputSymbol);
            addVariants(own, outputSymbol);
        } else if (type == 200) {
            // Type 200 entries get no variants, whatever their subtype, so a variant lookup that
            // meets one returns -1.
            if (subType == 1)
                entry->ImageIndex = AddCombinedImage(imageListe_, kSymbolStaticTrue, -1);
            else if (subType == 17)
                entry->ImageIndex = AddCombinedImage(imageListe_, kSymbolStaticFalse, -1);
            else
                entry->ImageIndex = AddCombinedImage(imageListe_, kSymbolInverted, own);
        } else {
            addVariants(own, -1);
        }
    }

    // State symbols are numbered from 1. The row is the left half and the column the right half.
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            stateImages_[i - 1][j - 1] = AddCombinedImage(stateImageList_, i, j);

    RefreshNodeIcons();
    LoadExpandedState();
}

// Uses the plain symbols of imageListe_, not the combined pictures, and needs that list to be set;
// BuildImageLists has checked this before it calls.
void TDatenDlg::RefreshNodeIcons()
{
    for (QTreeWidgetItemIterator it(tvAuswahl_); *it; ++it) {
        const QImage image = imageListe_->Image(vistel::ui::ImageIndex(*it));
        (*it)->setIcon(0, image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image)));
    }
}

int TDatenDlg::FindImageIndex(int iconKey, int type) const
{
    for (QTreeWidgetItemIterator it(tvAuswahl_); *it; ++it) {
        const OTreeNodeData* data = NodeData(*it);
        if (data && data->Record && data->NameRecord && data->Record->bytes[0] == type
            && data->NameRecord->Key() == iconKey)
            return data->ImageIndex;
    }
    return -1;
}

// The node's own payload serves only as a search key: the index comes from the catalogue entry
// with the same type and name key, so a node of another tree can be passed as well.
int TDatenDlg::GetImageIndex(const OTreeNodeData* nodeData) const
{
    if (nodeData == nullptr || nodeData->Record == nullptr || nodeData->NameRecord == nullptr)
        return -1;
    return FindImageIndex(nodeData->NameRecord->Key(), nodeData->Record->bytes[0]);
}

// A deactivated block's record carries type 1, so its entry is found by name key plus the saved
// type; a constant is found by name key alone. With VariantIndex 120, level 0 or 1 gives 120, and
// a deeper level gives 121 when byte 1 of the record is 32 and 122 otherwise.
int TDatenDlg::GetVariantImageIndexOf(int savedType, const OTreeNodeData* nodeData, int level) const
{
    if (nodeData == nullptr || nodeData->Record == nullptr || nodeData->NameRecord == nullptr)
        return -1;
    const int type = nodeData->Record->bytes[0];
    const int key = nodeData->NameRecord->Key();
    if (type != kTypeDeactivatedBlock && type != kTypeConstantBlock)
        return -1;
    for (QTreeWidgetItemIterator it(tvAuswahl_); *it; ++it) {
        auto* entry = static_cast<const CatalogueEntryData*>(NodeData(*it));
        if (entry == nullptr || entry->NameRecord->Key() != key)
            continue;
        if (type == kTypeDeactivatedBlock && entry->TemplateRecord.bytes[0] != savedType)
            continue;
        // An entry without variants has no disabled image; never hand out a neighbour's.
        if (entry->VariantIndex < 0)
            return -1;
        if (level <= 1)
            return entry->VariantIndex;
        return entry->VariantIndex + (nodeData->Record->bytes[1] == kConstantTrue ? 1 : 2);
    }
    return -1;
}

int TDatenDlg::GetStateImage(int first, int second) const
{
    if (first < 1 || first > 3 || second < 1 || second > 3)
        return -1;
    // The arguments are swapped against the drawing order: second is the left half and first the
    // right. GetStateImage(1, 3) reads row 2, column 0, the picture with symbol 3 left and symbol
    // 1 right.
    return stateImages_[second - 1][first - 1];
}

// The reverse of GetStateImage. When the index is not a state picture, first and second keep their
// values, so the caller has to preset them.
void TDatenDlg::SplitStateImage(int index, int& first, int& second) const
{
    // Before the lists are built every entry is -1; that is no image.
    if (index < 0)
        return;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            if (stateImages_[i][j] == index) {
                second = i + 1;
                first = j + 1;
                return;
            }
        }
    }
}

void TDatenDlg::LoadExpandedState()
{
    for (QTreeWidgetItemIterator it(tvAuswahl_); *it; ++it) {
        // Without a reader, or without a stored value for the key, a node opens expanded.
        const bool expanded = options_.readOption ? options_.readOption(TreeNodePathKey(*it), true) : true;
        (*it)->setExpanded(expanded);
    }
}

OTreeNodeData* TDatenDlg::NodeData(const QTreeWidgetItem* node)
{
    if (node == nullptr)
        return nullptr;
    // A node without a payload yields an invalid QVariant, which converts to a null pointer.
    return static_cast<OTreeNodeData*>(node->data(0, kPayloadRole).value<void*>());
}

// Climbs to the root and puts each index in front, so the third child of the first root gets
// "TN02". The key depends on position: reordering nodes changes which stored state they pick up.
// The node must already be in a tree.
QString TDatenDlg::TreeNodePathKey(const QTreeWidgetItem* node)
{
    QString path;
    for (const QTreeWidgetItem* n = node; n; n = n->parent()) {
        const int index = n->parent() ? n->parent()->indexOfChild(const_cast<QTreeWidgetItem*>(n))
                                      : n->treeWidget()->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(n));
        path.prepend(QString::number(index));
    }
    return QStringLiteral("TN") + path;
}

// Counts the ancestors; a null node gives 0, the same as a root.
int TDatenDlg::NodeLevel(const QTreeWidgetItem* node)
{
    int level = 0;
    for (const QTreeWidgetItem* n = node ? node->parent() : nullptr; n; n = n->parent())
        ++level;
    return level;
}

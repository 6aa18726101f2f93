/*
 * Builds the catalogue form from a small "devices" table and checks its tree, its template records
 * and the images it combines. The fixture writes the table, Make() opens it and constructs the
 * form with recording callbacks, and Build() then fills the symbol lists and has the form compose
 * the combined list. Each synthetic symbol has one solid colour derived from its number, so
 * reading a single pixel tells which symbol landed in which half. Tests that look at images or
 * variants need Make() and then Build(), because the indices stay at -1 until the lists are built.
 */
#include "TDatenDlg.h"

#include <QColor>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include "Database.h"
#include "Form.h"
#include "TestDatabase.h"

using catalogue_test::Cell;
using catalogue_test::TestDatabase;

namespace {

// SetUp() fills the cells of a row in this order and leaves "Min" null, so the form is also shown
// to cope with an empty cell.
const std::vector<std::string> kColumns = {"Group", "Type", "SubType", "IconIndex", "Min"};

struct TestRow {
    int group, type, subType, icon;
};
// Entries in table order; the group-50 row makes none.
const TestRow kRows[] = {
    {20, 21, 1, 9},   {20, 20, 1, 9},   {20, 24, 0, 9},   {20, 30, 0, 9},  {20, 25, 2, 9},
    {20, 22, 0, 9},   {20, 23, 0, 12},  {20, 29, 1, 16},  {40, 45, 0, 23}, {40, 40, 0, 17},
    {50, 40, 0, 18},  {60, 62, 0, 48},  {80, 80, 0, 28},  {100, 101, 0, 34}, {100, 100, 0, 35},
    {100, 104, 48, 37}, {130, 130, 0, 39}, {200, 200, 1, 42}, {200, 200, 17, 41}, {200, 200, 2, 49},
    {40, 59, 16, 24}, {20, 28, 0, 15},  {80, 99, 0, 30},
};
// Has to equal the highest icon in kRows, here that of the row {200, 200, 2, 49}; Build() and the
// expected index arithmetic both start from it.
constexpr int kMaxIcon = 49;

// The colour families differ in their fixed channels, so a symbol cannot pass for a variant, a
// state or the ASI picture. None is white, which the combined images treat as transparent. The
// highest symbol number used is 50, whose red is 5 * 50 = 250 and still fits the channel.
QRgb SymbolColour(int i) { return qRgb(i * 5, 100, 200 - i); }
QRgb VariantColour(int i) { return qRgb(i % 250, 20 + i / 250, 50); }
QRgb StateColour(int i) { return qRgb(10, 60 * i, 10); }
QRgb AsiColour() { return qRgb(0, 0, 255); }

// The default size is one half of a 48 by 24 combined image.
QImage Solid(QRgb colour, int width = 24, int height = 24)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The form receives bare pointers to the database and the image lists. They are fixture members so
// that they outlive the form, which is a local of each test.
class CatalogueForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::vector<std::vector<Cell>> rows;
        for (const TestRow& r : kRows)
            rows.push_back({std::to_string(r.group), std::to_string(r.type), std::to_string(r.subType),
                            std::to_string(r.icon), std::nullopt});
        ASSERT_TRUE(db_.Write("devices", kColumns, rows));
    }

    // Opens the table anew and stores the connection in database_, since the form is given only
    // the raw pointer.
    std::unique_ptr<TDatenDlg> Make(bool muting)
    {
        TDatenDlg::Options options;
        options.mutingEnabled = muting;
        // The prefix separates a looked-up text from one that was built in or set by a test.
        options.text = [](const QString& key) { return QStringLiteral("T:") + key; };
        // Records the requested keys and answers false just for those a test put into collapsed_;
        // other keys get the caller's default.
        options.readOption = [this](const QString& key, bool dflt) {
            readKeys_.append(key);
            return collapsed_.contains(key) ? false : dflt;
        };
        // Collects the message instead of ending the program, so a test can go on to examine a
        // form whose table failed to open.
        options.openFailed = [this](const QString& message) { failures_.append(message); };
        database_ = vistel::db::Database::OpenReadOnly(db_.Path());
        return std::make_unique<TDatenDlg>(database_.get(), options);
    }

    // Loads synthetic symbols and builds the combined images.
    void Build(TDatenDlg& form)
    {
        // Symbol i owns three consecutive variants from 3 * i, so symbol 9 has 27, 28 and 29. The
        // plain symbols fill 0 to 49, the AND symbol follows at 50, and building the lists appends
        // ICON_ASI at 51.
        for (int i = 0; i <= kMaxIcon; ++i) {
            symbols_.Add(Solid(SymbolColour(i)));
            for (int k = 0; k < 3; ++k)
                variants_.Add(Solid(VariantColour(3 * i + k)));
        }
        symbols_.Add(Solid(SymbolColour(kMaxIcon + 1)));  // the AND symbol
        for (int i = 0; i <= 3; ++i)
            states_.Add(Solid(StateColour(i)));
        // The picture file must exist before BuildImageLists() runs, because the form loads it
        // from the directory passed to SetImageLists().
        ASSERT_TRUE(Solid(AsiColour()).save(bitmaps_.filePath("icon_asi.BMP"), "BMP"));
        form.SetImageLists(&symbols_, &variants_, &states_, &combined_, bitmaps_.path());
        form.BuildImageLists();
    }

    // Gives the first match in tree order, or null if there is none. Group nodes carry no node
    // data and are skipped. The subtype is not compared, so the three rows of type 200 are told
    // apart by their icons.
    static QTreeWidgetItem* Entry(const TDatenDlg& form, int type, int icon)
    {
        for (QTreeWidgetItemIterator it(form.TV_AUSWAHL()); *it; ++it) {
            const OTreeNodeData* data = TDatenDlg::NodeData(*it);
            if (data && data->Record->bytes[0] == type && data->NameRecord->Key() == icon)
                return *it;
        }
        return nullptr;
    }
    // The downcast relies on the entries of this tree carrying CatalogueEntryData as their node
    // data.
    static const CatalogueEntryData* EntryData(const TDatenDlg& form, int type, int icon)
    {
        return static_cast<const CatalogueEntryData*>(TDatenDlg::NodeData(Entry(form, type, icon)));
    }
    // Index of a group node among the 15 design nodes, counted in tree order.
    static int GroupIndex(const TDatenDlg& form, const QTreeWidgetItem* node)
    {
        // Depth first, the first top node is 0, its six subgroups are 1 to 6, and the second top
        // node is 7. Entries are passed over, so their number does not shift the index.
        int index = 0;
        for (QTreeWidgetItemIterator it(form.TV_AUSWAHL()); *it; ++it) {
            if (TDatenDlg::NodeData(*it))
                continue;
            if (*it == node)
                return index;
            ++index;
        }
        return -1;
    }
    // A centred symbol 24 pixels wide covers x from 12 to 35. The probes at 4 and 44 therefore hit
    // the empty margins beside it, while 24 hits the symbol; with two symbols side by side, 4 and
    // 44 fall into the left and right one.
    QRgb Pixel(int image, int x, int y = 5) const { return combined_.Image(image).pixel(x, y); }
    // Colours of the left and right half of a combined image, and of its centre.
    QRgb Left(int image) const { return Pixel(image, 4); }
    QRgb Right(int image) const { return Pixel(image, 44); }
    QRgb Centre(int image) const { return Pixel(image, 24); }
    static bool Transparent(QRgb pixel) { return qAlpha(pixel) == 0; }

    TestDatabase db_{"datendlg"};
    std::unique_ptr<vistel::db::Database> database_;
    QTemporaryDir bitmaps_;
    ImageList symbols_, variants_, states_, combined_{48, 24};
    QStringList failures_;
    QStringList readKeys_;
    QStringList collapsed_;
};

// The built-in German texts still stand here although the lookup would answer with "T:" in front:
// constructing the form does not translate the group nodes, setting a text does.
TEST_F(CatalogueForm, DesignNodesAndNames)
{
    auto form = Make(false);
    EXPECT_TRUE(failures_.isEmpty());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->TV_AUSWAHL()->objectName(), "TV_AUSWAHL");
    EXPECT_EQ(form->TV_USER()->objectName(), "TV_USER");
    ASSERT_EQ(form->TV_USER()->topLevelItemCount(), 1);
    EXPECT_EQ(form->TV_USER()->topLevelItem(0)->text(0), "Anwenderbausteine");
    EXPECT_EQ(form->TV_USER()->topLevelItem(0)->childCount(), 0);

    QTreeWidget* tree = form->TV_AUSWAHL();
    ASSERT_EQ(tree->topLevelItemCount(), 9);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QString::fromUtf8("Überwachungsbausteine"));
    EXPECT_EQ(tree->topLevelItem(8)->text(0), "Anwenderbausteine");
    EXPECT_EQ(tree->topLevelItem(8)->childCount(), 0) << "no row lands under the user group";
    QTreeWidgetItem* forced = tree->topLevelItem(0)->child(0);
    EXPECT_EQ(forced->text(0), QString::fromUtf8("zweikanalig zwangsgeführt"));
    EXPECT_EQ(vistel::ui::ImageIndex(forced), 6);
    EXPECT_EQ(vistel::ui::ImageIndex(tree->topLevelItem(0)->child(5)), 11);
    // The key is "TN" followed by the child index at each level. Entries count as children too:
    // "TN010" is the first entry below the second subgroup.
    EXPECT_EQ(TDatenDlg::TreeNodePathKey(tree->topLevelItem(0)->child(1)), "TN01");
    EXPECT_EQ(TDatenDlg::TreeNodePathKey(tree->topLevelItem(0)->child(1)->child(0)), "TN010");
    EXPECT_EQ(TDatenDlg::TreeNodePathKey(tree->topLevelItem(2)), "TN2");
}

// Whatever text a group node is given, it shows its own key's text; a key without a text
// (the lookup answers the key itself) lets the given text stand. Entries are left alone.
TEST_F(CatalogueForm, GroupNodesTakeTheTextOfTheirOwnKey)
{
    auto form = Make(false);
    QTreeWidget* tree = form->TV_AUSWAHL();
    tree->topLevelItem(2)->setText(0, "EDM-Bausteine");
    // The lookup key is the tree's name followed by the node's index path, here "_2" for a top
    // node and "_0_3" for a subgroup.
    EXPECT_EQ(tree->topLevelItem(2)->text(0), "T:TV_AUSWAHL_2");
    tree->topLevelItem(0)->child(3)->setText(0, "ICON_0046");
    EXPECT_EQ(tree->topLevelItem(0)->child(3)->text(0), "T:TV_AUSWAHL_0_3");
    QTreeWidgetItem* entry = Entry(*form, 23, 12);
    entry->setText(0, "given");
    EXPECT_EQ(entry->text(0), "given");

    TDatenDlg::Options options;
    // Answering with the key itself is how a lookup reports that it has no text.
    options.text = [](const QString& key) { return key; };
    database_ = vistel::db::Database::OpenReadOnly(db_.Path());
    TDatenDlg untranslated(database_.get(), options);
    untranslated.TV_AUSWAHL()->topLevelItem(8)->setText(0, "given");
    EXPECT_EQ(untranslated.TV_AUSWAHL()->topLevelItem(8)->text(0), "given");
}

TEST_F(CatalogueForm, EntriesUnderTheirGroups)
{
    struct Case {
        int type, icon;
        int withoutMuting, withMuting;  // design node index
    };
    // Only types 29 and 45 depend on muting: with it both move to node 8, without it they stay at
    // 0 and 7. The table covers each row of kRows except the one of group 50.
    const Case cases[] = {
        {20, 9, 1, 1},   {21, 9, 2, 2},     {24, 9, 3, 3},     {30, 9, 4, 4},     {25, 9, 5, 5},
        {22, 9, 6, 6},   {23, 12, 0, 0},    {29, 16, 0, 8},    {28, 15, 0, 0},    {45, 23, 7, 8},
        {40, 17, 7, 7},  {59, 24, 7, 7},    {62, 48, 9, 9},    {80, 28, 10, 10},  {99, 30, 10, 10},
        {101, 34, 11, 11}, {100, 35, 11, 11}, {104, 37, 11, 11}, {130, 39, 12, 12}, {200, 42, 13, 13},
        {200, 41, 13, 13}, {200, 49, 13, 13},
    };
    for (bool muting : {false, true}) {
        auto form = Make(muting);
        for (const Case& c : cases) {
            SCOPED_TRACE("type " + std::to_string(c.type) + (muting ? " with muting" : " without muting"));
            QTreeWidgetItem* entry = Entry(*form, c.type, c.icon);
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(GroupIndex(*form, entry->parent()), muting ? c.withMuting : c.withoutMuting);
        }
        // Type 40 has a second row in group 40 with icon 17, so the search has to name icon 18 to
        // hit the dropped row.
        EXPECT_EQ(Entry(*form, 40, 18), nullptr) << "a row of group 50 makes no entry";
        int entries = 0;
        for (QTreeWidgetItemIterator it(form->TV_AUSWAHL()); *it; ++it)
            entries += TDatenDlg::NodeData(*it) ? 1 : 0;
        EXPECT_EQ(entries, static_cast<int>(std::size(kRows)) - 1);
    }
}

TEST_F(CatalogueForm, EntriesFollowTheDesignChildrenInTableOrder)
{
    auto form = Make(false);
    QTreeWidgetItem* monitoring = form->TV_AUSWAHL()->topLevelItem(0);
    // Six subgroups come first, then the three entries that belong directly to this node. Type 28
    // is last because its row stands near the end of the table, not because of its number.
    ASSERT_EQ(monitoring->childCount(), 6 + 3);
    EXPECT_EQ(TDatenDlg::NodeData(monitoring->child(5)), nullptr);
    EXPECT_EQ(monitoring->child(6), Entry(*form, 23, 12));
    EXPECT_EQ(monitoring->child(7), Entry(*form, 29, 16));
    EXPECT_EQ(monitoring->child(8), Entry(*form, 28, 15));
}

TEST_F(CatalogueForm, TemplateRecords)
{
    auto form = Make(false);
    const QTreeWidgetItem* node = Entry(*form, 104, 37);
    ASSERT_NE(node, nullptr);
    const auto* entry = static_cast<const CatalogueEntryData*>(TDatenDlg::NodeData(node));
    // An entry holds its own template records, and the base class pointers lead into that same
    // object.
    EXPECT_EQ(entry->Record, &entry->TemplateRecord);
    EXPECT_EQ(entry->NameRecord, &entry->TemplateName);
    EXPECT_EQ(entry->Record->bytes[0], 104);
    // Byte 0 takes the type and byte 1 the subtype of the row; the rest of the 16 bytes stays
    // zero.
    EXPECT_EQ(entry->Record->bytes[1], 48);
    for (int i = 2; i < 16; ++i)
        EXPECT_EQ(entry->Record->bytes[i], 0) << "byte " << i;
    EXPECT_EQ(entry->NameRecord->Key(), 37);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(entry->NameRecord->bytes + 2)), "Icon: 37");
    // The text starts at byte 2 and "Icon: 37" has 8 characters, so from byte 10 on everything
    // must be zero, which also terminates the text.
    for (int i = 2 + 8; i < 32; ++i)
        EXPECT_EQ(entry->NameRecord->bytes[i], 0) << "name byte " << i;
    EXPECT_EQ(entry->Placeholder, 0);
    EXPECT_EQ(entry->Shifted, 0);
    // Build() is not called in this test, so no combined image or variant has been assigned and
    // the tree item shows plain symbol 37.
    EXPECT_EQ(entry->ImageIndex, -1);
    EXPECT_EQ(entry->VariantIndex, -1);
    EXPECT_EQ(vistel::ui::ImageIndex(node), 37);
    EXPECT_EQ(node->text(0), "T:ICON_0037");
}

TEST_F(CatalogueForm, LookupsThroughTheForm)
{
    auto form = Make(false);
    EXPECT_EQ(form->GetMaxIconIndex(), kMaxIcon);
    // No row has icon 63, yet type 62 is found with its icon 48. The pair 9 and 45 finds nothing,
    // although type 45 has a row with icon 23.
    EXPECT_EQ(form->GetDeviceData(63, 62).IconIndex, 48);
    EXPECT_EQ(form->GetDeviceData(9, 45).IconIndex, -1);
    EXPECT_EQ(form->GetPrimaryIconIndex(9, 21), 9);
    QStringList types = {"stale"};
    form->GetTypesOfGroup(9, 20, types);
    // The old content is replaced by the types of group 20 whose icon is 9, in table order. Types
    // 23, 29 and 28 of the same group have other icons and are left out.
    EXPECT_EQ(types, QStringList({"21", "20", "24", "30", "25", "22"}));
}

TEST_F(CatalogueForm, TableThatCannotBeOpened)
{
    TDatenDlg::Options options;
    options.openFailed = [this](const QString& message) { failures_.append(message); };
    // Without a database the form reports the failure once and remains usable; the second form
    // below adds the second message.
    TDatenDlg form(nullptr, options);
    EXPECT_EQ(failures_, QStringList{"Could not open File:  devices"});
    // A database without the table fails the same way.
    TestDatabase other("datendlg-no-table");
    ASSERT_TRUE(other.Write("trans", {"Item", "DE"}, {{Cell("OKBtn"), Cell("OK")}}));
    auto database = vistel::db::Database::OpenReadOnly(other.Path());
    ASSERT_NE(database, nullptr);
    TDatenDlg withoutTable(database.get(), options);
    EXPECT_EQ(failures_.size(), 2);
    int nodes = 0;
    for (QTreeWidgetItemIterator it(form.TV_AUSWAHL()); *it; ++it) {
        EXPECT_EQ(TDatenDlg::NodeData(*it), nullptr);
        ++nodes;
    }
    // The design nodes do not come from the table, so the tree is complete but has no entries.
    EXPECT_EQ(nodes, TDatenDlg::kGroupNodeCount);
    EXPECT_EQ(form.GetDeviceData(9, 21).IconIndex, -1);
    EXPECT_EQ(form.GetMaxIconIndex(), 0);
    EXPECT_EQ(form.GetPrimaryIconIndex(9, 21), 9);
    QStringList types = {"kept"};
    form.GetTypesOfGroup(9, 20, types);
    // With no table the list is left as it was, whereas a successful lookup clears it first.
    EXPECT_EQ(types, QStringList{"kept"});
}

TEST_F(CatalogueForm, PlainSymbolsKeepTheirIndex)
{
    auto form = Make(false);
    Build(*form);
    EXPECT_EQ(symbols_.Count(), kMaxIcon + 3) << "symbols, AND, ICON_ASI";
    for (int i = 0; i < symbols_.Count(); ++i) {
        SCOPED_TRACE(i);
        // Combined image i shows symbol i for the first 52 images, so a plain symbol number can
        // serve directly as an index into the combined list. The last one, 51, is the ASI picture
        // loaded from the file.
        const QRgb colour = i == kMaxIcon + 2 ? AsiColour() : SymbolColour(i);
        EXPECT_EQ(combined_.Image(i).size(), QSize(48, 24));
        EXPECT_EQ(Centre(i), colour);
        EXPECT_TRUE(Transparent(Left(i))) << "white is transparent";
        EXPECT_TRUE(Transparent(Right(i)));
    }
}

TEST_F(CatalogueForm, CombinedImagesOfEntries)
{
    auto form = Make(false);
    Build(*form);
    const int asi = kMaxIcon + 2;
    // Its alpha is 0 while qRgb() yields 255, so this marker cannot equal a real expected colour.
    const QRgb none = 0x00FFFFFF;
    struct Case {
        int type, icon;
        QRgb left, right, centre;      // of the normal image; none: not checked
        int variantLeft, variantRight;  // symbol numbers of the "D" variant; -1 empty; -2 centred own
        const char* what;
    };
    // The partner symbol can depend on table order: for type 104 it is 35, from the row of type
    // 100 directly before it, and not 34 from the earlier row of type 101.
    const Case cases[] = {
        {21, 9, SymbolColour(7), SymbolColour(9), none, 7, 9, "subgroup pictogram and own symbol"},
        {25, 9, SymbolColour(47), SymbolColour(9), none, 47, 9, "conditionally dependent"},
        {23, 12, SymbolColour(43), SymbolColour(12), none, -2, -2, "inversion mark and own symbol"},
        {28, 15, SymbolColour(43), SymbolColour(15), none, -2, -2, "monitor input"},
        {101, 34, SymbolColour(34), AsiColour(), none, 34, -1, "output and the ASI symbol"},
        {104, 37, SymbolColour(37), SymbolColour(35), none, 37, 35, "door lock and the last output before it"},
        {200, 42, none, none, SymbolColour(42), -3, -3, "signal 1: symbol 42"},
        {200, 41, none, none, SymbolColour(41), -3, -3, "signal 17: symbol 41"},
        {200, 49, SymbolColour(43), SymbolColour(49), none, -3, -3, "other signals: inversion mark"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CatalogueEntryData* entry = EntryData(*form, c.type, c.icon);
        ASSERT_NE(entry, nullptr);
        // Indices up to asi are the plain symbols, so an image composed for an entry must lie
        // behind them.
        ASSERT_GE(entry->ImageIndex, asi + 1);
        if (c.centre != none) {
            EXPECT_EQ(Centre(entry->ImageIndex), c.centre);
            EXPECT_TRUE(Transparent(Left(entry->ImageIndex)));
        } else {
            EXPECT_EQ(Left(entry->ImageIndex), c.left);
            EXPECT_EQ(Right(entry->ImageIndex), c.right);
        }
        // The value -3 in the table stands for an entry that has no variants at all.
        if (c.variantLeft == -3) {
            EXPECT_EQ(entry->VariantIndex, -1);
            continue;
        }
        ASSERT_GE(entry->VariantIndex, 0);
        for (int k = 0; k < 3; ++k) {
            // VariantIndex is the first of three consecutive images. For type 21, image k must
            // show variant 3 * 7 + k on the left and 3 * 9 + k on the right.
            const int image = entry->VariantIndex + k;
            if (c.variantLeft == -2) {
                EXPECT_EQ(Centre(image), VariantColour(3 * c.icon + k));
                continue;
            }
            EXPECT_EQ(Left(image), VariantColour(3 * c.variantLeft + k));
            // The ASI picture has no variants, so the right half next to symbol 34 stays empty.
            if (c.variantRight < 0)
                EXPECT_TRUE(Transparent(Right(image)));
            else
                EXPECT_EQ(Right(image), VariantColour(3 * c.variantRight + k));
        }
    }
    // Types without a combined image keep -1 and get their variants centred.
    const CatalogueEntryData* gate = EntryData(*form, 40, 17);
    EXPECT_EQ(gate->ImageIndex, -1);
    EXPECT_EQ(Centre(gate->VariantIndex + 2), VariantColour(3 * 17 + 2));
    const CatalogueEntryData* reserved = EntryData(*form, 99, 30);
    EXPECT_EQ(reserved->ImageIndex, -1);
    EXPECT_EQ(reserved->VariantIndex, -1);

    EXPECT_EQ(form->FindImageIndex(9, 21), EntryData(*form, 21, 9)->ImageIndex);
    EXPECT_EQ(form->FindImageIndex(9, 99), -1);
    EXPECT_EQ(form->GetImageIndex(EntryData(*form, 104, 37)), EntryData(*form, 104, 37)->ImageIndex);
    EXPECT_EQ(form->GetImageIndex(nullptr), -1);
    OTreeNodeData placeholder(nullptr, nullptr, true);
    EXPECT_EQ(form->GetImageIndex(&placeholder), -1);
}

TEST_F(CatalogueForm, MissingSymbolLeavesAnEmptyHalf)
{
    auto form = Make(false);
    Build(*form);
    // An index beyond the list still yields an image with the other half drawn; only a null list
    // gives -1.
    const int image = form->AddCombinedImage(&symbols_, 5, 999);
    EXPECT_EQ(Left(image), SymbolColour(5));
    EXPECT_TRUE(Transparent(Right(image)));
    EXPECT_EQ(form->AddCombinedImage(nullptr, 5, 6), -1);
}

TEST_F(CatalogueForm, StateImagesRoundTrip)
{
    auto form = Make(false);
    int first = 7, second = 8;
    EXPECT_EQ(form->GetStateImage(1, 1), -1) << "before the lists are built";
    form->SplitStateImage(-1, first, second);
    EXPECT_EQ(std::make_pair(first, second), std::make_pair(7, 8));

    Build(*form);
    for (int f = 1; f <= 3; ++f) {
        for (int s = 1; s <= 3; ++s) {
            SCOPED_TRACE(std::to_string(f) + "," + std::to_string(s));
            const int image = form->GetStateImage(f, s);
            ASSERT_GE(image, 0);
            // The halves are swapped against the argument order: GetStateImage(1, 3) shows state 3
            // on the left and state 1 on the right. Splitting has to undo this swap.
            EXPECT_EQ(Left(image), StateColour(s)) << "the second state on the left";
            EXPECT_EQ(Right(image), StateColour(f));
            first = second = 0;
            form->SplitStateImage(image, first, second);
            EXPECT_EQ(first, f);
            EXPECT_EQ(second, s);
        }
    }
    // States run from 1 to 3. Zero is refused even though states_ does hold an image at index 0.
    for (auto [f, s] : {std::pair{0, 1}, {4, 1}, {1, 0}, {1, 4}})
        EXPECT_EQ(form->GetStateImage(f, s), -1);
    first = 7, second = 8;
    // Image 0 is a plain symbol, so splitting it must leave both outputs alone, just like -1.
    form->SplitStateImage(0, first, second);
    form->SplitStateImage(-1, first, second);
    EXPECT_EQ(std::make_pair(first, second), std::make_pair(7, 8)) << "no state image: outputs unchanged";
}

TEST_F(CatalogueForm, VariantImages)
{
    auto form = Make(false);
    Build(*form);
    auto variantsOf = [&](int type, int icon) { return EntryData(*form, type, icon)->VariantIndex; };
    struct Case {
        int type, byte1, key, savedType, level;
        int expected;  // offset from the variants of (expectType, key); -1: none
        int expectType;
        const char* what;
    };
    // Levels 0 and 1 give offset 0 whatever byte 1 holds. From level 2 on, byte 1 decides: 32
    // gives offset 1 and 16 gives offset 2. A record of type 1 is looked up by the saved type
    // together with the key, a constant of type 59 by its key alone. For key 9 that is type 20,
    // which comes first in the tree although type 21 comes first in the table.
    const Case cases[] = {
        {1, 32, 9, 21, 1, 0, 21, "deactivated under an output root: D"},
        {1, 32, 9, 21, 0, 0, 21, "level 0: D"},
        {1, 32, 9, 21, 2, 1, 21, "as an input, true: G"},
        {1, 16, 9, 21, 3, 2, 21, "as an input, false: R"},
        {1, 16, 9, 22, 1, 0, 22, "the real type picks the entry"},
        {59, 32, 24, 0, 2, 1, 59, "constant true"},
        {59, 16, 24, 0, 1, 0, 59, "constant at level 1"},
        {59, 16, 9, 0, 2, 2, 20, "a constant takes the first entry of its key in tree order, whatever its type"},
        {1, 16, 9, 41, 1, -1, 0, "real type without an entry"},
        {1, 16, 30, 99, 1, -1, 0, "an entry without variants gives none"},
        {21, 1, 9, 0, 1, -1, 0, "an active block"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeviceRecord record{};
        record.bytes[0] = static_cast<std::uint8_t>(c.type);
        record.bytes[1] = static_cast<std::uint8_t>(c.byte1);
        DeviceNameRecord name{};
        name.SetKey(static_cast<std::uint16_t>(c.key));
        OTreeNodeData node(&record, &name, false);
        const int result = form->GetVariantImageIndexOf(c.savedType, &node, c.level);
        if (c.expected < 0)
            EXPECT_EQ(result, -1);
        else
            EXPECT_EQ(result, variantsOf(c.expectType, c.key) + c.expected);
    }
    // A node without a name record has no key to search by, so it gives -1, as a null node does.
    DeviceRecord record{};
    record.bytes[0] = 1;
    OTreeNodeData noName(&record, nullptr, false);
    EXPECT_EQ(form->GetVariantImageIndexOf(21, &noName, 1), -1);
    EXPECT_EQ(form->GetVariantImageIndexOf(21, nullptr, 1), -1);
}

TEST_F(CatalogueForm, ExpandedStateFromSettings)
{
    // Closing the first top node and its second subgroup must not affect the sibling subgroup
    // "TN00", which keeps the default.
    collapsed_ = {"TN0", "TN01"};
    auto form = Make(false);
    Build(*form);
    QTreeWidget* tree = form->TV_AUSWAHL();
    EXPECT_FALSE(tree->topLevelItem(0)->isExpanded());
    EXPECT_FALSE(tree->topLevelItem(0)->child(1)->isExpanded());
    EXPECT_TRUE(tree->topLevelItem(0)->child(0)->isExpanded());
    EXPECT_TRUE(tree->topLevelItem(1)->isExpanded()) << "default true";
    EXPECT_TRUE(readKeys_.contains("TN5"));
    // "TN010" is an entry, so the setting is asked for entries as well as for group nodes.
    EXPECT_TRUE(readKeys_.contains("TN010"));
}

}  // namespace

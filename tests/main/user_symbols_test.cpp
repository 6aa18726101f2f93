// The user-symbol chooser over a folder of icon files: mixed-case names are found, a damaged
// file is left out without a word, the built-in symbol stands in for every missing one.
#include <QAbstractButton>
#include <QColor>
#include <QDir>
#include <QImage>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "MessageBox.h"
#include "TOutputConfigDlg.h"
#include "TempFolder.h"

namespace fs = std::filesystem;

namespace {

// Icon files are written into a temporary folder, a TOutputConfigDlg is constructed on that
// folder, and its buttons, symbol tables and icon lookups are checked against them. The files have
// to be in place before the dialog is constructed, since it receives the folder there. Icons are
// compared after conversion to one size and pixel format, so that equality speaks of the picture.
// A message hook collects the text of message boxes, which lets a test prove that loading stayed
// silent.
QImage Pixels(const QIcon& icon) { return icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32); }

void WriteIcon(const std::string& path, QColor colour)
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(colour);
    // The format is named, so the odd case of an extension such as ".ICO" plays no part in the
    // encoding. A failed assertion leaves this helper alone; the calling test runs on.
    ASSERT_TRUE(image.save(QString::fromStdString(path), "ICO")) << path;
}

// The tags come in the order of Buttons(), so the expected lists in the tests fix that order as
// well as the set.
std::vector<int> EnabledTags(const TOutputConfigDlg& dialog)
{
    std::vector<int> tags;
    for (QToolButton* button : dialog.Buttons())
        if (button->isEnabled())
            tags.push_back(button->property("Tag").toInt());
    return tags;
}

class UserSymbols : public testing::Test {
protected:
    void SetUp() override
    {
        // The hook captures the fixture and writes to messages_, which is why TearDown replaces it
        // before the fixture is destroyed.
        vistel::ui::SetMessageHook([this](const vistel::ui::MessageRecord& m) {
            messages_.push_back(m.text.toStdString());
            return int(vistel::ui::mrOk);
        });
    }
    void TearDown() override { vistel::ui::SetMessageHook({}); }
    // This is the parent folder, with a closing slash; the tests put their icons one level deeper.
    QString Folder() const { return QString::fromStdString(root_.path()) + QLatin1Char('/'); }

    TempFolder root_;
    std::vector<std::string> messages_;
};

TEST_F(UserSymbols, WithoutIconFilesOnlyTheBuiltInSymbolIsOffered)
{
    TOutputConfigDlg dialog(nullptr, Folder());
    EXPECT_EQ(dialog.Buttons().size(), TOutputConfigDlg::kButtons);
    EXPECT_EQ(EnabledTags(dialog), std::vector<int>{1});
    EXPECT_EQ(dialog.SymbolCount, 1);
    EXPECT_EQ(dialog.SymbolNumbers[0], 1);
    // Entries from SymbolCount onwards hold no symbol: with a count of 1, index 1 reads -1.
    EXPECT_EQ(dialog.SymbolNumbers[1], -1);
    EXPECT_EQ(dialog.UserImageListe.Count(), 1);
    EXPECT_EQ(Pixels(dialog.GetUserIcon(0)), Pixels(TOutputConfigDlg::StandardIcon()));
    EXPECT_EQ(dialog.LookUpUserIcon(0), nullptr) << "symbol 0 is no user block";
}

TEST_F(UserSymbols, MixedCaseNamesAreFoundAndADamagedIconIsLeftOut)
{
    const std::string folder = root_ / "userIcons";
    fs::create_directories(folder);
    WriteIcon(folder + "/user_010.ICO", Qt::red);
    WriteIcon(folder + "/USER_002.ico", Qt::green);
    std::ofstream(folder + "/User_005.ico", std::ios::binary) << "\x00\x00\x01\x00 damaged";
    // The unnamed stream creates the file and closes it at the end of the statement, so a file of
    // zero bytes is there when the dialog looks.
    std::ofstream(folder + "/USER_007.ico", std::ios::binary);  // empty
    WriteIcon(folder + "/USER_300.ico", Qt::blue);               // beyond the symbols
    WriteIcon(folder + "/README.ico", Qt::blue);

    TOutputConfigDlg dialog(nullptr, Folder());
    // 1 is built in, 2 and 10 come from their files; 5, 7, 300 and README add nothing, which gives
    // the count of 3 below.
    EXPECT_EQ(EnabledTags(dialog), (std::vector<int>{1, 2, 10}));
    EXPECT_EQ(dialog.Buttons().size(), TOutputConfigDlg::kButtons);
    EXPECT_EQ(dialog.SymbolCount, 3);
    EXPECT_TRUE(messages_.empty()) << "no message box for a damaged icon";

    EXPECT_EQ(Pixels(dialog.GetUserIcon(10)).pixelColor(16, 16), QColor(Qt::red));
    EXPECT_EQ(Pixels(dialog.GetUserIcon(2)).pixelColor(16, 16), QColor(Qt::green));
    const QImage standard = Pixels(TOutputConfigDlg::StandardIcon());
    // GetUserIcon answers with the standard icon whether the number has no file (0, 255), an
    // unusable one (7) or one out of range (300).
    for (int symbol : {0, 1, 5, 7, 255, 300})
        EXPECT_EQ(Pixels(dialog.GetUserIcon(symbol)), standard) << symbol;

    // What the model asks: every number of a user block has an icon, none else.
    ASSERT_NE(dialog.LookUpUserIcon(10), nullptr);
    EXPECT_EQ(dialog.LookUpUserIcon(10)->symbol, 10);
    EXPECT_EQ(Pixels(dialog.LookUpUserIcon(10)->icon).pixelColor(16, 16), QColor(Qt::red));
    EXPECT_EQ(Pixels(dialog.LookUpUserIcon(5)->icon), standard);
    // Unlike GetUserIcon, this lookup returns null outside the range, so callers must test the
    // pointer.
    EXPECT_EQ(dialog.LookUpUserIcon(256), nullptr);
    EXPECT_EQ(dialog.LookUpUserIcon(-1), nullptr);

    if (const QString shots = qEnvironmentVariable("VISTEL_PROTOCOL_SCREENSHOTS"); !shots.isEmpty()) {
        dialog.SelectSymbol(2);
        dialog.show();
        dialog.grab().save(shots + QStringLiteral("/user_symbols.png"));
        dialog.hide();
    }
}

TEST_F(UserSymbols, SelectionFollowsTheButtonsAndAMissingSymbol)
{
    const std::string folder = root_ / "UserIcons";
    fs::create_directories(folder);
    WriteIcon(folder + "/USER_004.ico", Qt::yellow);
    TOutputConfigDlg dialog(nullptr, Folder());
    EXPECT_EQ(dialog.GetSelectedSymbol(), 0);

    dialog.SelectSymbol(4);
    EXPECT_EQ(dialog.GetSelectedSymbol(), 4);
    ASSERT_NE(dialog.SymbolButton(4), nullptr);
    EXPECT_TRUE(dialog.SymbolButton(4)->isChecked());

    dialog.SymbolButton(1)->click();
    EXPECT_EQ(dialog.GetSelectedSymbol(), 1);
    EXPECT_FALSE(dialog.SymbolButton(4)->isChecked()) << "one button of the group is down";

    // A symbol whose file went stays the block's symbol; no button is down for it.
    dialog.SelectSymbol(9);
    // Symbol 9 has no file here, yet its number is returned: the selection is held apart from the
    // checked state of the buttons.
    EXPECT_EQ(dialog.GetSelectedSymbol(), 9);
    for (QToolButton* button : dialog.Buttons())
        EXPECT_FALSE(button->isChecked());
}

}  // namespace

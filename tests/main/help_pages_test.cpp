// The shipped help pages: every help number the program can ask for opens a page and a
// destination on it in each language, under both help indexes; every link of every page
// leads somewhere; every finding of the configuration check is explained under its number.
#include "Slurp.h"
#include <QAction>
#include <QApplication>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "Database.h"
#include "MainWindowFixture.h"
#include "MainWindowTestAccess.h"
#include "TAnzeigeDlg.h"
#include "TAssignDevIndexDlg.h"
#include "TBMDLG.h"
#include "TCheckConfigDlg.h"
#include "TCodeEditDlg.h"
#include "TConflictDlg.h"
#include "TFreigabeDlg.h"
#include "TMonitorStatusDlg.h"
#include "TOKDialogs.h"
#include "TOutputConfigDlg.h"
#include "TPASSDLG.h"
#include "TProtokollFenster.h"
#include "TSTARTDLG.h"
#include "TTeachDlg.h"

namespace fs = std::filesystem;

namespace {

bool HasAnchor(const std::string& html, const std::string& id)
{
    return html.find("id=\"" + id + "\"") != std::string::npos;
}

QString HtmlEscaped(const QString& text) { return text.toHtmlEscaped().replace(QStringLiteral("&quot;"), QStringLiteral("\"")); }

// The built language database's table as text cells.
vistel::db::Table Table(const char* name)
{
    const auto db = vistel::db::Database::OpenReadOnly(VISTEL_LANGUAGE_DATABASE);
    EXPECT_TRUE(db);
    return db ? db->ReadTable(name).value_or(vistel::db::Table{}) : vistel::db::Table{};
}

int Cell(const vistel::db::Table& t, const std::vector<std::optional<std::string>>& row, const char* column)
{
    const int c = t.ColumnIndex(column);
    return c >= 0 && row[c] && !row[c]->empty() ? std::stoi(*row[c]) : 0;
}

class HelpPagesTest : public MainWindowFixture {
protected:
    fs::path Program() const { return root_ / "prefix/share/vistel3"; }

    void SetUp() override
    {
        MainWindowFixture::SetUp();
        fs::create_directories(Program());
        fs::copy(VISTEL_BUILT_HELP, Program() / "help", fs::copy_options::recursive);
    }

    // Every help number the windows carry: the main window and its children, the monitor
    // menu's items, and each window that has a help button or answers F1.
    static std::map<int, std::string> WindowHelpNumbers(THauptFenster* w)
    {
        // Windows made on first use are made here, owned by the main window.
        new TAnzeigeDlg(w);
        new TBMDLG(w);
        new TCodeEditDlg(w);
        new TSTARTDLG(w);
        new TTeachDlg(w);
        new TProtokollFenster(w);
        new TMonitorStatusDlg(w);
        new TOutputConfigDlg(w, ::ProgramFolder);
        AssignDevIndexDlg();
        w->RebuildWorkingWindows(true);
        std::map<int, std::string> numbers;
        auto note = [&numbers](int n, const QObject* o) {
            if (n > 0)
                numbers.emplace(n, o->metaObject()->className() + std::string(" ") + o->objectName().toStdString());
        };
        for (QWidget* widget : QApplication::allWidgets()) {
            if (const auto* dlg = dynamic_cast<const TOKHelpRightDlg*>(widget))
                note(dlg->HelpContext, dlg);
            note(widget->property("HelpContext").toInt(), widget);
            for (const QAction* a : widget->actions())
                note(a->property("HelpContext").toInt(), a);
        }
        for (const QAction* a : w->findChildren<QAction*>())
            note(a->property("HelpContext").toInt(), a);
        // Forms that ask for their help through the class's own number.
        numbers.emplace(TCheckConfigDlg::kHelpContext, "TCheckConfigDlg");
        numbers.emplace(TConflictDlg::kHelpContext, "TConflictDlg");
        numbers.emplace(TFreigabeDlg::kHelpContext, "TFreigabeDlg");
        numbers.emplace(TPASSDLG::kHelpContext, "TPASSDLG");
        numbers.emplace(800, "help topics");
        numbers.emplace(1, "F1 in the main window outside every window with a number");
        // The block dialog's form number with nothing added: never asked for alone.
        numbers.erase(1000000);
        return numbers;
    }

    // The block dialogs' topics: one per type and name key the catalogue ships, and the
    // same keys as deactivated blocks (type 1), whose dialog keeps the block's key.
    static std::map<int, std::string> BlockHelpNumbers()
    {
        std::map<int, std::string> numbers;
        const vistel::db::Table devices = Table("devices");
        EXPECT_GT(devices.rows.size(), 40u);
        for (const auto& row : devices.rows) {
            const int type = Cell(devices, row, "Type");
            for (const char* column : {"IconIndex", "IconIndex1"}) {
                const int key = Cell(devices, row, column);
                if (key == 0)
                    continue;
                const std::string what = "type " + std::to_string(type) + " key " + std::to_string(key);
                numbers.emplace(1000000 + 1000 * type + key, what);
                if (type != 200)
                    numbers.emplace(1000000 + 1000 * 1 + key, "deactivated " + what);
            }
        }
        return numbers;
    }
};

TEST_F(HelpPagesTest, EveryHelpNumberOpensItsPageAndDestinationInEveryLanguageAndIndex)
{
    for (const char* oem : {"", "KORVA"}) {
        SCOPED_TRACE(std::string("OEM '") + oem + "'");
        Registry(std::string("\"OemId\"=\"") + oem + "\"\n");
        THauptFenster* w = Show();
        ASSERT_EQ(MainWindowTestAccess::OemId(*w), QString::fromLatin1(oem));
        ASSERT_FALSE(MainWindowTestAccess::HelpFiles(*w).isEmpty());
        std::map<int, std::string> numbers = WindowHelpNumbers(w);
        for (const int n : {1, 2, 4, 300, 301, 309, 310, 5000, 10000})
            EXPECT_TRUE(numbers.count(n)) << "the windows were found: " << n;
        numbers.merge(BlockHelpNumbers());
        for (const char* language : {"LanguageItem_DE", "LanguageItem_EN"}) {
            w->LanguageItem_AnyClick(w->Item(language));
            const std::string lang = language[13] == 'D' ? "de" : "en";
            for (const auto& [number, what] : numbers) {
                SCOPED_TRACE(std::string(language) + " " + std::to_string(number) + " (" + what + ")");
                const THauptFenster::HelpTarget target = w->ResolveHelpTopic(number);
                const std::string html = Slurp(target.file.toStdString());
                ASSERT_FALSE(html.empty()) << target.file.toStdString();
                EXPECT_NE(html.find("<html lang=\"" + lang + "\""), std::string::npos);
                // A number without its own entry falls back to the contents page; only the
                // help topics themselves may land there.
                EXPECT_FALSE(target.destination.isEmpty()) << "an entry of its own in the index";
                EXPECT_TRUE(HasAnchor(html, target.destination.toStdString()))
                    << target.file.toStdString() << "#" << target.destination.toStdString();
            }
        }
        DestroyApplicationForms();
    }
}

TEST_F(HelpPagesTest, EveryLinkOfEveryPageLeadsToAnExistingFileAndAnchor)
{
    const QRegularExpression link(QStringLiteral(R"re((?:href|src)\s*=\s*"([^"]*)")re"));
    int pages = 0;
    for (const char* language : {"DE", "EN"}) {
        for (const auto& entry : fs::directory_iterator(Program() / "help" / language)) {
            SCOPED_TRACE(entry.path().string());
            const std::string html = Slurp(entry.path());
            ++pages;
            EXPECT_EQ(html.find("<script"), std::string::npos) << "plain pages";
            EXPECT_NE(html.find("rel=\"stylesheet\""), std::string::npos) << "the shared style sheet";
            EXPECT_EQ(html.find(" style="), std::string::npos) << "all looks come from the style sheet";
            auto it = link.globalMatch(QString::fromStdString(html));
            while (it.hasNext()) {
                const QString target = it.next().captured(1);
                SCOPED_TRACE(target.toStdString());
                ASSERT_FALSE(target.contains(QStringLiteral(":"))) << "no address outside the help";
                const QString file = target.section(QLatin1Char('#'), 0, 0);
                const QString anchor = target.section(QLatin1Char('#'), 1);
                const fs::path path = file.isEmpty() ? entry.path() : entry.path().parent_path() / file.toStdString();
                ASSERT_TRUE(fs::is_regular_file(path));
                if (!anchor.isEmpty()) {
                    EXPECT_TRUE(HasAnchor(Slurp(path), anchor.toStdString()));
                }
            }
        }
    }
    EXPECT_GT(pages, 20);
}

TEST_F(HelpPagesTest, EveryFindingOfTheCheckIsExplainedUnderItsNumberWithItsText)
{
    const vistel::db::Table trans = Table("trans");
    const QRegularExpression key(QStringLiteral("^ERRNUM_(\\d{3})$"));
    int findings = 0;
    for (const auto& [column, folder] : {std::pair{"DE", "DE"}, std::pair{"EN", "EN"}}) {
        const std::string html = Slurp(Program() / "help" / folder / TCheckConfigDlg::kHelpFile);
        ASSERT_FALSE(html.empty());
        for (const auto& row : trans.rows) {
            const auto m = key.match(QString::fromStdString(row[trans.ColumnIndex("Item")].value_or("")));
            if (!m.hasMatch())
                continue;
            ++findings;
            const std::string number = m.captured(1).toStdString();
            SCOPED_TRACE(std::string(folder) + " E" + number);
            const std::size_t at = html.find("id=\"E" + number + "\"");
            ASSERT_NE(at, std::string::npos);
            const QString text = QString::fromStdString(row[trans.ColumnIndex(column)].value_or(""));
            const std::size_t end = html.find("id=\"E", at + 1);
            EXPECT_NE(html.substr(at, end - at).find(HtmlEscaped(text).toStdString()), std::string::npos)
                << "the text as the program shows it: " << text.toStdString();
        }
    }
    EXPECT_GT(findings, 100);
}

}  // namespace

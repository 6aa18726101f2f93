// The main window's life in the test process: first start in a fresh home folder, renewal
// by a newer program, settings written at close and read back, the save question at close,
// the COM-port list, the file named on the command line and the posted messages.
#include "Slurp.h"
#include <QAction>
#include <QLabel>
#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "Asitools.h"
#include "IniFile.h"
#include "MainWindowFixture.h"
#include "Form.h"
#include "MainWindowTestAccess.h"
#include "MessageBox.h"
#include "OASiKonfiguration.h"
#include "TBMDLG.h"
#include "TDatenDlg.h"
#include "TDeviceMutingDlg.h"
#include "TDeviceSlowDlg.h"
#include "THauptFenster.h"
#include "TPASSDLG.h"
#include "TProgressDlg.h"
#include "TTeachDlg.h"
#include "TempFolder.h"

#include <sqlite3.h>

namespace fs = std::filesystem;
using vistel::settings::IniFile;

namespace {

// Replaces the whole file and first makes the folders above it, so the path must name a folder.
// The stream is a temporary that closes within the statement, so the text can be read back as soon
// as the call returns. Binary mode keeps every byte, including the zeros of the broken
// configurations.
void Spit(const std::string& path, const std::string& text)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The file clock has an epoch of its own that may differ from the system clock's. The time is
// converted first, so that the number can be compared with the ProgramTime stamp in the settings.
std::int64_t Nanoseconds(fs::file_time_type t)
{
    const auto system = std::chrono::file_clock::to_sys(t);
    return std::chrono::duration_cast<std::chrono::nanoseconds>(system.time_since_epoch()).count();
}

// A home, a common data folder with the database and the master settings, a registry
// folder, a program file and an empty device folder, all below one temporary folder.
class MainWindowTest : public MainWindowFixture {
protected:
    // common_ is joined directly with file names and so must end with a separator, while settings_
    // is the full name of a file. The settings file does not exist yet at this point; a start or a
    // test makes it.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        common_ = program_folder::CommonFolder(root_);
        settings_ = root_ / "config/Kalmoor/Vistel/3.05/VISTEL.INI";
    }

    // Closes the main window as the user does; true when it went.
    bool Close()
    {
        // The pointer becomes null when the window is deleted, which is how the method tells a
        // window that went from one that refused to close.
        QPointer<THauptFenster> window = HauptFenster;
        window->close();
        // No event loop runs in these tests, so a deletion asked for with deleteLater would stay
        // pending without this call and the window would seem to have stayed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const bool gone = window.isNull();
        // After a refused close the other forms must stay, because the test goes on with the same
        // window.
        if (gone)
            DestroyApplicationForms();
        return gone;
    }

    // Writes the file through a model of its own, so no main window is needed. The check is an
    // EXPECT because an ASSERT may stand only in a function that returns nothing.
    std::string WriteConfiguration(const std::string& name, const char* title)
    {
        OASiKonfiguration model;
        model.NewConfiguration();
        model.SetTitle(title);
        const std::string path = root_ / name;
        EXPECT_EQ(model.WriteConfigurationFile(path), 0);
        return path;
    }

    // The time of this file is what the program counts as its own age. ProgramTime reads it back
    // from the file system, so any rounding done there is part of the expected value.
    void SetProgramTime(fs::file_time_type t) { fs::last_write_time(root_ / "prefix/bin/Vistel3", t); }
    std::int64_t ProgramTime() { return Nanoseconds(fs::last_write_time(root_ / "prefix/bin/Vistel3")); }

    std::string common_;
    std::string settings_;
};

// Keeps the order of the actions, so a comparison also checks the order of the menu.
QStringList Names(const QList<QAction*>& actions)
{
    QStringList names;
    for (QAction* a : actions)
        names << a->objectName();
    return names;
}

// Gives the first checked item, or an empty string when none is checked. It does not notice a
// second checked item.
QString Checked(QMenu* menu)
{
    for (QAction* a : menu->actions())
        if (a->isChecked())
            return a->objectName();
    return {};
}

}  // namespace

// Runs four first starts that differ in the registry. The language written to the settings and the
// one the window uses are checked apart, because they differ in the last case: the file gets
// LanguageItem_FR, the menu checks LanguageItem_DE.
TEST_F(MainWindowTest, FirstStartCopiesTheMasterSettingsWithTheLanguageOfTheRegistry)
{
    struct Case {
        const char* name;
        const char* registry;  // nullptr: no registry file
        const char* language;
        const char* checked;  // the language item the window uses
        const char* caption;
    } cases[] = {
        {"no registry", nullptr, "LanguageItem_DE", "LanguageItem_DE", "Konfigurator für AS-i Sicherheitsmonitor"},
        {"LangId EN", "\"LangId\"=\"EN\"\n", "LanguageItem_EN", "LanguageItem_EN", "Configurator for AS-i safety monitor"},
        {"LangId not a string", "\"LangId\"=dword:00000002\n", "LanguageItem_DE", "LanguageItem_DE",
         "Konfigurator für AS-i Sicherheitsmonitor"},
        // A language the database does not hold keeps the first item.
        {"LangId FR", "\"LangId\"=\"FR\"\n", "LanguageItem_FR", "LanguageItem_DE", "Konfigurator für AS-i Sicherheitsmonitor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without the settings folder every case is a first start. The registry file goes too, or
        // the case without a registry could find one from elsewhere.
        fs::remove_all(root_ / "config");
        fs::remove(root_ / "registry/HKEY_LOCAL_MACHINE.reg");
        if (c.registry)
            Registry(c.registry);
        THauptFenster* w = Start();
        // The file must be there right after the start, before the window is shown or closed.
        ASSERT_TRUE(fs::exists(settings_));
        const IniFile ini(settings_);
        EXPECT_EQ(ini.ReadString("Options", "Language", ""), c.language);
        // The stamp is the program file's time in nanoseconds. Later starts compare against it to
        // find out whether the program has become newer.
        EXPECT_EQ(ini.ReadString("Internal", "ProgramTime", ""), std::to_string(ProgramTime()));
        // Everything else is the master copy.
        const IniFile master(common_ + "VISTEL.INI");
        // The two fallbacks differ on purpose: a key missing from both files compares "-" with "+"
        // and fails, where equal fallbacks would let it pass.
        for (const char* key : {"TreeMode", "RasterHor", "ComPort", "ZRProtocol", "StringTimeout"})
            EXPECT_EQ(ini.ReadString("Options", key, "-"), master.ReadString("Options", key, "+")) << key;
        // A comment line of the master file is still there, so the first start keeps the text and
        // does not write out just the keys.
        EXPECT_NE(Slurp(settings_).find("; Settings of the configuration program"), std::string::npos);

        EXPECT_EQ(Checked(w->LanguageMenu()), c.checked);
        w->show();
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(MainWindowTestAccess::BaseCaption(*w), QString::fromUtf8(c.caption));
        EXPECT_TRUE(MainWindowTestAccess::StartTimer(*w)->isActive());
        ASSERT_TRUE(Close());
    }
    // messages_ is not cleared in the loop, so this covers all four starts and closes.
    EXPECT_TRUE(messages_.empty());
}

// The stamp decides when there is one, otherwise the settings file's own time does. The second
// case shows the order: its file is two hours older than the program, yet its stamp equals the
// program's time, so nothing is renewed.
TEST_F(MainWindowTest, ANewerProgramRenewsTheLanguageAndNothingElse)
{
    Registry("\"LangId\"=\"DE\"\n");
    // One fixed time serves for the program file and the stamps, so "same program" means equal to
    // the nanosecond and does not depend on how long the test runs.
    const auto now = fs::file_time_type::clock::now();
    const std::int64_t earlier = Nanoseconds(now - std::chrono::hours(1));
    struct Case {
        const char* name;
        std::string stamp;    // the settings file's [Internal] line; empty: none
        bool oldFile;         // the settings file's own time lies before the program's
        bool renewed;
    } cases[] = {
        {"newer program", "ProgramTime=" + std::to_string(earlier), false, true},
        {"same program", "ProgramTime=" + std::to_string(Nanoseconds(now)), true, false},
        {"no stamp, older file", "", true, true},
        {"no stamp, newer file", "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetProgramTime(now);
        // The settings say English and the registry German, so a renewal is visible in the
        // language. The other values are there to show that they survive it.
        const std::string before = "[Window]\nLeft=11\n\n[Options]\nLanguage=LanguageItem_EN\nRasterHor=77\n\n"
                                   "[LastFiles]\nFile0=/x/a.WQ3\n" +
                                   (c.stamp.empty() ? std::string() : "\n[Internal]\n" + c.stamp + "\n");
        Spit(settings_, before);
        // Comes after the writing, which would otherwise set the file's time to the present.
        fs::last_write_time(settings_, c.oldFile ? now - std::chrono::hours(2) : now + std::chrono::hours(2));
        THauptFenster* w = Start();
        const std::string after = Slurp(settings_);
        if (!c.renewed) {
            // Compares the whole text: a start with an up-to-date file must not even reorder or
            // reformat it.
            EXPECT_EQ(after, before);
            EXPECT_EQ(Checked(w->LanguageMenu()), "LanguageItem_EN");
        } else {
            const IniFile ini(settings_);
            EXPECT_EQ(ini.ReadString("Options", "Language", ""), "LanguageItem_DE");
            // The new stamp keeps the next start from renewing the language again and so undoing a
            // choice the user made since.
            EXPECT_EQ(ini.ReadString("Internal", "ProgramTime", ""), std::to_string(Nanoseconds(now)));
            EXPECT_EQ(ini.ReadInteger("Options", "RasterHor", 0), 77);
            EXPECT_EQ(ini.ReadInteger("Window", "Left", 0), 11);
            EXPECT_EQ(ini.ReadString("LastFiles", "File0", ""), "/x/a.WQ3");
            EXPECT_EQ(Checked(w->LanguageMenu()), "LanguageItem_DE");
        }
        EXPECT_EQ(w->RasterHor, 77);
        DestroyApplicationForms();
    }
}

// The global dialogs stand once the program has started, outlive a main window that the user
// closed, and go at the program's end, leaving no global pointing at a freed dialog.
TEST_F(MainWindowTest, TheGlobalDialogsLiveFromStartToEnd)
{
    // Writing this file also makes the dev folder.
    Spit(root_ / "dev/.keep", "");
    // Covers both ways to the end: the user closes the window first, or the program ends with the
    // window still there.
    for (const bool closedFirst : {true, false}) {
        Start();
        // These pointers follow the objects and not the globals. At the end a null here shows that
        // the dialog was deleted, and the checks on the globals show that nothing still points at
        // it.
        const std::vector<QPointer<QObject>> dialogs = {PASSDLG, ProgressDlg, DatenDlg, DeviceDlg, DeviceSlowDlg,
                                                        DeviceMutingDlg};
        for (const QPointer<QObject>& dialog : dialogs)
            ASSERT_FALSE(dialog.isNull()) << closedFirst;
        // These two are the main window's children and go with it.
        ASSERT_NE(BMDLG, nullptr);
        ASSERT_NE(TeachDlg, nullptr);
        if (closedFirst) {
            // Close() is not used here because it also destroys the other forms, and then it could
            // not be seen that the dialogs outlive the window.
            QPointer<THauptFenster> window = HauptFenster;
            window->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_TRUE(window.isNull());
            for (const QPointer<QObject>& dialog : dialogs)
                EXPECT_FALSE(dialog.isNull());
        }
        DestroyApplicationForms();
        for (const QPointer<QObject>& dialog : dialogs)
            EXPECT_TRUE(dialog.isNull()) << closedFirst;
        EXPECT_EQ(PASSDLG, nullptr);
        EXPECT_EQ(ProgressDlg, nullptr);
        EXPECT_EQ(DatenDlg, nullptr);
        EXPECT_EQ(DeviceDlg, nullptr);
        EXPECT_EQ(BMDLG, nullptr);
        EXPECT_EQ(TeachDlg, nullptr);
    }
}

// Goes through three starts on one settings file: the first changes everything, the second reads
// it back and changes the catalogue's state, the third reads that. The file on disk is checked in
// between, so a failure can be put down to the writing or to the reading.
TEST_F(MainWindowTest, SettingsWrittenAtCloseAreReadBackAtTheNextStart)
{
    Spit(root_ / "dev/.keep", "");
    THauptFenster* w = Start();
    // The values of a first start. The lines below set each of them to something else, so a
    // setting that is not written or not read comes back as its default and fails.
    EXPECT_EQ(w->ViewFlags, 31u);
    EXPECT_EQ(w->RasterHor, 100);
    EXPECT_EQ(w->RasterVer, 50);
    EXPECT_EQ(w->PrinterScaleMode, 4);
    EXPECT_TRUE(w->Item("ExtrasStartAssistentItem")->isChecked());

    w->ViewFlags = 0x105;
    w->RasterHor = 120;
    w->RasterVer = 60;
    w->PrinterScaleMode = 2;
    MainWindowTestAccess::UserIconFolder(*w) = QString::fromStdString(root_ / "icons/");
    // The item is checked after a first start, so triggering it takes the check away.
    w->Item("ExtrasStartAssistentItem")->trigger();
    w->ComPortItem_COMxClick(w->Item("ComPortItem_COM2"));
    w->LanguageItem_AnyClick(w->Item("LanguageItem_EN"));
    w->resize(777, 555);
    w->move(31, 42);
    // Ten files were opened, the newest last; eight are kept, newest first.
    for (int i = 0; i < 10; ++i) {
        // None of these files exists, so the list must take names without looking for the files.
        // Of file0 to file9 the last eight stay, from file9 down to file2.
        w->CurrentFileName = QStringLiteral("/data/file%1.WQ3").arg(i);
        w->AddRecentFile();
    }
    w->CurrentFileName.clear();
    w->RemoveRecentFile(QStringLiteral("/data/FILE5.wq3"));  // another file on Linux: nothing leaves
    w->RemoveRecentFile(QStringLiteral("/data/./file5.WQ3"));  // the same file by another spelling
    // The settings are written here. No configuration was opened, so no save question stands in
    // the way.
    ASSERT_TRUE(Close());

    const IniFile ini(settings_);
    EXPECT_EQ(ini.ReadInteger("Options", "TreeLevel", 0), 0xFFFF);
    EXPECT_FALSE(ini.ValueExists("Options", "TN0")) << "a window never shown knows no catalogue states";
    EXPECT_EQ(ini.ReadInteger("Options", "ComPort", 0), 2);
    EXPECT_EQ(ini.ReadString("Options", "Language", ""), "LanguageItem_EN");
    const auto files = ini.ReadSectionValues("LastFiles");
    // Eight entries less file5 leave file9, 8, 7, 6, 4, 3 and 2. They are numbered without a gap,
    // so File6 is file2.
    ASSERT_EQ(files.size(), 7u) << "a file that left the list leaves the settings";
    EXPECT_EQ(files[0], (std::pair<std::string, std::string>("File0", "/data/file9.WQ3")));
    EXPECT_EQ(files[6], (std::pair<std::string, std::string>("File6", "/data/file2.WQ3")));

    w = Start();
    EXPECT_EQ(w->ViewFlags, 0x105u);
    EXPECT_EQ(w->RasterHor, 120);
    EXPECT_EQ(w->RasterVer, 60);
    EXPECT_EQ(w->PrinterScaleMode, 2);
    EXPECT_EQ(MainWindowTestAccess::UserIconFolder(*w), QString::fromStdString(root_ / "icons/"));
    EXPECT_FALSE(w->Item("ExtrasStartAssistentItem")->isChecked());
    // The checked item and the port that the tools use are separate values, and the start must set
    // both.
    EXPECT_EQ(Checked(w->ComPortMenu()), "ComPortItem_COM2");
    EXPECT_EQ(w->Tools()->ComPort(), 2);
    EXPECT_EQ(Checked(w->LanguageMenu()), "LanguageItem_EN");
    EXPECT_EQ(w->size(), QSize(777, 555));
    EXPECT_EQ(w->pos(), QPoint(31, 42));
    ASSERT_EQ(MainWindowTestAccess::RecentFiles(*w).size(), 7);
    EXPECT_EQ(MainWindowTestAccess::RecentFiles(*w).first(), "/data/file9.WQ3");
    EXPECT_EQ(MainWindowTestAccess::RecentFiles(*w).last(), "/data/file2.WQ3");
    // The File menu shows them with their numbers.
    QAction* first = w->findChild<QAction*>("File0");
    EXPECT_TRUE(first->isVisible());
    // The menu counts from 1 and the action names from 0, so File0 shows "&1". With seven files
    // the eighth action, File7, has nothing to show and is hidden.
    EXPECT_EQ(first->text(), "&1 /data/file9.WQ3");
    EXPECT_FALSE(w->findChild<QAction*>("File7")->isVisible());
    EXPECT_TRUE(w->findChild<QAction*>("FileSeparator")->isVisible());

    // The catalogue's groups keep their expanded state from one run to the next.
    w->show();
    // The dialog behind this pointer ends with Close() below, so the tree must be fetched anew
    // after the next start.
    QTreeWidget* catalogue = DatenDlg->TV_AUSWAHL();
    ASSERT_GT(catalogue->topLevelItemCount(), 1);
    EXPECT_TRUE(catalogue->topLevelItem(0)->isExpanded()) << "expanded by default";
    // One group is closed and one left open, so neither "all open" nor "all closed" can pass for a
    // restored state.
    catalogue->topLevelItem(1)->setExpanded(false);
    ASSERT_TRUE(Close());
    // The fallbacks are the opposite of what is expected, so a missing key fails here and cannot
    // look like a stored value.
    EXPECT_TRUE(IniFile(settings_).ReadBool("Options", "TN0", false));
    EXPECT_FALSE(IniFile(settings_).ReadBool("Options", "TN1", true));
    Start()->show();
    // Taken from DatenDlg again, which is a new dialog since the restart.
    EXPECT_TRUE(DatenDlg->TV_AUSWAHL()->topLevelItem(0)->isExpanded());
    EXPECT_FALSE(DatenDlg->TV_AUSWAHL()->topLevelItem(1)->isExpanded());
}

// The language menu and the translator follow the columns of the database, so one more column must
// be enough to get a language that can be chosen, stored and restored.
TEST_F(MainWindowTest, AThirdLanguageChosenIsRestoredAtTheNextStart)
{
    // The shipped database with one more language column.
    sqlite3* db = nullptr;
    // Changes the database in the test's own temporary folder. This has to come before the start,
    // which opens it.
    ASSERT_EQ(sqlite3_open((common_ + "SPRACHEN3.MDB").c_str(), &db), SQLITE_OK);
    // Both tables get the column, as menu texts and hints are kept apart.
    const int rc = sqlite3_exec(db, "ALTER TABLE trans ADD COLUMN FR TEXT; ALTER TABLE hints ADD COLUMN FR TEXT;",
                                nullptr, nullptr, nullptr);
    // Closed before the result is checked, because a failing ASSERT leaves the test at once and
    // would leave the connection open.
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK);

    THauptFenster* w = Start();
    QAction* fr = w->Item("LanguageItem_FR");
    ASSERT_NE(fr, nullptr);
    // German is column 1. SQLite adds a new column at the end of a table, so French becomes column
    // 3.
    EXPECT_EQ(w->Translator.SelectedColumn(), 1);
    w->LanguageItem_AnyClick(fr);
    EXPECT_EQ(w->Translator.SelectedColumn(), 3);
    EXPECT_EQ(Checked(w->LanguageMenu()), "LanguageItem_FR");
    ASSERT_TRUE(Close());
    EXPECT_EQ(IniFile(settings_).ReadString("Options", "Language", ""), "LanguageItem_FR");

    w = Start();
    w->show();  // the checked language is applied at the first showing
    EXPECT_EQ(Checked(w->LanguageMenu()), "LanguageItem_FR");
    EXPECT_EQ(w->Translator.SelectedColumn(), 3);
    EXPECT_EQ(w->Translator.LanguageCode(), "FR");
    ASSERT_TRUE(Close());
}

// Cancel must leave everything as it is, No must close and drop the change, Yes must save and then
// close. In all three cases the title differs between memory and file, so reading the file shows
// which one won.
TEST_F(MainWindowTest, TheSaveQuestionAtClose)
{
    struct Case {
        const char* name;
        int answer;
        bool closes;
        bool saved;
    } cases[] = {
        {"cancel", vistel::ui::mrCancel, false, false},
        {"no", vistel::ui::mrNo, true, false},
        {"yes", vistel::ui::mrYes, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written again for each case, so the title saved by one case cannot reach the next.
        const std::string file = WriteConfiguration("config.WQ3", "original");
        const std::string fileBefore = Slurp(file);
        THauptFenster* w = Start();
        ASSERT_TRUE(w->OpenConfigurationFile(QString::fromStdString(file), true));
        w->Configuration->SetTitle("changed");
        ASSERT_TRUE(w->Configuration->IsModified());
        // Read after the file was opened, so the later comparison covers just the refused close.
        const std::string settingsBefore = Slurp(settings_);
        messages_.clear();
        // Serves as the user's click on the message boxes that follow. Messages from the opening
        // are cleared first, so the question is number 0.
        answer_ = c.answer;
        // With the file removed, the entry found in it afterwards can come from this close alone.
        if (c.closes)
            fs::remove(settings_);  // written again at close

        EXPECT_EQ(Close(), c.closes);
        // Saving checks first: the empty configuration's errors are noted, then it is saved.
        ASSERT_EQ(messages_.size(), c.saved ? 2u : 1u);
        if (c.saved) {
            EXPECT_TRUE(messages_[1].buttonNames.isEmpty());
            EXPECT_TRUE(messages_[1].text.startsWith(QString::fromUtf8("Die Konfiguration enthält Fehler")))
                << messages_[1].text.toStdString();
        }
        EXPECT_EQ(messages_[0].buttonNames, QStringList({"Yes", "No", "Cancel"}));
        EXPECT_TRUE(messages_[0].text.startsWith("Die Konfiguration wurde geändert")) << messages_[0].text.toStdString();
        if (!c.closes) {
            // Nothing happened: the window, its model and every file are as they were.
            ASSERT_NE(HauptFenster, nullptr);
            EXPECT_TRUE(HauptFenster->Configuration != nullptr);
            EXPECT_TRUE(HauptFenster->Configuration->IsModified());
            EXPECT_EQ(Slurp(settings_), settingsBefore);
            EXPECT_EQ(Slurp(file), fileBefore);
            // The window is still open after the cancel. Answering No lets it go, so the next case
            // can start a window of its own.
            answer_ = vistel::ui::mrNo;
            ASSERT_TRUE(Close());
        } else {
            EXPECT_EQ(IniFile(settings_).ReadString("LastFiles", "File0", ""), file);
            OASiKonfiguration reread;
            // Reads the file into a fresh model, since the window's own model went with the
            // window.
            ASSERT_EQ(reread.ReadConfigurationFile(file), 0);
            EXPECT_EQ(reread.GetTitle(), c.saved ? "changed" : "original");
        }
    }
}

// A failed save must stop the closing, or the change would be lost with the window. The window
// must be the same one as before and still hold the modified model.
TEST_F(MainWindowTest, ASaveThatFailsIsReportedAndTheWindowStays)
{
    fs::create_directories(root_ / "gone");
    const std::string file = WriteConfiguration("gone/config.WQ3", "original");
    THauptFenster* w = Start();
    ASSERT_TRUE(w->OpenConfigurationFile(QString::fromStdString(file), true));
    w->Configuration->SetTitle("changed");
    // The folder goes away under the open file: the save cannot even create its new file.
    fs::remove_all(root_ / "gone");
    messages_.clear();
    answer_ = vistel::ui::mrYes;

    // Close() returns false and destroys nothing, so w stays valid for the checks below.
    EXPECT_FALSE(Close());
    // The question, the check's notice of the empty configuration's errors, the failure.
    ASSERT_EQ(messages_.size(), 3u);
    EXPECT_TRUE(messages_[1].buttonNames.isEmpty());
    EXPECT_EQ(messages_[2].type, vistel::ui::DialogType::Error);
    EXPECT_TRUE(messages_[2].text.contains(w->Translator.Text(QStringLiteral("ERROR_000")))) << messages_[2].text.toStdString();
    ASSERT_EQ(HauptFenster, w);
    EXPECT_FALSE(MainWindowTestAccess::SaveSucceeded(*w));
    // The failed save leaves no current file name, while the model still counts as modified. The
    // next close therefore asks again, and the answer No at the end lets the window go.
    EXPECT_TRUE(w->CurrentFileName.isEmpty());
    EXPECT_TRUE(w->Configuration->IsModified());
    EXPECT_FALSE(fs::exists(file));
    answer_ = vistel::ui::mrNo;
    ASSERT_TRUE(Close());
}

// The model must survive a failed read whole: its title, its modified mark and its undo steps. A
// read that filled the open model directly would have lost them by the time the error was found.
TEST_F(MainWindowTest, AFileThatCannotBeOpenedLeavesTheOpenConfigurationAsItWas)
{
    const std::string good = WriteConfiguration("good.WQ3", "Good");
    const std::string broken = root_ / "broken.WQ3";
    Spit(broken, std::string(4095, '\0'));  // one byte short
    THauptFenster* w = Start();
    ASSERT_TRUE(w->OpenConfigurationFile(QString::fromStdString(good), true));
    const QString name = w->CurrentFileName;
    w->Configuration->SetTitle("changed");
    // Puts a step into the undo history, so the check after the failed opening has something that
    // could be lost.
    w->Configuration->SaveUndoStep();
    ASSERT_TRUE(w->Configuration->CanUndo());
    messages_.clear();
    // Cancel would stop before the broken file is touched. With No the opening goes on to the
    // read, so message 0 is the question and message 1 the read error.
    answer_ = vistel::ui::mrNo;  // the save question: go on without saving

    EXPECT_FALSE(w->OpenConfigurationFile(QString::fromStdString(broken), true));
    ASSERT_EQ(messages_.size(), 2u);
    EXPECT_TRUE(messages_[1].text.contains(QString::fromStdString(broken))) << messages_[1].text.toStdString();
    EXPECT_TRUE(w->ConfigLoaded);
    EXPECT_EQ(w->CurrentFileName, name);
    EXPECT_EQ(w->Configuration->GetTitle(), "changed");
    EXPECT_TRUE(w->Configuration->IsModified());
    EXPECT_TRUE(w->Configuration->CanUndo());
    ASSERT_TRUE(Close());
}

// The items come from environment variables and from the settings, and with neither there are two
// built-in ones. A stored port without an item falls back to the first item: setting 7 with COM1
// and COM3 gives COM1.
TEST_F(MainWindowTest, ComPortItemsAndThePortSetting)
{
    struct Case {
        const char* name;
        std::vector<int> ports;       // VISTEL_COM<n> overrides
        const char* serialSection;    // [SerialPorts] of the settings
        int setting;
        QStringList items;
        const char* checked;
        int port;
    } cases[] = {
        {"text order", {1, 10, 2}, "", 2, {"ComPortItem_COM1", "ComPortItem_COM10", "ComPortItem_COM2"}, "ComPortItem_COM2", 2},
        {"setting not present", {1, 3}, "", 7, {"ComPortItem_COM1", "ComPortItem_COM3"}, "ComPortItem_COM1", 1},
        {"from the settings", {1}, "[SerialPorts]\nCOM4=/dev/null\n", 4, {"ComPortItem_COM1", "ComPortItem_COM4"}, "ComPortItem_COM4", 4},
        {"no ports, built-in items", {}, "", 2, {"ComPortItem_COM1", "ComPortItem_COM2"}, "ComPortItem_COM2", 2},
        {"no ports, unknown setting", {}, "", 5, {"ComPortItem_COM1", "ComPortItem_COM2"}, "ComPortItem_COM1", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Names just the port and, in one case, a device. In the first case the items are sorted
        // as text, so COM10 stands before COM2.
        Spit(settings_, "[Options]\nComPort=" + std::to_string(c.setting) + "\n\n" + c.serialSection);
        // Set before the start, which builds the menu, and removed at the end of the case, since
        // the environment belongs to the whole process and would add ports to the next case.
        for (int n : c.ports)
            ::setenv(("VISTEL_COM" + std::to_string(n)).c_str(), "/dev/null", 1);
        THauptFenster* w = Start();
        EXPECT_EQ(Names(w->ComPortMenu()->actions()), c.items);
        EXPECT_EQ(Checked(w->ComPortMenu()), c.checked);
        // A menu without a default action gives an empty name here, which fails the comparison
        // where a null pointer would end the test program.
        EXPECT_EQ(w->ComPortMenu()->defaultAction() ? w->ComPortMenu()->defaultAction()->objectName() : QString(), c.checked);
        EXPECT_EQ(w->Tools()->ComPort(), c.port);
        // Holds for the first two cases. In the first the last item, COM2, is already checked and
        // must stay so; in the second the choice moves from COM1 to COM3.
        if (c.ports.size() > 1) {
            // Choosing an item takes its port.
            QAction* last = w->ComPortMenu()->actions().last();
            last->trigger();
            EXPECT_EQ(w->Tools()->ComPort(), THauptFenster::PortNumberOf(last->text()));
            EXPECT_EQ(Checked(w->ComPortMenu()), last->objectName());
        }
        DestroyApplicationForms();
        for (int n : c.ports)
            ::unsetenv(("VISTEL_COM" + std::to_string(n)).c_str());
    }
    // The "&" that marks a menu shortcut is skipped, so "COM&12" gives 12. A name of another form
    // gives port 1.
    EXPECT_EQ(THauptFenster::PortNumberOf("COM&12"), 12);
    EXPECT_EQ(THauptFenster::PortNumberOf("ttyUSB0"), 1);
}

// Opening waits for the start timer, so the window is there before any message about the file. The
// test calls the timer's handler itself and does not wait the second.
TEST_F(MainWindowTest, AFileNamedOnTheCommandLineIsOpenedByTheStartTimer)
{
    const std::string file = WriteConfiguration("plant.WQ3", "Plant 7");
    const std::string missing = root_ / "missing.WQ3";
    struct Case {
        const char* name;
        QStringList arguments;
        bool loaded;
        int messages;
    } cases[] = {
        {"file", {QString::fromStdString(file)}, true, 0},
        {"missing file", {QString::fromStdString(missing)}, false, 1},
        {"no argument", {}, false, 0},
        {"relative name", {"plant.WQ3"}, true, 0},
    };
    // The relative name is looked up in the current folder, which belongs to the whole process and
    // is put back at the end.
    const fs::path workingFolder = fs::current_path();
    fs::current_path(root_.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages_.clear();
        THauptFenster* w = Start(c.arguments);
        int assistantShown = 0;
        // Takes the place of the assistant's dialog, which would wait for a user. It counts its
        // calls and answers Cancel, so no configuration comes from it.
        w->StartAssistant = [&](int, bool&, int&) {
            ++assistantShown;
            return int(vistel::ui::mrCancel);
        };
        w->show();
        ASSERT_TRUE(MainWindowTestAccess::StartTimer(*w)->isActive());
        EXPECT_TRUE(MainWindowTestAccess::StartTimer(*w)->isSingleShot());
        EXPECT_EQ(MainWindowTestAccess::StartTimer(*w)->interval(), 1000);
        EXPECT_FALSE(w->ConfigLoaded) << "nothing before the timer";
        // The handler also stops the timer, so the file cannot be opened a second time when the
        // interval runs out.
        w->StartTimerTimer();
        EXPECT_FALSE(MainWindowTestAccess::StartTimer(*w)->isActive());
        EXPECT_EQ(w->ConfigLoaded, c.loaded);
        EXPECT_EQ(static_cast<int>(messages_.size()), c.messages);
        // A file that is missing still counts as named: the user gets the error and not the
        // assistant.
        EXPECT_EQ(assistantShown, c.arguments.isEmpty() ? 1 : 0) << "the assistant only without a file";
        if (c.loaded) {
            // The relative name "plant.WQ3" must have become the full path here, or a later change
            // of folder would make it point elsewhere.
            EXPECT_EQ(w->CurrentFileName.toStdString(), file);
            EXPECT_EQ(w->Configuration->GetTitle(), "Plant 7");
            EXPECT_EQ(w->windowTitle().toStdString(), "Konfigurator für AS-i Sicherheitsmonitor - [Plant 7] - [" + file + "]");
            // The settings stay from case to case, so the last case opens a file that is already
            // listed. It must still be there just once, although it was named differently.
            EXPECT_EQ(MainWindowTestAccess::RecentFiles(*w), QStringList({QString::fromStdString(file)}));
            EXPECT_TRUE(w->Item("FileSaveItem")->isEnabled());
        } else {
            EXPECT_TRUE(w->CurrentFileName.isEmpty());
            EXPECT_FALSE(w->Item("FileSaveItem")->isEnabled());
        }
        if (c.messages) {
            EXPECT_EQ(messages_[0].type, vistel::ui::DialogType::Error);
            EXPECT_TRUE(messages_[0].text.contains(QString::fromStdString(missing))) << messages_[0].text.toStdString();
        }
        ASSERT_TRUE(Close());
    }
    fs::current_path(workingFolder);
}

// Both files are in the settings from the start, so the test shows that the failed one leaves the
// list and the good one stays.
TEST_F(MainWindowTest, AFileThatCannotBeReadIsReportedAndDroppedFromTheRecentFiles)
{
    const std::string good = WriteConfiguration("good.WQ3", "Good");
    const std::string broken = root_ / "broken.WQ3";
    Spit(broken, std::string(4095, '\0'));  // one byte short
    Spit(settings_, "[LastFiles]\nFile0=" + broken + "\nFile1=" + good + "\n");
    THauptFenster* w = Start({QString::fromStdString(broken)});
    w->show();
    // The broken file is still listed before the timer runs; reading the settings does not open
    // the files named in them.
    ASSERT_EQ(MainWindowTestAccess::RecentFiles(*w),
              QStringList({QString::fromStdString(broken), QString::fromStdString(good)}));
    w->StartTimerTimer();
    EXPECT_FALSE(w->ConfigLoaded);
    EXPECT_TRUE(w->CurrentFileName.isEmpty());
    // One message and no save question before it, because no configuration is open yet.
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].type, vistel::ui::DialogType::Error);
    EXPECT_TRUE(messages_[0].text.contains(QString::fromStdString(broken))) << messages_[0].text.toStdString();
    EXPECT_EQ(MainWindowTestAccess::RecentFiles(*w), QStringList({QString::fromStdString(good)}));
    ASSERT_TRUE(Close());
}

// Covers the three kinds of work that reach the window later than they were asked for: changes of
// the working windows, refreshing of the views and status texts from another thread. Each is
// checked before and after the queue is emptied.
TEST_F(MainWindowTest, PostedMessagesRunAfterThePosterReturned)
{
    THauptFenster* w = Start();
    w->show();
    QToolButton* cascade = w->Button("CascadeButton");
    // Delivers what the start and the showing have posted to the window, so the events counted on
    // below are the test's own.
    QCoreApplication::sendPostedEvents(w);
    EXPECT_FALSE(cascade->isEnabled()) << "no working window";

    auto* child = MainWindowTestAccess::MdiArea(*w)->addSubWindow(new QWidget);
    // The event carries no data, so the handler has to look at the working windows itself when it
    // runs.
    QCoreApplication::postEvent(w, new QEvent(THauptFenster::WM_WINDOWS_CHANGED));
    EXPECT_FALSE(cascade->isEnabled()) << "posted, not sent";
    // Passing the window limits this to its own events.
    QCoreApplication::sendPostedEvents(w);
    for (const char* name : {"CascadeButton", "TileHorizontalButton", "TileVerticalButton", "ZoomInButton", "ZoomOutButton"})
        EXPECT_TRUE(w->Button(name)->isEnabled()) << name;
    // Taking the child away is followed by the same event, which must now disable the button
    // again.
    delete child;
    QCoreApplication::postEvent(w, new QEvent(THauptFenster::WM_WINDOWS_CHANGED));
    QCoreApplication::sendPostedEvents(w);
    EXPECT_FALSE(cascade->isEnabled());
    // Refreshing the views is posted the same way and leaves the window as it is.
    QCoreApplication::postEvent(w, new QEvent(THauptFenster::WM_REFRESH_VIEWS));
    QCoreApplication::sendPostedEvents(w);
    EXPECT_TRUE(w->isVisible());

    // Status texts of a worker thread reach their panels through the window's own thread.
    std::thread worker([w] { w->SetStatusText(1, "Status: 14"); w->SetStatusText(7, "no such panel"); });
    // After the join both calls have returned, so a panel that is still empty shows that the text
    // is waiting in the queue. Index 7 has no panel, and that call must simply have no effect.
    worker.join();
    EXPECT_EQ(MainWindowTestAccess::StatusPanels(*w)[1]->text(), "") << "queued, not set from the worker";
    QCoreApplication::sendPostedEvents(w);
    EXPECT_EQ(MainWindowTestAccess::StatusPanels(*w)[1]->text(), "Status: 14");

    // Without its model the window does not close.
    w->Configuration.reset();
    QCloseEvent close;
    // Sent directly, so the result can be read from the event right away. A close event starts out
    // accepted, so a false below means that the window refused it.
    QCoreApplication::sendEvent(w, &close);
    EXPECT_FALSE(close.isAccepted());
}

// No configuration is open, so the items that work on one are disabled while those for new files,
// languages and help are usable. A new item that needs a configuration belongs in the first list.
TEST_F(MainWindowTest, MenuItemsStartDisabledUntilTheirStateAllowsThem)
{
    THauptFenster* w = Start();
    w->show();
    for (const char* name : {"EditUndoItem", "EditRedoItem", "EditPasteItem", "EditCheckItem",
                             "DiagnoseItem", "ReadItem", "WriteItem", "TeachItem", "ValidItem", "StartItem",
                             "StoppItem", "PasswordItem", "ExtrasAnzeigeItem",
                             "PopupEditItem"}) {
        QAction* item = w->Item(name);
        ASSERT_NE(item, nullptr) << name;
        EXPECT_FALSE(item->isEnabled()) << name;
        EXPECT_FALSE(item->text().isEmpty()) << name;
    }
    for (const char* name : {"FileNewItem", "FileOpenItem", "FileExitItem", "LanguageItem_DE", "LanguageItem_EN",
                             "ExtrasStartAssistentItem", "ComPortItem", "WindowNewItem", "HelpContentsItem",
                             "HelpAboutItem"})
        EXPECT_TRUE(w->Item(name)->isEnabled()) << name;
    // Texts as the language database gives them, and the status panels.
    EXPECT_EQ(w->Item("WriteItem")->text(), QString::fromUtf8("&Neukonfiguration ..."));
    EXPECT_EQ(MainWindowTestAccess::StatusPanels(*w)[0]->minimumWidth(), 250);
    EXPECT_EQ(MainWindowTestAccess::StatusPanels(*w)[1]->minimumWidth(), 140);
    EXPECT_EQ(MainWindowTestAccess::StatusPanels(*w)[2]->minimumWidth(), 400);
    // The window is already shown, so this also covers the change of texts that are in place.
    w->LanguageItem_AnyClick(w->Item("LanguageItem_EN"));
    EXPECT_EQ(w->Item("WriteItem")->text(), "&Write configuration ...");
    EXPECT_EQ(w->windowTitle(), "Configurator for AS-i safety monitor");
    // A hint goes to panel 0.
    w->Item("FileOpenItem")->showStatusText(w);
    EXPECT_EQ(MainWindowTestAccess::StatusPanels(*w)[0]->text(), "Open a configuration file");
}

// Registry values count when they have the expected type: OemId must be a string and MutingEnabled
// the number 1. The text "1" and the number 2 both leave muting off.
TEST_F(MainWindowTest, RegistryValuesHelpIndexAndPdfReader)
{
    const std::string help = root_ / "prefix/share/vistel3/HELP/";
    // The two index files name different documents and fill different sections, so it can be told
    // which one was read: HELP_M.INI with muting, HELP.INI without.
    Spit(help + "HELP.INI", "[files]\nf1=Hilfe.pdf\n[destinations_0]\n800=start/f1\n");
    Spit(help + "HELP_M.INI", "[files]\nf1=Hilfe_M.pdf\n[destinations_1]\n800=intro/f1\n");
    const std::string reader = root_ / "reader";
    Spit(reader, "#!/bin/sh\n");
    // Gives the script its execute bit, so that it can pass for a program.
    fs::permissions(reader, fs::perms::owner_all);
    // Copied into a string, because the pointer from getenv may no longer be valid once setenv has
    // changed the variable. The value is put back at the end of the test.
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (root_ / "nothing").c_str(), 1);  // no desktop opener
    struct Case {
        const char* name;
        std::string registry;
        std::string settings;
        const char* oem;
        bool muting;
        QStringList files;
        int readerState;
    } cases[] = {
        {"values of their types", "\"OemId\"=\"KORVA\"\n\"MutingEnabled\"=dword:00000001\n", "", "KORVA", true,
         {"f1=Hilfe_M.pdf"}, 0},
        {"values of other types", "\"OemId\"=dword:00000001\n\"MutingEnabled\"=\"1\"\n", "", "", false,
         {"f1=Hilfe.pdf"}, 0},
        {"muting other than 1", "\"MutingEnabled\"=dword:00000002\n", "[Paths]\nPdfReader=" + reader + "\n", "", false,
         {"f1=Hilfe.pdf"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Registry(c.registry);
        Spit(settings_, c.settings);
        THauptFenster* w = Start();
        EXPECT_EQ(MainWindowTestAccess::OemId(*w), c.oem);
        EXPECT_EQ(MainWindowTestAccess::MutingEnabled(*w), c.muting);
        EXPECT_EQ(MainWindowTestAccess::HelpFiles(*w), c.files);
        // With nothing in PATH and no setting the state is 0. The PdfReader entry in the third
        // case makes it 1.
        EXPECT_EQ(MainWindowTestAccess::PdfReaderState(*w), c.readerState);
        if (c.readerState) {
            EXPECT_EQ(MainWindowTestAccess::PdfReader(*w).toStdString(), reader);
        }
        // The number of lists follows the language items and not the sections present, so a
        // language without a section gets an empty list.
        ASSERT_EQ(MainWindowTestAccess::HelpDestinations(*w).size(), 2u) << "one list per language item";
        // One side is made a string because comparing two char pointers would compare addresses.
        // This case has muting on, and its index file fills just section 1.
        if (c.oem == std::string("KORVA")) {
            EXPECT_EQ(MainWindowTestAccess::HelpDestinations(*w)[1], QStringList({"800=intro/f1"}));
        } else {
            EXPECT_EQ(MainWindowTestAccess::HelpDestinations(*w)[0], QStringList({"800=start/f1"}));
        }
        DestroyApplicationForms();
    }
    {
        SCOPED_TRACE("no registry key at all");
        // Here the registry file itself is missing, and the result must be the same as with values
        // of the wrong type.
        fs::remove(root_ / "registry/HKEY_LOCAL_MACHINE.reg");
        Spit(settings_, "");
        THauptFenster* w = Start();
        EXPECT_EQ(MainWindowTestAccess::OemId(*w), "");
        EXPECT_FALSE(MainWindowTestAccess::MutingEnabled(*w));
        EXPECT_EQ(MainWindowTestAccess::HelpFiles(*w), QStringList({"f1=Hilfe.pdf"}));
        EXPECT_EQ(MainWindowTestAccess::PdfReaderState(*w), 0);
        DestroyApplicationForms();
    }
    ::setenv("PATH", oldPath.c_str(), 1);
}

// The sizes follow from the largest symbol number. With 5 as the largest, symbols 0 to 5 make 6
// images and the two extra ones 8, which is last + 3.
TEST_F(MainWindowTest, TheFirstShowingFillsTheImageLists)
{
    THauptFenster* w = Start();
    const int last = DatenDlg->GetMaxIconIndex();
    ASSERT_GT(last, 0);
    w->show();
    // Symbols 0 to the largest of the catalogue, the AND symbol, then the catalogue's own.
    EXPECT_EQ(MainWindowTestAccess::ImageListe(*w).Count(), last + 3);
    // Holds three images for each symbol, so symbol n starts at index 3n: 18 images when the
    // largest number is 5.
    EXPECT_EQ(MainWindowTestAccess::DisableImageList(*w).Count(), 3 * (last + 1));
    EXPECT_GE(MainWindowTestAccess::KonfigImageList(*w).Count(), MainWindowTestAccess::ImageListe(*w).Count());
    EXPECT_EQ(MainWindowTestAccess::KonfigImageList(*w).Width(), 48);
    EXPECT_EQ(MainWindowTestAccess::ImageListe(*w).Image(0).width(), 24)
        << "a missing symbol file shows the unknown symbol";
}

// Each file gets a colour of its own, so one pixel tells which file an image came from. On a file
// system that tells upper from lower case, a lookup by the exact name would miss them.
TEST_F(MainWindowTest, SymbolBitmapsAreFoundWhateverTheCaseOfTheirNames)
{
    // The installation may spell the folder and the files otherwise than the program asks.
    const std::string bitmaps = root_ / "prefix/share/vistel3/bitmaps";
    fs::create_directories(bitmaps);
    // A failing ASSERT in here leaves just the lambda. The failure is recorded and the test goes
    // on to the next bitmap.
    auto bitmap = [&](const char* name, QRgb colour) {
        QImage image(24, 24, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(QString::fromStdString(bitmaps + "/" + name), "BMP")) << name;
    };
    bitmap("unbekannt.BMP", qRgb(0, 0, 255));
    bitmap("icon_0001.Bmp", qRgb(255, 0, 0));
    bitmap("ICON_0001d.bmp", qRgb(0, 255, 0));
    THauptFenster* w = Start();
    w->show();
    // The counts are checked first, so the images below are not taken from beyond the end of a
    // list.
    ASSERT_GT(MainWindowTestAccess::ImageListe(*w).Count(), 2);
    ASSERT_GT(MainWindowTestAccess::DisableImageList(*w).Count(), 3);
    EXPECT_EQ(MainWindowTestAccess::ImageListe(*w).Image(0).pixel(0, 0), qRgb(0, 0, 255))
        << "a missing symbol shows the unknown one";
    // Symbol 1 comes from "icon_0001.Bmp". There is no file for symbol 0, which is why image 0
    // above is blue.
    EXPECT_EQ(MainWindowTestAccess::ImageListe(*w).Image(1).pixel(0, 0), qRgb(255, 0, 0));
    // Index 3 is the first of symbol 1's three images and comes from the file with the "d" after
    // the number.
    EXPECT_EQ(MainWindowTestAccess::DisableImageList(*w).Image(3).pixel(0, 0), qRgb(0, 255, 0));
}

// Needs no window and no temporary folder: it reads the two files that go out with the program. A
// change to a default in the master file has to be made here as well.
TEST(ShippedFilesTest, TheNewConfigurationAndTheMasterSettings)
{
    // DEFAULT.ASI in the program folder is a whole configuration the model opens.
    EXPECT_EQ(fs::file_size(VISTEL_DEFAULT_CONFIGURATION), 4096u);
    // A result of 0 means that the whole file was read. The size alone would not show that its
    // content is accepted.
    OASiKonfiguration model;
    EXPECT_EQ(model.ReadConfigurationFile(VISTEL_DEFAULT_CONFIGURATION), 0);

    // The master settings hold the defaults the program assumes without them.
    const IniFile master(VISTEL_MASTER_SETTINGS);
    // The values are compared as text, just as they stand in the file. The fallback "(missing)"
    // equals none of them, so an absent key fails and is easy to recognise in the output.
    const struct {
        const char* key;
        const char* value;
    } defaults[] = {{"ComPort", "1"},     {"ZRProtocol", "1"}, {"NoConfigCheck", "0"},       {"ReadOnly", "0"},
                    {"StringTimeout", "1000"}, {"TreeMode", "31"}, {"RasterHor", "100"}, {"RasterVer", "50"},
                    {"PrinterScaleMode", "4"}, {"Assistent", "1"}, {"Language", "LanguageItem_DE"},
                    {"VersionInfoFile", "version.pdf"}};
    for (const auto& d : defaults)
        EXPECT_EQ(master.ReadString("Options", d.key, "(missing)"), d.value) << d.key;
}

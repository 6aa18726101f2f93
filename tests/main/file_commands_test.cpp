// The File menu: opening and saving with their failures, the save-as rules, the recent-file
// list across restarts and the files of newer program versions.
#include "Slurp.h"
#include <QAction>
#include <QCoreApplication>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "ImageBuilder.h"
#include "MainWindowFixture.h"
#include "MainWindowTestAccess.h"
#include "OASiKonfiguration.h"
#include "TBMDLG.h"

namespace fs = std::filesystem;

namespace {

// A small file system of its own, full or read-only on demand; needs root.
class ScratchMount {
public:
    // Creates the folder and tries to mount a tmpfs on it, with "64k" giving the option
    // "size=64k". A failure isn't thrown but kept in mounted_; the folder then remains an ordinary
    // one, so callers must ask Mounted().
    ScratchMount(const fs::path& at, const char* size) : at_(at)
    {
        fs::create_directories(at);
        // The user check comes first, so without root the mount isn't even attempted.
        mounted_ = ::geteuid() == 0 &&
                   ::mount("tmpfs", at.c_str(), "tmpfs", 0, (std::string("size=") + size).c_str()) == 0;
    }
    // Only a mount made here is undone. MNT_DETACH takes it out of the tree even while a file on
    // it is still open, where a plain unmount would fail as busy.
    ~ScratchMount()
    {
        if (mounted_)
            ::umount2(at_.c_str(), MNT_DETACH);
    }
    bool Mounted() const { return mounted_; }
    // A remount changes the flags of the existing mount and keeps its files, so the folder can be
    // filled first and locked afterwards. It returns false when the kernel refuses.
    bool MakeReadOnly() { return ::mount(nullptr, at_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0; }
    // Takes every free byte, so the next file written there finds the disk full.
    void Fill()
    {
        std::ofstream filler(at_ / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        // The first write that fails ends the loop; at 64k no more than 16 blocks of 4096 bytes
        // fit. The limit of 100000 blocks stops the loop at about 400 MB if the disk never fills.
        for (int i = 0; i < 100000 && filler.write(block.data(), block.size()); ++i) {
        }
    }

private:
    fs::path at_;
    bool mounted_ = false;
};

// These tests check what a file command leaves behind: the model, the file name, the window title,
// the recent-file list and the bytes on disk. Write produces real files through a model of its
// own, OpenChanged loads one and leaves an unsaved change, and StateOf takes a snapshot to compare
// before and after a command.
class FileCommandsTest : public MainWindowFixture {
protected:
    // The file comes from a separate model, so preparing it doesn't touch the window's
    // configuration. Missing parent folders are created, and the path is returned as a string.
    std::string Write(const fs::path& file, const char* title, std::uint8_t stampMinor = 3)
    {
        OASiKonfiguration model;
        model.NewConfiguration();
        model.SetTitle(title);
        fs::create_directories(file.parent_path());
        EXPECT_EQ(model.WriteConfigurationFile(file), 0);
        // The default 3 leaves the file as the model wrote it. Another value, such as 4, replaces
        // the single byte at offset 3; opening for both reading and writing keeps the rest, while
        // writing alone would truncate the file.
        if (stampMinor != 3) {
            std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
            f.seekp(3);
            f.put(static_cast<char>(stampMinor));
        }
        return file;
    }

    // What must survive a failed command unchanged.
    struct State {
        ConfigurationImage image;
        QString fileName;
        bool modified;
        bool canUndo;
        QString title;
        // The defaulted comparison covers every member, so a field added to State is compared
        // without further code.
        bool operator==(const State&) const = default;
    };
    static State StateOf(THauptFenster* w)
    {
        // The values are matched to the fields by position. The two bools stand side by side, so
        // swapping them would still compile.
        return {w->Configuration->Image(), w->CurrentFileName, w->Configuration->IsModified(),
                w->Configuration->CanUndo(), w->windowTitle()};
    }

    // Opens `file` and changes its title, so the save question and the undo history matter.
    THauptFenster* OpenChanged(const std::string& file)
    {
        THauptFenster* w = Show();
        EXPECT_TRUE(w->OpenConfigurationFile(QString::fromStdString(file), false));
        // The title alters the image and SaveUndoStep makes that change undoable; UpdateTitle then
        // brings the caption up to date, since the caption is part of State.
        w->Configuration->SetTitle("changed");
        w->Configuration->SaveUndoStep();
        w->UpdateTitle();
        return w;
    }
};

// All cases run in one window holding an unsaved change. Each open attempt first asks about
// saving, is told No, and then fails on the bad file.
TEST_F(FileCommandsTest, AFailedOpenLeavesTheOpenConfigurationAsItWas)
{
    const std::string good = Write(root_ / "good.WQ3", "good");
    const fs::path bad = root_ / "bad.WQ3";
    // A configuration file has 4096 bytes. Two cases miss that size by one, and the last has the
    // right size but is filled with the value 7.
    const struct {
        const char* name;
        std::string content;  // empty: no file at all
    } cases[] = {
        {"missing file", {}},
        {"one byte short", std::string(4095, '\2')},
        {"one byte too many", std::string(4097, '\2')},
        {"bad layout byte", std::string(4096, '\7')},
    };
    const std::string goodBytes = Slurp(good);
    THauptFenster* w = OpenChanged(good);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what the case before wrote, so that a case without content really finds no file.
        fs::remove(bad);
        // The temporary stream is closed at the end of this statement, so the content is on disk
        // before the window opens the file.
        if (!c.content.empty())
            std::ofstream(bad, std::ios::binary) << c.content;
        // The name and the list are set anew for each case, with the bad file on top, so its
        // removal can be seen every time.
        w->CurrentFileName = QString::fromStdString(good);
        MainWindowTestAccess::RecentFiles(*w) =
            QStringList({QString::fromStdString(bad.string()), QString::fromStdString(good)});
        const State before = StateOf(w);
        messages_.clear();
        answer_ = vistel::ui::mrNo;  // keep the changes unsaved, then read the message
        EXPECT_FALSE(w->OpenConfigurationFile(QString::fromStdString(bad.string()), true));
        EXPECT_TRUE(StateOf(w) == before);
        EXPECT_TRUE(w->ConfigLoaded);
        // The first message is the save question, the second the error that names the bad file.
        ASSERT_EQ(messages_.size(), 2u);
        EXPECT_EQ(messages_[1].type, vistel::ui::DialogType::Error);
        EXPECT_TRUE(messages_[1].text.contains(QString::fromStdString(bad.string())));
        EXPECT_EQ(MainWindowTestAccess::RecentFiles(*w), QStringList({QString::fromStdString(good)}))
            << "the bad file leaves the list";
        // The answer No must not have written the changed title to the good file.
        EXPECT_EQ(Slurp(good), goodBytes);
    }
    // Cancel in the save question is no failure of the file: no message, nothing leaves.
    MainWindowTestAccess::RecentFiles(*w) = QStringList({QString::fromStdString(good)});
    const State before = StateOf(w);
    messages_.clear();
    answer_ = vistel::ui::mrCancel;
    EXPECT_FALSE(w->OpenConfigurationFile(QString::fromStdString(good), true));
    EXPECT_EQ(messages_.size(), 1u);
    EXPECT_TRUE(StateOf(w) == before);
    EXPECT_EQ(MainWindowTestAccess::RecentFiles(*w), QStringList({QString::fromStdString(good)}));
    answer_ = vistel::ui::mrNo;
}

// Each case writes a good file, changes the configuration in the window, then spoils the target
// and saves. The order matters: once prepare has run, the folder may no longer accept the
// original.
TEST_F(FileCommandsTest, AFailedSaveKeepsTheOldFileAndTheChanges)
{
    struct Case {
        const char* name;
        // Prepares the folder of the file for failure; false: the case cannot run here.
        std::function<bool(ScratchMount& mount, fs::path& file)> prepare;
    } cases[] = {
        {"read-only folder", [](ScratchMount& m, fs::path&) { return m.MakeReadOnly(); }},
        {"disk full", [](ScratchMount& m, fs::path&) { m.Fill(); return true; }},
        {"device that is full", [this](ScratchMount&, fs::path& file) {
             // The name the user chose leads to /dev/full: the write itself fails.
             file = root_ / "full.WQ3";
             // Linux answers each write to /dev/full with "no space left", which needs no root, so
             // this case also runs without a mount.
             fs::create_symlink("/dev/full", file);
             return true;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The mount belongs to one pass of the loop and is released at its end, after the forms
        // are destroyed.
        ScratchMount mount(root_ / c.name, "64k");
        // The two cases that need their own file system are passed over with a printed line,
        // because GTEST_SKIP would leave the whole test and lose the remaining case.
        if (!mount.Mounted() && std::string(c.name) != "device that is full") {
            std::cout << "[  SKIPPED ] " << c.name << ": needs root to mount a small file system\n";
            continue;
        }
        fs::path file = fs::path(root_ / c.name) / "plant.WQ3";
        const std::string original = Slurp(Write(file, "original"));
        THauptFenster* w = OpenChanged(file);
        ASSERT_TRUE(c.prepare(mount, file));
        // Set only after prepare, which may have pointed file at the link instead of plant.WQ3.
        w->CurrentFileName = QString::fromStdString(file.string());
        messages_.clear();
        answer_ = vistel::ui::mrYes;
        w->FileSave();
        EXPECT_FALSE(MainWindowTestAccess::SaveSucceeded(*w));
        EXPECT_TRUE(w->Configuration->IsModified()) << "not marked saved";
        EXPECT_TRUE(w->CurrentFileName.isEmpty()) << "closing asks again for a name";
        ASSERT_FALSE(messages_.empty());
        EXPECT_EQ(messages_.back().type, vistel::ui::DialogType::Error) << "the failure is reported";
        // In the device case the save goes to the link, so plant.WQ3 and its folder say nothing
        // about it. The file named filler comes from Fill and is expected.
        if (std::string(c.name) != "device that is full") {
            EXPECT_EQ(Slurp(fs::path(root_ / c.name) / "plant.WQ3"), original) << "the old file is untouched";
            for (const auto& entry : fs::directory_iterator(root_ / c.name))
                EXPECT_TRUE(entry.path().filename() == "plant.WQ3" || entry.path().filename() == "filler")
                    << "no temporary file stays: " << entry.path();
        }
        // The changes are still unsaved, so a question while the forms are destroyed must get No.
        answer_ = vistel::ui::mrNo;
        DestroyApplicationForms();
    }
}

// The first half saves an ".ASI" file under its new name and reads it back; the second picks a
// name that turns into an existing one.
TEST_F(FileCommandsTest, SavingChecksFirstAndWritesOnlyWQ3Files)
{
    // An ".ASI" file goes through save-as with its name changed to ".WQ3".
    const std::string old = Write(root_ / "old plant.ASI", "old");
    THauptFenster* w = OpenChanged(old);
    QStringList proposals;
    // Stands in for the file dialog: it records folder and proposal as "folder|name" and accepts
    // the proposal as it is.
    w->ChooseSaveFile = [&](const QString& folder, const QString& proposal) {
        proposals << folder + QLatin1Char('|') + proposal;
        return folder + QStringLiteral("/") + proposal;
    };
    messages_.clear();
    answer_ = vistel::ui::mrYes;
    w->FileSave();
    ASSERT_EQ(proposals.size(), 1);
    EXPECT_EQ(proposals[0], QString::fromStdString(root_.path()) + QStringLiteral("|old plant.WQ3"));
    const fs::path saved = root_ / "old plant.WQ3";
    EXPECT_TRUE(MainWindowTestAccess::SaveSucceeded(*w));
    EXPECT_EQ(w->CurrentFileName.toStdString(), saved.string());
    EXPECT_FALSE(w->Configuration->IsModified());
    EXPECT_EQ(Slurp(old).size(), 4096u) << "the old file stays";
    // A second model reads the file, so the title "changed" is proved on disk and not only in the
    // window's memory.
    OASiKonfiguration reread;
    ASSERT_EQ(reread.ReadConfigurationFile(saved), 0);
    EXPECT_EQ(reread.GetTitle(), "changed");
    // The empty configuration has check errors: one note without buttons, then the save.
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_TRUE(messages_[0].buttonNames.isEmpty());
    EXPECT_EQ(messages_[0].text, w->Translator.Text(QStringLiteral("ERROR_016")));
    EXPECT_EQ(MainWindowTestAccess::RecentFiles(*w).first().toStdString(), saved.string());

    // A ".WQ3" name chosen beside an existing one is asked again, not overwritten unasked.
    proposals.clear();
    // Without a current name the save-as below starts as for a configuration that was never saved.
    w->CurrentFileName.clear();
    int calls = 0;
    // The first call returns "old plant.asi", which becomes the existing "old plant.WQ3"; the
    // second returns an empty name, which cancels. So calls ends at 2 and nothing is saved.
    w->ChooseSaveFile = [&](const QString& folder, const QString&) {
        return ++calls == 1 ? folder + QStringLiteral("/old plant.asi") : QString();
    };
    w->FileSaveAs();
    EXPECT_EQ(calls, 2) << "the changed name existed: the dialog comes back";
    EXPECT_FALSE(MainWindowTestAccess::SaveSucceeded(*w));
    answer_ = vistel::ui::mrNo;
}

// Nine files are opened for a list that holds eight. After plant0 to plant8 it reads 8, 7, 6 down
// to 1, and opening plant3 again makes it 3, 8, 7, 6, 5, 4, 2, 1.
TEST_F(FileCommandsTest, TheRecentFilesSurviveARestartNewestFirst)
{
    std::vector<std::string> files;
    for (int i = 0; i < 9; ++i)
        files.push_back(Write(root_ / ("plant" + std::to_string(i) + ".WQ3"), "p"));
    THauptFenster* w = Show();
    for (const std::string& f : files)
        ASSERT_TRUE(w->OpenConfigurationFile(QString::fromStdString(f), true));
    // Re-opening a listed file moves it to the top.
    ASSERT_TRUE(w->OpenConfigurationFile(QString::fromStdString(files[3]), true));
    QStringList expected = {QString::fromStdString(files[3])};
    for (int i = 8; i >= 1; --i)
        if (i != 3)
            expected << QString::fromStdString(files[i]);
    EXPECT_EQ(MainWindowTestAccess::RecentFiles(*w), expected) << "the first file was pushed out by the ninth";
    // The entries are numbered from 1 while the item names count from 0; the ampersand makes the
    // digit the menu's shortcut key.
    EXPECT_EQ(w->Item("File0")->text(), QStringLiteral("&1 ") + QString::fromStdString(files[3]));
    EXPECT_FALSE(w->Item("File7")->text().isEmpty());
    w->close();
    // Objects handed to deleteLater are deleted here, as no event loop is running that would do
    // it. The window shown next then has to take its list from what the first one stored.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DestroyApplicationForms();

    // A file gone meanwhile is dropped when chosen; the others stay in their order.
    fs::remove(files[8]);
    w = Show();
    // The deleted plant8 is still listed: a missing file is noticed only when it is chosen.
    EXPECT_EQ(MainWindowTestAccess::RecentFiles(*w), expected);
    // File1 is the second entry, which is plant8, the file just removed.
    QAction* second = w->Item("File1");
    ASSERT_TRUE(second->isVisible());
    messages_.clear();
    second->trigger();
    EXPECT_FALSE(w->ConfigLoaded);
    ASSERT_EQ(messages_.size(), 1u);
    expected.removeAt(1);
    EXPECT_EQ(MainWindowTestAccess::RecentFiles(*w), expected);
    // Seven entries are left, so File0 to File6 are shown and File7 is hidden.
    EXPECT_TRUE(w->Item("File6")->isVisible());
    EXPECT_FALSE(w->Item("File7")->isVisible());
}

// Both files hold the same kind of empty configuration and differ in title and in the byte at
// offset 3, 3 against 4, so that byte decides whether check errors prevent opening.
TEST_F(FileCommandsTest, AnErroneousFileOfANewerProgramIsNotOpened)
{
    const std::string newer = Write(root_ / "newer.WQ3", "newer", 4);
    const std::string same = Write(root_ / "same.WQ3", "same");
    THauptFenster* w = Show();
    // The empty configuration has check errors; only the newer program's file is refused.
    ASSERT_TRUE(w->OpenConfigurationFile(QString::fromStdString(same), true));
    EXPECT_TRUE(messages_.empty());
    EXPECT_FALSE(w->OpenConfigurationFile(QString::fromStdString(newer), true));
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text, w->Translator.Text(QStringLiteral("ERROR_026")));
    // Unlike an open that fails on a bad file, this refusal doesn't keep the configuration that
    // was open before: the name is cleared and the model emptied.
    EXPECT_FALSE(w->ConfigLoaded);
    EXPECT_TRUE(w->CurrentFileName.isEmpty());
    // The refused file isn't entered, while the one opened earlier stays listed.
    EXPECT_EQ(MainWindowTestAccess::RecentFiles(*w), QStringList({QString::fromStdString(same)}));
    EXPECT_EQ(w->Configuration->GetTitle(), "") << "the model is reset";
    // Without the check (diagnosis, tests) such a file opens.
    EXPECT_TRUE(w->OpenConfigurationFile(QString::fromStdString(newer), false));
}

// The same items are tested before and after loading, so each is seen to change from disabled to
// enabled.
TEST_F(FileCommandsTest, TheFileItemsFollowTheLoadedConfiguration)
{
    THauptFenster* w = Show();
    const char* items[] = {"FileSaveItem", "FileSaveAsItem", "FilePrintGraphicItem", "EditDeviceIndexItem",
                           "EditCheckItem"};
    for (const char* name : items)
        EXPECT_FALSE(w->Item(name)->isEnabled()) << name;
    EXPECT_TRUE(w->Item("FileNewItem")->isEnabled());
    ASSERT_TRUE(w->OpenConfigurationFile(QString::fromStdString(Write(root_ / "a.WQ3", "a")), false));
    for (const char* name : items)
        EXPECT_TRUE(w->Item(name)->isEnabled()) << name;
    EXPECT_TRUE(w->Item("EditMonitorItem")->isEnabled());
    for (const char* name : {"SaveButton", "SaveAsButton", "PrintButton", "MonitorButton", "CheckButton",
                             "DeviceIndexButton"})
        EXPECT_TRUE(w->Button(name)->isEnabled()) << name;
    // The caption is put together from the base caption, the configuration's title and the full
    // path, here with "a" as the title.
    EXPECT_EQ(w->windowTitle(),
              MainWindowTestAccess::BaseCaption(*w) + " - [a] - [" + QString::fromStdString(root_ / "a.WQ3") + "]");
}

// Both cases start from an open, changed file and differ only in how the dialog is closed.
TEST_F(FileCommandsTest, NewRunsTheBusInformationDialogOnAFreshConfiguration)
{
    const std::string file = Write(root_ / "open.WQ3", "open");
    const struct {
        const char* name;
        int answer;
        bool loaded;
    } cases[] = {{"cancelled", vistel::ui::mrCancel, false}, {"confirmed", vistel::ui::mrOk, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        THauptFenster* w = OpenChanged(file);
        answer_ = vistel::ui::mrNo;  // the changes are given up
        bool shown = false;
        QString titleShown;
        // Triggering the menu item doesn't return until the dialog is closed, so the timer must be
        // set beforehand. It fires after 300 ms inside the dialog's event loop, notes what is
        // shown and then closes the dialog with the case's answer.
        QTimer::singleShot(300, [&] {
            // If no dialog exists, shown stays false and the test fails at the check below instead
            // of using a null pointer.
            shown = BMDLG && BMDLG->isVisible();
            titleShown = QString::fromStdString(w->Configuration->GetTitle());
            if (BMDLG)
                BMDLG->SetModalResult(c.answer);
        });
        w->Item("FileNewItem")->trigger();
        EXPECT_TRUE(shown);
        EXPECT_TRUE(titleShown.isEmpty()) << "the dialog edits a new configuration";
        EXPECT_EQ(w->ConfigLoaded, c.loaded);
        // This holds for Cancel as well: the file that was open before doesn't come back, and
        // without a loaded configuration the save item is disabled.
        EXPECT_TRUE(w->CurrentFileName.isEmpty());
        EXPECT_FALSE(w->windowTitle().contains(QStringLiteral("open.WQ3")));
        EXPECT_FALSE(w->Configuration->CanUndo()) << "a new history";
        EXPECT_EQ(w->Item("FileSaveItem")->isEnabled(), c.loaded);
        DestroyApplicationForms();
    }
}

}  // namespace

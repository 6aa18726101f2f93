/*
 * Takes a configuration through new, open, save, save-as and print, and keeps the title, the
 * recent-file menu and the enabled commands in step with it. ConnectFileCommands ties the commands
 * to their handlers; opening then runs through OpenConfigurationFile to LoadConfigurationFromFile,
 * while a new configuration goes through LoadConfiguration. FileSave and FileSaveAs call each
 * other and tell by the sender who called, so the check runs once per save. Their outcome is left
 * in SaveSucceeded and CurrentFileName, which AskSaveChanges and the recent-file list read
 * afterwards. SetLoaded records whether there is a configuration to work on, and saving and
 * printing depend on that flag.
 */
#include "THauptFenster.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <filesystem>

#include "Cp1252.h"
#include "FileFilters.h"
#include "Folders.h"
#include "IniFile.h"
#include "OASiKonfiguration.h"
#include "TBMDLG.h"
#include "TCheckConfigDlg.h"
#include "TDatenDlg.h"
#include "TDeviceLibraryForm.h"
#include "TWorkingWindowForm.h"
#include "UpdateManager.h"

#include "MainWindowCommon.h"

using namespace mainwindow;
using vistel::settings::IniFile;

// ----------------------------------------------------------------------------------------
// Files

int THauptFenster::AskSaveChanges()
{
    // Nothing loaded or nothing changed counts as "No", so the caller goes on without a question.
    // The callers here stop on mrCancel alone.
    if (!ConfigLoaded || !Configuration || !Configuration->IsModified())
        return vistel::ui::mrNo;
    const int answer = Translator.MessageDialog(Translator.Text(QStringLiteral("TEXT_007")),
                                                vistel::ui::DialogType::Custom, vistel::ui::mbYesNoCancel);
    if (answer == vistel::ui::mrYes) {
        // FileSave returns nothing, so its outcome is read from SaveSucceeded. A check that was
        // not passed, a cancelled save dialog or a write error leaves it false, and "Yes" then
        // turns into mrCancel so that the unsaved changes are not thrown away.
        FileSave();
        return SaveSucceeded ? vistel::ui::mrYes : vistel::ui::mrCancel;
    }
    return answer == vistel::ui::mrNo ? vistel::ui::mrNo : vistel::ui::mrCancel;
}

// A cancelled save question returns false with nothing touched. After that point New and None have
// emptied the configuration even when the result is false, so a caller that must tell the two
// cases apart looks at ConfigLoaded, as FileNew does. None shows no dialog and serves to close
// what is open.
bool THauptFenster::LoadConfiguration(LoadSource source, const QString& fileName)
{
    if (!Configuration || AskSaveChanges() == vistel::ui::mrCancel)
        return false;
    // The model reads into the open configuration only when the whole file is good, so a
    // failed open leaves it, its windows, its file name and its undo history as they were.
    if (source == LoadSource::Open)
        return LoadConfigurationFromFile(fileName);

    CurrentOutputMode = 0;
    if (auto* library = qobject_cast<TDeviceLibraryForm*>(DeviceLibrary))
        library->ClearUserBlocks();
    CloseAllWorkingWindows();
    Configuration->NewConfiguration();
    bool loaded = false;
    if (source == LoadSource::New && BMDLG)
        loaded = BMDLG->Execute(Configuration.get(), true, false) == vistel::ui::mrOk;
    if (loaded) {
        // The history restarts with the confirmed state as its first step, so undo cannot lead
        // back into the previous configuration.
        Configuration->ClearUndo();
        Configuration->SaveUndoStep();
        RebuildWorkingWindows(true);
    }
    SetLoaded(loaded);
    return loaded;
}

// Asks no save question; both callers settle that first. The windows are closed after the read,
// not before it as in LoadConfiguration, because a failed read must leave them open.
bool THauptFenster::LoadConfigurationFromFile(const QString& fileName)
{
    const bool loaded = Configuration->ReadConfigurationFile(Path(fileName)) == OASiKonfiguration::kResultOk;
    if (loaded) {
        CurrentOutputMode = 0;
        if (auto* library = qobject_cast<TDeviceLibraryForm*>(DeviceLibrary))
            library->ClearUserBlocks();
        CloseAllWorkingWindows();
        CurrentFileName = fileName;
        Configuration->ClearUndo();
        Configuration->SaveUndoStep();
        RebuildWorkingWindows(true);
        SetLoaded(true);
    }
    return loaded;
}

bool THauptFenster::OpenConfigurationFile(const QString& name, bool check)
{
    if (name.isEmpty() || !Configuration)
        return false;
    // A name relative to the working folder (the command line) must still name the file at
    // the next start, when it comes from the recent-file list.
    const QString fileName = QFileInfo(name).absoluteFilePath();
    // Set before the save question, so the next file dialog starts in this folder even if the user
    // cancels or the file cannot be read.
    dialogFolder_ = QFileInfo(fileName).absolutePath();
    // Cancel in the save question is no failure of the file: nothing changes.
    if (AskSaveChanges() == vistel::ui::mrCancel)
        return false;
    if (!LoadConfigurationFromFile(fileName)) {
        QString text = Translator.Text(QStringLiteral("ERROR_015"));
        text.replace(QStringLiteral("%s"), fileName);
        Translator.MessageDialog(text, vistel::ui::DialogType::Error, vistel::ui::mbOK);
        RemoveRecentFile(fileName);
        return false;
    }
    bool loaded = true;
    // Both conditions below must hold to turn the file away. A failed check with a program stamp
    // comparing as 0 or less leaves the file open and the result true, with the messages kept in
    // the check dialog's list.
    if (check) {
        std::vector<std::string>& memo = CheckConfigDlg()->Lines();
        memo.clear();
        // A newer program may know blocks this one takes for errors: such a file is not
        // edited here, where saving it would lose what this program cannot show.
        if (Configuration->CheckConfiguration(&memo) == OASiKonfiguration::kResultCheckFailed &&
            Configuration->CompareProgramStamp() > 0) {
            Translator.MessageDialog(Translator.Text(QStringLiteral("ERROR_026")), vistel::ui::DialogType::Error,
                                     vistel::ui::mbOK);
            // The name is cleared before AddRecentFile runs further down: that returns on an empty
            // name, so the rejected file does not come back into the list it is being removed
            // from.
            CurrentFileName.clear();
            RemoveRecentFile(fileName);
            LoadConfiguration(LoadSource::None);
            loaded = false;
        }
    }
    UpdateTitle();
    AddRecentFile();
    Configuration->ClearUndo();
    Configuration->SaveUndoStep();
    return loaded;
}

void THauptFenster::FileNew()
{
    if (!Configuration)
        return;
    SetDiagnosisMode(false);
    // A cancelled save question keeps the open configuration and its name.
    if (LoadConfiguration(LoadSource::New) || !ConfigLoaded) {
        // Also reached when the dialog for a new configuration was cancelled: the old contents are
        // gone by then and ConfigLoaded is false, so the old file name must not stay in the title
        // or become the target of a save.
        CurrentFileName.clear();
        UpdateTitle();
    }
}

void THauptFenster::FileOpen()
{
    if (!Configuration || !ChooseOpenFile)
        return;
    const QString file = ChooseOpenFile ? ChooseOpenFile(dialogFolder_) : QString();
    if (file.isEmpty())
        return;
    SetDiagnosisMode(false);
    OpenConfigurationFile(file, true);
}

namespace {

// Compares the sender by address with the named menu item and tool button. A null sender matches
// nothing, even when a lookup gives null as well.
bool IsCommand(QObject* sender, THauptFenster* w, const char* item, const char* button)
{
    return sender && (sender == w->Item(QLatin1String(item)) || sender == w->Button(QLatin1String(button)));
}

}  // namespace

void THauptFenster::FileSave(QObject* sender)
{
    if (!Configuration || !ConfigLoaded)
        return;
    // A call from FileSaveAs passes FileSaveAsItem, and the check has already run there. A null
    // sender, as from AskSaveChanges, is checked like the menu item.
    if (!IsCommand(sender, this, "FileSaveAsItem", "SaveAsButton")) {
        EditCheckItemClick(sender ? sender : Item(QStringLiteral("FileSaveItem")));
        if (CheckResult != vistel::ui::mrYes) {
            SaveSucceeded = false;
            return;
        }
    }
    // Files are written as ".WQ3" only; any other name goes through save-as. Linux names
    // keep their case, so "x.wq3" counts as such a file too.
    if (CurrentFileName.isEmpty() ||
        QFileInfo(CurrentFileName).suffix().compare(QLatin1String("WQ3"), Qt::CaseInsensitive) != 0) {
        // The sender passed on tells FileSaveAs that the check is done. It comes back here with a
        // name ending in ".WQ3", so the two methods do not call each other endlessly.
        FileSaveAs(Item(QStringLiteral("FileSaveItem")));
        return;
    }
    const int result = Configuration->WriteConfigurationFile(Path(CurrentFileName));
    SaveSucceeded = result == OASiKonfiguration::kResultOk;
    if (!SaveSucceeded) {
        // The model leaves the message to its caller; a save that fails in silence looks done.
        Configuration->ReportResult(result);
        // Without a name the next save goes through save-as, and AddRecentFile below leaves the
        // list alone.
        CurrentFileName.clear();
    }
    UpdateTitle();
    AddRecentFile();
}

void THauptFenster::FileSaveAs(QObject* sender)
{
    if (!Configuration || !ConfigLoaded)
        return;
    if (!IsCommand(sender, this, "FileSaveItem", "SaveButton")) {
        EditCheckItemClick(sender ? sender : Item(QStringLiteral("FileSaveAsItem")));
        if (CheckResult != vistel::ui::mrYes) {
            SaveSucceeded = false;
            return;
        }
    }
    QString proposal;
    if (!CurrentFileName.isEmpty()) {
        const QFileInfo info(CurrentFileName);
        dialogFolder_ = info.absolutePath();
        proposal = info.completeBaseName() + QStringLiteral(".WQ3");
    }
    // Stays false until FileSave has written the file: a cancelled dialog returns from the loop
    // with it, and AskSaveChanges then treats the save as not done.
    SaveSucceeded = false;
    for (;;) {
        const QString chosen = ChooseSaveFile ? ChooseSaveFile(dialogFolder_, proposal) : QString();
        if (chosen.isEmpty())
            return;
        const QFileInfo info(chosen);
        // Just the last suffix is replaced: "plant.v2.txt" becomes "plant.v2.WQ3", "plant" becomes
        // "plant.WQ3", and "x.wq3" stays as chosen.
        const QString target = info.suffix().compare(QLatin1String("WQ3"), Qt::CaseInsensitive) == 0
                                   ? chosen
                                   : info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".WQ3");
        // The dialog asked about overwriting the name it showed; a changed name it has not
        // asked about goes back to it.
        if (target != chosen && QFileInfo::exists(target)) {
            // With "plant.txt" chosen and "plant.WQ3" present, the dialog opens again proposing
            // "plant.WQ3". Accepted there, target equals chosen and the loop ends.
            proposal = QFileInfo(target).fileName();
            dialogFolder_ = info.absolutePath();
            continue;
        }
        CurrentFileName = target;
        break;
    }
    FileSave(Item(QStringLiteral("FileSaveAsItem")));
}

void THauptFenster::FilePrint()
{
    if (!ConfigLoaded)
        return;
    // An active window whose widget does not implement IWorkingWindowTrees is passed over without
    // a message.
    if (QMdiSubWindow* active = MdiArea->activeSubWindow())
        if (auto* window = dynamic_cast<IWorkingWindowTrees*>(active->widget())) {
            active->widget()->setFocus();
            window->Print();
        }
}

// Both choosers return an empty string for a cancelled dialog, which FileOpen and FileSaveAs take
// as the sign to stop.
void THauptFenster::ConnectFileCommands()
{
    ChooseOpenFile = [this](const QString& folder) {
        QFileDialog dialog(this);
        dialog.setObjectName(QStringLiteral("OpenDialog"));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        const QStringList filters = vistel::ui::NameFilters(Translator.Text(QStringLiteral("TEXT_054")));
        dialog.setNameFilters(filters);
        if (filters.size() > 1)
            dialog.selectNameFilter(filters[1]);
        dialog.setDefaultSuffix(QStringLiteral("WQ3"));
        if (!folder.isEmpty())
            dialog.setDirectory(folder);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().first();
    };
    ChooseSaveFile = [this](const QString& folder, const QString& proposal) {
        QFileDialog dialog(this);
        dialog.setObjectName(QStringLiteral("SaveDialog"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilters(vistel::ui::NameFilters(Translator.Text(QStringLiteral("TEXT_050"))));
        dialog.setDefaultSuffix(QStringLiteral("WQ3"));
        if (!folder.isEmpty())
            dialog.setDirectory(folder);
        dialog.selectFile(proposal);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().first();
    };
    const struct {
        const char* item;
        const char* button;
        std::function<void(QObject*)> run;
    } commands[] = {
        {"FileNewItem", "NewButton", [this](QObject*) { FileNew(); }},
        {"FileOpenItem", "OpenButton", [this](QObject*) { FileOpen(); }},
        {"FileSaveItem", "SaveButton", [this](QObject* s) { FileSave(s); }},
        {"FileSaveAsItem", "SaveAsButton", [this](QObject* s) { FileSaveAs(s); }},
        {"FilePrintGraphicItem", "PrintButton", [this](QObject*) { FilePrint(); }},
    };
    // Each connection copies run, because the table is gone when this method returns. The item or
    // button hands itself over as the sender that FileSave and FileSaveAs examine.
    for (const auto& c : commands) {
        if (QAction* item = Item(QLatin1String(c.item)))
            connect(item, &QAction::triggered, this, [run = c.run, item] { run(item); });
        if (QToolButton* button = Button(QLatin1String(c.button)))
            connect(button, &QToolButton::clicked, this, [run = c.run, button] { run(button); });
    }
    Item(QStringLiteral("FileNewItem"))->setEnabled(true);
    Button(QStringLiteral("NewButton"))->setEnabled(true);
}

void THauptFenster::LastFileItemClick(QAction* item)
{
    // The path is copied out first: opening changes the recent list, and UpdateRecentFileMenu then
    // rewrites the data of these same items.
    const QString file = item->data().toString();
    if (file.isEmpty())
        return;
    SetDiagnosisMode(false);
    OpenConfigurationFile(file, true);
}

void THauptFenster::AddRecentFile()
{
    if (CurrentFileName.isEmpty())
        return;
    // An older entry for the same file is taken out, so opening it again moves it to the front
    // instead of listing it twice.
    for (int i = 0; i < RecentFiles.size(); ++i)
        if (SameFile(RecentFiles[i], CurrentFileName)) {
            RecentFiles.removeAt(i);
            break;
        }
    // Room is made before the insertion, hence ">=": a full list loses its last entry and ends at
    // kMaxRecentFiles again.
    while (RecentFiles.size() >= kMaxRecentFiles)
        RecentFiles.removeLast();
    RecentFiles.prepend(CurrentFileName);
    UpdateRecentFileMenu();
}

void THauptFenster::RemoveRecentFile(const QString& fileName)
{
    for (int i = 0; i < RecentFiles.size(); ++i)
        if (SameFile(RecentFiles[i], fileName)) {
            RecentFiles.removeAt(i);
            UpdateRecentFileMenu();
            return;
        }
}

void THauptFenster::UpdateRecentFileMenu()
{
    // The menu items are a fixed set that takes over the list in order; surplus ones are hidden
    // and lose their path. "/data/R&D.WQ3" in first place is shown as "&1 /data/R&&D.WQ3", which
    // makes 1 the hotkey and keeps the "&" visible, while the data holds the plain path for
    // LastFileItemClick.
    for (int i = 0; i < static_cast<int>(fileItems_.size()); ++i) {
        QAction* item = fileItems_[i];
        if (i < RecentFiles.size()) {
            QString shown = RecentFiles[i];
            shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
            item->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(shown));
            item->setData(RecentFiles[i]);
            item->setVisible(true);
        } else {
            item->setVisible(false);
            item->setData(QVariant());
        }
    }
    fileSeparator_->setVisible(!RecentFiles.isEmpty());
}

void THauptFenster::UpdateTitle()
{
    QString caption = BaseCaption;
    if (Configuration)
        caption += QStringLiteral(" - [") + vistel::ui::FromCp1252(Configuration->GetTitle()) + QLatin1Char(']');
    caption += QStringLiteral(" - [") + CurrentFileName + QLatin1Char(']');
    setWindowTitle(caption);
}

// Save and save-as need a loaded configuration and no ticked diagnosis; print, monitor, device
// index and check follow the loaded flag alone.
void THauptFenster::SetLoaded(bool loaded)
{
    ConfigLoaded = loaded;
    const bool on = IsDiagnoseTicked();
    for (const char* name : {"FileSaveItem", "FileSaveAsItem"})
        Item(QLatin1String(name))->setEnabled(loaded && !on);
    for (const char* name : {"SaveButton", "SaveAsButton"})
        Button(QLatin1String(name))->setEnabled(loaded && !on);
    for (const char* name : {"FilePrintGraphicItem", "EditMonitorItem", "EditDeviceIndexItem", "EditCheckItem"})
        if (QAction* item = Item(QLatin1String(name)))
            item->setEnabled(loaded);
    for (const char* name : {"PrintButton", "MonitorButton", "DeviceIndexButton", "CheckButton"})
        if (QToolButton* button = Button(QLatin1String(name)))
            button->setEnabled(loaded);
}

void THauptFenster::LoadDeviceBitmaps()
{
    const std::string bitmaps = vistel::folders::FindIgnoringCase(Path(::ProgramFolder), "BITMAPS");
    // Gives a null image when the folder or file is missing or cannot be read; the places below
    // each choose their own substitute.
    auto load = [&](const QString& name) {
        QImage image;
        if (!bitmaps.empty()) {
            const std::string file = vistel::folders::FindIgnoringCase(bitmaps, Utf8(name));
            if (!file.empty())
                image.load(FromPath(file));
        }
        return image;
    };
    const QImage background = load(QStringLiteral("BackGround.BMP"));
    if (!background.isNull()) {
        BackGroundImage->setPixmap(QPixmap::fromImage(background));
        BackGroundImage->setGeometry(MdiArea->rect());
        BackGroundImage->show();
        BackGroundImage->lower();
    }
    QImage unknown = load(QStringLiteral("UNBEKANNT.bmp"));
    if (unknown.isNull()) {
        unknown = QImage(ImageListe.Width(), ImageListe.Height(), QImage::Format_RGB32);
        unknown.fill(Qt::white);
    }
    ImageListe.Clear();
    DisableImageList.Clear();
    // Without DatenDlg the loop still runs once, for symbol 0.
    const int last = DatenDlg ? DatenDlg->GetMaxIconIndex() : 0;
    for (int i = 0; i <= last; ++i) {
        QImage current = load(QString::asprintf("ICON_%04d.bmp", i));
        if (current.isNull())
            current = unknown;
        ImageListe.Add(current);
        // A missing variant repeats the last image loaded, so symbol i keeps 3i to 3i + 2.
        for (const char* suffix : {"D", "G", "R"}) {
            const QImage variant = load(QString::asprintf("ICON_%04d%s.bmp", i, suffix));
            if (!variant.isNull())
                current = variant;
            // For i = 2 the D, G and R images land at 6, 7 and 8. If just the G file is missing, 7
            // repeats the D image; if all three are, they repeat the plain icon.
            DisableImageList.Add(current);
        }
    }
    // Follows the icons, so its index is last + 1: with last = 12 it is image 13.
    const QImage andSymbol = load(QStringLiteral("AND.bmp"));
    ImageListe.Add(andSymbol.isNull() ? unknown : andSymbol);
    // The diagnosis states by border class; state image 0 is none. A missing symbol is blank.
    StateImageList.Clear();
    for (int stateClass = 0; stateClass < kStateClasses; ++stateClass) {
        QImage state = load(QString::asprintf("STATE_%d.bmp", stateClass));
        if (state.isNull()) {
            state = QImage(StateImageList.Width(), StateImageList.Height(), QImage::Format_RGB32);
            state.fill(Qt::white);
        }
        StateImageList.Add(state);
    }
}

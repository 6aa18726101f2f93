#include "THauptFenster.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QScrollArea>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <dlfcn.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <map>

#include "Asitools.h"
#include "ConfigurationPrintHooks.h"
#include "DialogRegistry.h"
#include "Database.h"
#include "Folders.h"
#include "Form.h"
#include "IniFile.h"
#include "LanguageDatabase.h"
#include "MonitorStatus.h"
#include "OASiKonfiguration.h"
#include "Opener.h"
#include "Registry.h"
#include "TDatenDlg.h"
#include "TOutputConfigDlg.h"
#include "TPASSDLG.h"
#include "TProgressDlg.h"
#include "UpdateManager.h"
#include "MainWindowServices.h"
#include "TDeviceAktorDiagDlg.h"
#include "TSTARTDLG.h"
#include "TDeviceLibraryForm.h"
#include "TWorkingWindowForm.h"

#include "MainWindowCommon.h"

using namespace mainwindow;

QString CommonDataFolder;
QString UserDataFolder;
QString ProgramFolder;
THauptFenster* HauptFenster = nullptr;
TDatenDlg* DatenDlg = nullptr;


namespace {

using vistel::settings::IniFile;

// Linux cannot set a file's creation time. The settings file carries the program file's
// time of its last renewal instead, so a newer program is still noticed once.
constexpr char kStampSection[] = "Internal";
constexpr char kStampKey[] = "ProgramTime";


std::optional<std::int64_t> ParseStamp(const std::string& text)
{
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// Copies the master settings file for a new user, and sets the language of a new or
// renewed file from the registry. The rest of a renewed file stays as the user left it.
void PrepareSettingsFile(const std::string& userFile, const std::string& masterFile, const std::string& programFile)
{
    namespace fs = std::filesystem;
    const auto programTime = vistel::folders::FileTime(programFile);
    bool renewed = false;
    std::error_code ec;
    if (!fs::exists(userFile, ec)) {
        // A missing master copy leaves the defaults, as a failed copy always did.
        fs::copy_file(masterFile, userFile, ec);
        renewed = true;
    } else {
        const IniFile current(userFile);
        std::optional<std::int64_t> settingsTime = ParseStamp(current.ReadString(kStampSection, kStampKey, {}));
        if (!settingsTime)
            settingsTime = vistel::folders::FileTime(userFile);
        renewed = programTime && settingsTime && *programTime > *settingsTime;
    }
    if (!renewed)
        return;
    std::string language = "LanguageItem_DE";
    if (auto key = vistel::registry::Key::OpenReadOnly(vistel::registry::Hive::LocalMachine, kVendorKey))
        if (auto langId = key->ReadString("LangId"))
            language = "LanguageItem_" + *langId;
    IniFile ini(userFile);
    ini.WriteString("Options", "Language", language);
    if (programTime)
        ini.WriteString(kStampSection, kStampKey, std::to_string(*programTime));
    ini.UpdateFile();
}

}  // namespace

// ----------------------------------------------------------------------------------------
// Construction

THauptFenster::THauptFenster(QWidget* owner, StartOptions options)
    : QMainWindow(owner),
      options_(std::move(options)),
      ADOConnection(PrepareStart()),
      Translator(*ADOConnection)
{
    HauptFenster = this;
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("HauptFenster"));
    setWindowTitle(QStringLiteral("trans"));
    CreateComponents();
    FormCreate();

    // Selection, clipboard, lists and defaults hold their initial values from their
    // declarations on. The model brings its monitor link.
    Configuration = std::make_unique<OASiKonfiguration>(this);
    Configuration->Tools().SetHost(this);
    Updates = std::make_unique<UpdateManager>(Configuration.get());
    ConnectServices();

    Translator.OnLanguageItemClick = [this](QAction* item) { LanguageItem_AnyClick(item); };
    Translator.ShowApplicationHint = [this](const QString& hint) { ShowHint(hint); };
    Translator.SetLanguageFolders = [this](const QString& code) {
        SetHelpFolder(code);
        SetManualFolder(code);
    };
    Translator.TranslateAll = [this] { TranslateAll(); };
    Translator.CatalogueState = [this] {
        return Translate::CatalogueOptions{MutingEnabled, Configuration && Configuration->IsEnhancedRange()};
    };
    Translator.LoadTables(Configuration.get(), languageMenu_);
    SetHelpFolder(QStringLiteral("DE"));
    SetManualFolder(QStringLiteral("DE"));
    SetUserIconFolder();

    // One help destination list per language item.
    HelpDestinations.assign(std::min<int>(kMaxLanguageItems, languageMenu_->actions().size()), QStringList());
    HelpFiles.clear();

    ReadRegistry();
    ListComPorts();
    FindPdfReader();
    ReadSettings();
    // Printing makes its printer when it prints.
}

THauptFenster::~THauptFenster()
{
    // The working windows tell their workbench when they go: they go while it is still whole.
    for (TWorkingWindowForm* form : WorkingWindowForms())
        delete form;
    // A window destroyed without its close handler (the program's end by other means).
    DisconnectServices();
    Updates.reset();
    Configuration.reset();
    if (PluginLibrary != nullptr)
        ::dlclose(PluginLibrary);
    if (HauptFenster == this)
        HauptFenster = nullptr;
}

std::unique_ptr<vistel::db::Database> THauptFenster::PrepareStart()
{
    using namespace vistel::folders;
    const std::string program = options_.programFile.isEmpty() ? ExecutablePath() : Path(options_.programFile);
    if (options_.programFile.isEmpty())
        options_.programFile = FromPath(program);
    const std::string common = CommonDataBase(program);
    const std::string user = UserDataBase();
    if (common.empty() || user.empty())
        EndStart(QStringLiteral("Could not open data source file"), QLatin1String(kLanguageDatabaseFile));
    CommonDataFolder = FromPath(common + kVendorSubfolder);
    UserDataFolder = FromPath(user + kVendorSubfolder);
    ::ProgramFolder = FromPath(vistel::folders::ProgramFolder(program));
    if (!CreateFolders(Path(UserDataFolder)))
        EndStart(QStringLiteral("Could not create directory"), UserDataFolder);
    // The registry is written when the control is registered: run-time state, not common data.
    vistel::registry::SetRegistryFolder(StateFolder(program));
    PrepareSettingsFile(Path(UserDataFolder + QLatin1String(kSettingsFile)),
                        Path(CommonDataFolder + QLatin1String(kSettingsFile)), program);
    return OpenLanguageDatabase(CommonDataFolder);
}

QString THauptFenster::SettingsFileName() const { return UserDataFolder + QLatin1String(kSettingsFile); }

QAction* THauptFenster::AddItem(QMenu* menu, const char* name, const QString& caption, const QString& hint,
                                const QKeySequence& shortcut)
{
    QAction* item = menu->addAction(caption);
    item->setObjectName(QLatin1String(name));
    item->setStatusTip(hint);
    if (!shortcut.isEmpty())
        item->setShortcut(shortcut);
    // Every item starts disabled; each command enables its items when its state allows it.
    item->setEnabled(false);
    return item;
}

QToolButton* THauptFenster::AddButton(const char* name, const QString& hint, const QIcon& icon)
{
    auto* button = new QToolButton(SpeedBar);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(hint);
    button->setStatusTip(hint);
    button->setIcon(icon);
    button->setAutoRaise(true);
    button->setEnabled(false);
    SpeedBar->addWidget(button);
    return button;
}

QAction* THauptFenster::Item(const QString& name) const
{
    if (auto* a = findChild<QAction*>(name))
        return a;
    // Submenus are found by their menu's name.
    if (auto* menu = findChild<QMenu*>(name))
        return menu->menuAction();
    return nullptr;
}

QToolButton* THauptFenster::Button(const QString& name) const { return findChild<QToolButton*>(name); }

asi::CASITools* THauptFenster::Tools() const { return Configuration ? &Configuration->Tools() : nullptr; }

void THauptFenster::FormCreate()
{
    // Hints reach panel 0 through the status-tip events (event()).
    TV_AUSWAHL->expandAll();
    TV_OSSD1->expandAll();
    TV_OSSD2->expandAll();
    QMenu* file = findChild<QMenu*>(QStringLiteral("FileMenu"));
    // The recent files go between the hidden separator and the one before "Beenden".
    QAction* exitSeparator = findChild<QAction*>(QStringLiteral("FileExitSeparator"));
    for (int i = 0; i < kMaxRecentFiles; ++i) {
        auto* item = new QAction(file);
        item->setObjectName(QStringLiteral("File%1").arg(i));
        item->setVisible(false);
        file->insertAction(exitSeparator, item);
        connect(item, &QAction::triggered, this, [this, item] { LastFileItemClick(item); });
        fileItems_.push_back(item);
    }
    // The empty dock site takes no room; hidden, it takes the splitter's handle with it until
    // a window docks there.
    Splitter1->setSizes({0, width()});
    Panel1->hide();
}


// ----------------------------------------------------------------------------------------
// Showing, start timer, messages

void THauptFenster::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void THauptFenster::FormShow()
{
    LoadDeviceBitmaps();
    if (DatenDlg) {
        const QString bitmaps = FromPath(vistel::folders::FindIgnoringCase(Path(::ProgramFolder), "BITMAPS"));
        DatenDlg->SetImageLists(&ImageListe, &DisableImageList, &StateImageList, &KonfigImageList,
                                bitmaps.isEmpty() ? QString() : bitmaps + QLatin1Char('/'));
        DatenDlg->BuildImageLists();
    }
    // The device library docks into the left panel; the user-symbol chooser comes with its
    // own window. The tool buttons show no captions here at all.
    if (!DeviceLibrary) {
        auto* library = new TDeviceLibraryForm(Panel1, Configuration.get(), *this);
        Panel1->layout()->addWidget(library);
        DeviceLibrary = library;
        Panel1->show();
        Splitter1->setSizes({240, std::max(0, width() - 240)});
        library->show();
    }
    for (QAction* item : languageMenu_->actions())
        if (item->isChecked()) {
            LanguageItem_AnyClick(item);
            break;
        }
    BaseCaption = Translator.Text(QStringLiteral("HauptFenster"));
    QCoreApplication::postEvent(this, new QEvent(WM_WINDOWS_CHANGED));
    StartTimer->start();
}

void THauptFenster::StartTimerTimer()
{
    StartTimer->stop();
    const QString file = options_.arguments.isEmpty() ? QString() : options_.arguments.first();
    if (!file.isEmpty()) {
        SetDiagnosisMode(false);
        OpenConfigurationFile(file, true);
        return;
    }
    QAction* assistant = Item(QStringLiteral("ExtrasStartAssistentItem"));
    if (!assistant || !assistant->isChecked() || !StartAssistant || !Configuration)
        return;
    // The assistant shows what the answer rules out; a box about a silent monitor would
    // only stand in its way.
    const int status = Configuration->QueryStatus(0, false, true);
    bool showAtStart = assistant->isChecked();
    int option = -1;
    if (StartAssistant(status, showAtStart, option) != vistel::ui::mrOk)
        return;
    assistant->setChecked(showAtStart);
    switch (option) {
        case kStartDiagnosis: DiagnoseItemClick(); break;
        case kStartNewConfiguration: FileNew(); break;
        case kStartOpenFile: FileOpen(); break;
        case kStartReadMonitor: ReadItemClick(); break;
        default: break;
    }
}

bool THauptFenster::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == MdiArea && e->type() == QEvent::Resize && BackGroundImage->isVisible())
        BackGroundImage->setGeometry(MdiArea->rect());
    return QMainWindow::eventFilter(watched, e);
}

bool THauptFenster::event(QEvent* e)
{
    switch (static_cast<int>(e->type())) {
        case QEvent::StatusTip:
            ShowHint(static_cast<QStatusTipEvent*>(e)->tip());
            return true;
        case WM_REFRESH_VIEWS:
            RefreshViews();
            return true;
        case WM_WINDOWS_CHANGED: {
            const bool any = !MdiArea->subWindowList().isEmpty();
            for (const char* name : {"CascadeButton", "TileHorizontalButton", "TileVerticalButton", "ZoomInButton",
                                     "ZoomOutButton"})
                if (QToolButton* b = Button(QLatin1String(name)))
                    b->setEnabled(any);
            MonitorMenuClick(Item(QStringLiteral("DiagnoseItem")));
            UpdateEditCommands();
            FillWindowMenu();
            return true;
        }
        default:
            return QMainWindow::event(e);
    }
}

QPrinter& THauptFenster::Printer()
{
    if (!printer_)
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

void THauptFenster::FilePrintSetup()
{
    if (SetUpPrinter)
        SetUpPrinter(Printer(), this);
}

void THauptFenster::FillWindowMenu()
{
    for (QAction* a : WindowMenu->actions())
        if (a->property("windowListEntry").toBool()) {
            // Choosing an entry refills the list while that entry is still signalling.
            WindowMenu->removeAction(a);
            a->deleteLater();
        }
    const QList<QMdiSubWindow*> windows = MdiArea->subWindowList();
    if (windows.isEmpty())
        return;
    // While another top-level window has the focus no child is "active": the one on top is.
    QMdiSubWindow* active = MdiArea->activeSubWindow();
    if (!active)
        for (QMdiSubWindow* frame : MdiArea->subWindowList(QMdiArea::StackingOrder))
            if (frame->isVisible() && !frame->isMinimized())
                active = frame;
    QAction* separator = WindowMenu->addSeparator();
    separator->setProperty("windowListEntry", true);
    int n = 0;
    for (QMdiSubWindow* w : windows) {
        QAction* a = WindowMenu->addAction(QStringLiteral("&%1 %2").arg(++n).arg(w->windowTitle()));
        a->setProperty("windowListEntry", true);
        a->setCheckable(true);
        a->setChecked(w == active);
        connect(a, &QAction::triggered, this, [this, frame = QPointer<QMdiSubWindow>(w)] {
            if (frame)
                MdiArea->setActiveSubWindow(frame);
        });
    }
}

// ----------------------------------------------------------------------------------------
// Closing

void THauptFenster::closeEvent(QCloseEvent* event)
{
    // Without a model there is nothing to close down: before it exists and after it is gone.
    if (!Configuration || closing_ || !FormClose()) {
        event->ignore();
        return;
    }
    event->accept();
}

bool THauptFenster::FormClose()
{
    closing_ = true;
    const int answer = AskSaveChanges();
    closing_ = false;
    if (answer == 2)
        return false;
    SetDiagnosisMode(false);
    // The remembered password does not outlive the program.
    if (PASSDLG)
        PASSDLG->ValidTimer();
    // The library's user blocks go with the library window; the working windows last first.
    if (auto* library = qobject_cast<TDeviceLibraryForm*>(DeviceLibrary))
        library->ClearUserBlocks();
    const QList<QMdiSubWindow*> windows = MdiArea->subWindowList(QMdiArea::CreationOrder);
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        delete *it;
    WorkingWindows.clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    WriteSettings();
    RecentFiles.clear();

    DisconnectServices();
    Configuration.reset();
    HelpDestinations.clear();
    HelpFiles.clear();
    Updates.reset();
    ADOConnection.reset();
    if (PluginLibrary != nullptr) {
        ::dlclose(PluginLibrary);
        PluginLibrary = nullptr;
    }
    return true;
}


// ----------------------------------------------------------------------------------------
// Host interfaces

bool THauptFenster::IsDiagnoseTicked() const
{
    const QAction* item = Item(QStringLiteral("DiagnoseItem"));
    return item && item->isChecked();
}

void THauptFenster::EnableUndoCommands(bool canUndo, bool canRedo)
{
    if (QAction* item = Item(QStringLiteral("EditUndoItem")))
        item->setEnabled(canUndo);
    if (QAction* item = Item(QStringLiteral("EditRedoItem")))
        item->setEnabled(canRedo);
    if (QToolButton* button = Button(QStringLiteral("UndoButton")))
        button->setEnabled(canUndo);
    if (QToolButton* button = Button(QStringLiteral("RedoButton")))
        button->setEnabled(canRedo);
}

const UserIcon* THauptFenster::LookUpUserIcon(int symbol) { return UserSymbolChooser(this)->LookUpUserIcon(symbol); }

int THauptFenster::ShowMessage(std::string_view key, MessageType type, unsigned buttons, std::string_view detail)
{
    // A message without a key is its detail alone (a monitor error line of no known class).
    const QString keyText = key.empty() ? QString() : Translator.Text(QString::fromUtf8(key.data(), int(key.size())));
    const QString text = keyText + QString::fromUtf8(detail.data(), int(detail.size()));
    vistel::ui::DialogType dialogType = vistel::ui::DialogType::Custom;
    switch (type) {
        case MessageType::Warning: dialogType = vistel::ui::DialogType::Warning; break;
        case MessageType::Error: dialogType = vistel::ui::DialogType::Error; break;
        case MessageType::Information: dialogType = vistel::ui::DialogType::Information; break;
        case MessageType::Confirmation: dialogType = vistel::ui::DialogType::Confirmation; break;
        case MessageType::Custom: break;
    }
    // Both button sets use the same bits.
    return Translator.MessageDialog(text, dialogType, buttons);
}

void THauptFenster::RunProgress(asi::MonitorStatus& status, bool adapterLink)
{
    // Before the progress window exists, after it has gone, and for a status it does not
    // watch (it would never see done) the model waits without one.
    if (!ProgressDlg || &ProgressDlg->Status() != &status) {
        IModelHost::RunProgress(status, adapterLink);
        return;
    }
    CentreDialog(ProgressDlg);
    ProgressDlg->Execute(adapterLink);
}

void THauptFenster::ForgetPassword()
{
    if (PASSDLG)
        PASSDLG->ValidTimer();
}

void THauptFenster::RememberPassword(std::string_view password)
{
    if (PASSDLG)
        PASSDLG->Remember(QString::fromLatin1(password.data(), int(password.size())));
}

bool THauptFenster::IsDiagnosisDisplayRunning() const { return DiagnoseAnzeige && DiagnoseAnzeige->isActive(); }

void THauptFenster::SetStatusText(int panel, const std::string& text)
{
    if (panel < 0 || panel > 2)
        return;
    const QString t = QString::fromLatin1(text.data(), int(text.size()));
    QMetaObject::invokeMethod(this, [this, panel, t] { StatusPanels[panel]->setText(t); }, Qt::QueuedConnection);
}

void THauptFenster::Beep()
{
    QMetaObject::invokeMethod(qApp, [] { QApplication::beep(); }, Qt::QueuedConnection);
}

// ----------------------------------------------------------------------------------------
// Forms of the program

namespace {

// The registry of the global dialogs; they outlive the main window, whose close may come
// before the program's end.
std::unique_ptr<DialogRegistry> ApplicationDialogs;

}  // namespace

void CreateApplicationForms(THauptFenster::StartOptions options)
{
    auto* window = new THauptFenster(nullptr, std::move(options));
    ApplicationDialogs = std::make_unique<DialogRegistry>(*window);
    window->StartAssistant = [window](int status, bool& showAtStart, int& option) {
        return ExecuteStartDlg(window, status, window->ManualFolder, window->VersionInfoFile,
                               [window](const QString& file) { window->OpenDocument(file); }, showAtStart, option);
    };
    window->DiagnosisTypeOf = [](const DeviceRecord& record) { return TDeviceAktorDiagDlg::GetDiagnosisType(record); };
}

void DestroyApplicationForms()
{
    delete HauptFenster;
    ApplicationDialogs.reset();
}

#pragma once
// The main window: an MDI parent that owns the configuration model for the whole run, holds
// the language service, reads the settings when it is made and writes them when it closes.
#include <QEvent>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "AsiToolsHost.h"
#include "ImageList.h"
#include "Language.h"
#include "MainWindowTrees.h"
#include "ModelHost.h"
#include "SerialPorts.h"
#include "Workbench.h"

class OASiKonfiguration;
class UpdateManager;
class MainWindowCheckHost;
class TWorkingWindowForm;
class TDatenDlg;
class TDeviceDlg;
class QAction;
class QActionGroup;
class QFileDialog;
class QLabel;
class QMdiArea;
class QMenu;
class QPrinter;
class QScrollArea;
class QSplitter;
class QStatusBar;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace asi {
class CASITools;
}
namespace vistel::db {
class Database;
}
namespace vistel::settings {
class IniFile;
}

// The folders of the run, set once by the main window before anything else reads them.
extern QString CommonDataFolder;
extern QString UserDataFolder;
extern QString ProgramFolder;

class THauptFenster : public QMainWindow, public IWorkbench, public IModelHost, public asi::IAsiToolsHost {
    Q_OBJECT
public:
    // What the program is started with; tests give their own.
    struct StartOptions {
        QString programFile;             // empty: the running executable
        QStringList arguments;           // the command line after the program name
        vistel::serialports::ScanRoots scanRoots;  // where serial ports are looked for
    };

    // Posted by the working windows; handled after the poster has returned.
    static constexpr QEvent::Type WM_REFRESH_VIEWS = static_cast<QEvent::Type>(QEvent::User + 1);
    static constexpr QEvent::Type WM_WINDOWS_CHANGED = static_cast<QEvent::Type>(QEvent::User + 2);

    explicit THauptFenster(QWidget* owner = nullptr, StartOptions options = {});
    ~THauptFenster() override;

private:
    StartOptions options_;  // first: the start reads it before the other members exist

    // --- Components ------------------------------------------------------------------------
    QStatusBar* StatusLine = nullptr;
    std::array<QLabel*, 3> StatusPanels{};
    ImageList ImageListe{24, 24};
    ImageList DisableImageList{24, 24};
    ImageList KonfigImageList{48, 24};
    ImageList StateImageList{24, 24};
    ImageList UserImageListe{24, 24};
    ImageList ShortCutImageList{16, 16};
    QTreeWidget* TV_AUSWAHL = nullptr;
    QScrollArea* ConfigScrollBox = nullptr;
    QTreeWidget* TV_NONE = nullptr;
    QTreeWidget* TV_OSSD1 = nullptr;
    QTreeWidget* TV_OSSD2 = nullptr;
    QWidget* Panel1 = nullptr;
    QSplitter* Splitter1 = nullptr;
    QLabel* BackGroundImage = nullptr;
    QMdiArea* MdiArea = nullptr;
    QTimer* StartTimer = nullptr;
    QTimer* DiagnoseAnzeige = nullptr;
    QToolBar* SpeedBar = nullptr;
    QMenu* TV_Popup = nullptr;
    QMenu* WindowMenu = nullptr;

    // --- Fields ---------------------------------------------------------------------------
    QWidget* DeviceLibrary = nullptr;  // the device library window once it exists
    int PdfReaderState = 0;             // 0 none, 1 known, 2 connected
    QString PdfReader;                  // program that shows documents
    int LibraryFloatLeft = 50;
    int LibraryFloatTop = 50;
    int CheckResult = 6;
    bool DiagnosisRestart = true;
    std::unique_ptr<vistel::db::Database> ADOConnection;  // opened before the service below

public:
    // Read and set as well by the print and display-settings commands, the dialog registry and
    // the check host.
    Translate Translator;
    std::unique_ptr<OASiKonfiguration> Configuration;
    QString CurrentFileName;
    QString ProtocolIdent;
    bool ConfigLoaded = false;
    std::uint32_t ViewFlags = 31;
    int TreeLevel = 0xFFFF;
    int RasterHor = 100;
    int RasterVer = 50;
    int PrinterScaleMode = 4;

private:
    int CurrentOutputMode = 0;
    QString BaseCaption;
    QString PdfFile;
    QString PdfDestination;
    QStringList RecentFiles;  // newest first, at most kMaxRecentFiles
    std::vector<QStringList> HelpDestinations;  // "number=destination/filekey" per language item
    QStringList HelpFiles;                      // "filekey=document"
    QTreeWidgetItem* PopupNode = nullptr;
    QTreeWidgetItem* SelectedNode = nullptr;
    QPointer<QTreeWidget> SelectedTree;  // a tree may go while it is remembered
    QTreeWidgetItem* ClipboardNode = nullptr;
    QPointer<QTreeWidget> ClipboardTree;
    QAction* LastMonitorItem = nullptr;
    bool SaveSucceeded = false;
    bool MutingEnabled = false;
    int DiagnosisTakeImage = 0;
    int ArrangeMode = 0;
    int PdfCommandState = 0;
    void* PluginLibrary = nullptr;
    QString HelpFolder;
    QString ManualFolder;
    QString UserIconFolder;
    QString VersionInfoFile;
    std::unique_ptr<UpdateManager> Updates;
    int NoConfigCheck = 0;
    int ReadOnlyMode = 0;
    bool PopupFromDiagram = false;
    int DiagIndexOffset = 0;
    QList<QWidget*> WorkingWindows;
    QString OemId;

    // The start assistant's hook reads the folders of the documents it offers.
    friend void CreateApplicationForms(StartOptions options);
    friend struct MainWindowTestAccess;

public:
    static constexpr int kMaxRecentFiles = 8;
    // Entries of StateImageList: the border classes of the diagnosis states.
    static constexpr int kStateClasses = 5;
    static constexpr int kMaxLanguageItems = 16;

    // --- Operations -----------------------------------------------------------------------
    // The menu item of a component name; none when the window has no such item.
    QAction* Item(const QString& name) const;
    QToolButton* Button(const QString& name) const;
    // The tool-bar glyph of a command (a tool button's name, or "StopButton"), with its
    // disabled look; an empty icon for a name without one.
    static QIcon ToolGlyph(const QString& command);
    QMenu* LanguageMenu() const { return languageMenu_; }
    QMenu* ComPortMenu() const { return comPortMenu_; }
    asi::CASITools* Tools() const;
    const vistel::db::Database* Database() const { return ADOConnection.get(); }
    QString SettingsFileName() const;
    const QStringList& Arguments() const { return options_.arguments; }

    void ShowHint(const QString& hint);
    void ExtrasStartAssistentItemClick();
    void SetUserIconFolder();
    void SetHelpFolder(const QString& code);
    void SetManualFolder(const QString& code);
    static QString GetTreeNodePathKey(const QTreeWidgetItem* node);
    void LanguageItem_AnyClick(QAction* item);
    void TranslateForm(QObject* component) override;
    void TranslateAll();
    void ComPortItem_COMxClick(QAction* item);
    // Port number of a port item: the digits after "COM" in its name, hotkey marks ignored.
    static int PortNumberOf(const QString& portName);
    void StartTimerTimer();

    // Loading and saving as far as start and close need them.
    bool OpenConfigurationFile(const QString& fileName, bool check);
    bool LoadConfigurationFromFile(const QString& fileName);
    int AskSaveChanges();
    void FileOpen();
    // `sender` is the item or button that asked (none: the save or the save-as item); each
    // runs the configuration check unless the other one called it.
    void FileSave(QObject* sender = nullptr);
    void FileSaveAs(QObject* sender = nullptr);
    void LastFileItemClick(QAction* item);
    void AddRecentFile();
    void RemoveRecentFile(const QString& fileName);
    void UpdateRecentFileMenu();
    void UpdateTitle();
    void LoadDeviceBitmaps();
    void LoadHelpIndex();

    // --- File, edit and help commands -------------------------------------------------------
    // Where a configuration comes from. Reading the monitor and the diagnosis image come
    // through the Monitor menu, which takes them over only once they arrived whole.
    enum class LoadSource { New, Open, None };
    // Asks to save changes first (cancel: false, nothing changed). An opened file replaces the
    // open configuration only when it was read whole.
    bool LoadConfiguration(LoadSource source, const QString& fileName = {});
    void FileNew();
    // The active working window's diagram on paper.
    void FilePrint();
    // The page setup of the printer below; the printouts after it use what was chosen.
    void FilePrintSetup();
    // The printer of every printout, made at the first use.
    QPrinter& Printer() override;
    void EditCopy();
    void EditPaste();
    void EditMove();
    void EditAssign();
    void EditReplace();
    void EditDelete();
    void EditUndoItemClick();
    void EditRedoItemClick();
    void EditCheckItemClick(QObject* sender);
    void EditParameterItemClick();
    void EditDeviceIndexItemClick();
    // The help page of a help number: the page (found ignoring case, empty when missing) and
    // its named destination.
    struct HelpTarget {
        QString file;
        QString destination;
    };
    HelpTarget ResolveHelpTopic(int number) const;
    void ShowHelpTopic(int number) override;
    // Shows a document (manual, version note) in the reader; false with a message when it
    // is missing or no reader runs.
    bool OpenDocument(const QString& file);
    void FillManualMenu();
    void HelpManualItemClick(QAction* item);
    void HelpAbout();
    // Ctrl with the right mouse button on the Info button starts the plug-in, when installed.
    void HelpAboutButtonMouseDown(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
    // The dialogs of these commands, replaceable by tests: the start assistant (modal
    // result; `option` and `showAtStart` on OK) and the about box.
    std::function<int(int statusResult, bool& showAtStart, int& option)> StartAssistant;
    std::function<int()> AboutBox;
    // The file dialogs: the chosen name, or empty when cancelled.
    std::function<QString(const QString& folder)> ChooseOpenFile;
    std::function<QString(const QString& folder, const QString& proposal)> ChooseSaveFile;

    // Commands of the monitor, tree and window sets, and the refreshes they end with.
    void RefreshViews() override;
    void UpdateEditCommands();
    void MonitorMenuClick(QAction* sender);
    void SetDiagnosisMode(bool on);

    // Download and read-back as the Monitor menu runs them once its gates are in place
    // (status, check, variant): the progress window takes the command's hint as caption.
    // Asks the password window unless a password is remembered; 5 (aborted by the user)
    // when the window is cancelled, else the model's result (reported by the model).
    int DownloadWithPassword();
    int UploadFromMonitor();
    // The password entry of download, teach and stop: a remembered password counts as
    // entered and lives another five minutes; otherwise the password window asks. None
    // when the user cancels.
    std::optional<QString> EnterPassword(bool checkLength);

    // --- Tree services: every tree of the program -------------------------------------------
    // Label of a block's node; `underParent` for an input under another node, `multiLine`
    // puts each part on its own line. Empty without record or name record.
    QString GetDeviceNodeText(const DeviceRecord* record, const DeviceNameRecord* name, bool underParent,
                              bool multiLine) const override;
    QString GetDeviceKindText(int symbol, const DeviceRecord* record) const override;
    // Forwards to the device library window; neutral answers while there is none.
    int GetIconKeyOfType(int type) const override;
    OTreeNodeData* GetSystemEntry(int value) const override;
    QTreeWidgetItem* AddUserBlock(OTreeNodeData* payload);
    void DeleteUserBlock(QTreeWidgetItem* entry) override;
    QTreeWidgetItem* FindUserBlock(const DeviceRecord* record) const override;
    void UpdateUserBlockIcon(QTreeWidgetItem* entry) override;
    void ShiftUserBlock(const DeviceRecord* record, int step);
    void ClearShiftMarks();
    // A block's node under `parent` (none: a root of `tree`) with its symbol and, for gates,
    // delays and the button, its inputs below it. Inputs are followed once per branch, so a
    // cyclic file still gives a finite tree.
    QTreeWidgetItem* AddTreeNode(QTreeWidget* tree, QTreeWidgetItem* parent, DeviceRecord* record,
                                 DeviceNameRecord* name, bool placeholder);
    int GetDeviceImageIndex(const DeviceRecord* record, const DeviceNameRecord* name) const;
    // The link byte of the parent block that a system-signal node stands for; none otherwise.
    std::uint8_t* GetInputByteOfNode(const QTreeWidgetItem* node) const;
    // Opens the block's parameter dialog: 1 OK, 2 otherwise (also when its type has none).
    int EditDevice(QObject* sender, OTreeNodeData* nodeData, bool show, int position, std::uint8_t mode = 0,
                   OTreeNodeData* target = nullptr, OTreeNodeData* replaced = nullptr) override;
    // The working window that owns a tree; none for the catalogue and the library.
    IWorkingWindowTrees* WorkingWindowOf(const QTreeWidget* tree) const;
    IDeviceLibrary* Library() const;

    // Tree events, forwarded here by every tree's owner.
    void TV_Change(QTreeWidget* tree, QTreeWidgetItem* node);
    void TV_Enter(QTreeWidget* tree) override;
    void TV_Exit(QObject* sender) override;
    void TV_Deletion(QTreeWidgetItem* node);
    void OSSDDeletion(QTreeWidgetItem* node);
    void TV_ContextPopup(QTreeWidget* tree, const QPoint& mousePoint);
    void TV_PopupPopup();
    // Vetoes of the trees: false refuses the collapse or expansion.
    bool TV_Collapsing(QTreeWidget* tree, QTreeWidgetItem* node) const;
    bool TV_Expanding(QTreeWidgetItem* node) const override;
    void TV_EndDrag() override;
    // Lets the main window follow a tree's focus, selection, popup and vetoes.
    void WatchTree(QTreeWidget* tree) override;

    void PopupActivateItemClick();
    void PopupInvertItemClick();
    void PopupPrintClick();
    void PopupOriginalSizeClick();
    void PopupDeleteAllDevicesClick();
    void PopupCreateUserItemClick();
    void PopupEditUserIconItemClick();
    void PopupDeleteUserItemClick();

    // Dialog calls of the tree commands: the diagnosis type of a type-130 block (-1 none)
    // and the address conflict notice of a reactivated block.
    std::function<int(const DeviceRecord& record)> DiagnosisTypeOf;
    std::function<void(const DeviceRecord& record, int conflicts)> ShowConflict;
    std::function<void()> HideConflict;
    // The block dialog of a type (default: the dialogs' own choice; none: no dialog).
    std::function<TDeviceDlg*(int deviceType)> DialogForType;

    // --- Working windows: one per output circuit in use, one per user block, the default one --
    TWorkingWindowForm* CreateWorkingWindow(const QString& name, std::uint16_t mask, bool defaultWindow);
    // The user-block window of a payload (a new one when `window` is none), filled and rebuilt.
    TWorkingWindowForm* OpenUserBlockWindow(OTreeNodeData* payload, TWorkingWindowForm* window) override;
    TWorkingWindowForm* FindWorkingWindow(std::uint16_t mask, bool userBlock) const;
    TWorkingWindowForm* FindDefaultWindow() const;
    TWorkingWindowForm* FindWindowOfSlot(int slot) const;
    TWorkingWindowForm* FindWindowOfTree(const QTreeWidget* tree) const override;
    TWorkingWindowForm* FindUserBlockWindowOf(const QTreeWidget* tree) const override;
    QList<TWorkingWindowForm*> WorkingWindowForms() const override;
    void CloseAllWorkingWindows();
    void CloseOssd2Windows();
    void CloseUnusedWindows();
    void RebuildWorkingWindows(bool force) override;
    void RefreshOutputDevice(TWorkingWindowForm* window, DeviceRecord* record) override;
    void DeleteOrphanDevices() override;
    void RefreshLibrary();
    void RegisterUserBlocks();
    void RaiseWindowsInOrder();
    bool RestoreIfAllMinimized();
    void ArrangeWindows();
    void ClearStatusPanels();
    // Every window shows the diagram when the display options ask for it, else the tree.
    void ApplyViewOptions();
    // The Window menu and its tool buttons.
    void WindowNewItemClick();
    void WindowCascade();
    void WindowTileHorizontal();
    void WindowTileVertical();
    void WindowArrange();
    // The active working window zooms one step in, or out.
    void WindowZoomButtonClick(bool out);
    void WindowDockedViewClick();
    // The model's device-table hooks.
    void ShiftDeviceSlots(int kind, int slot, int position) override;
    void ShiftUserBlock(DeviceRecord* record, int delta) override
    {
        ShiftUserBlock(static_cast<const DeviceRecord*>(record), delta);
    }
    void RebuildWorkingWindows() override { RebuildWorkingWindows(false); }

private:
    // The dialogs' hooks and the configuration check's host, set while this window lives.
    std::unique_ptr<MainWindowCheckHost> CheckHost;
    void ConnectServices();
    void DisconnectServices();

public:
    // --- IModelHost -------------------------------------------------------------------------
    int DiagnosisIndexOffsetSetting() const override { return DiagIndexOffset; }
    bool IsDiagnoseTicked() const override;
    void EnableUndoCommands(bool canUndo, bool canRedo) override;
    const UserIcon* LookUpUserIcon(int symbol) override;
    int ShowMessage(std::string_view key, MessageType type, unsigned buttons, std::string_view detail) override;
    void RunProgress(asi::MonitorStatus& status, bool adapterLink) override;
    void ForgetPassword() override;
    void RememberPassword(std::string_view password) override;
    bool IsDiagnosisDisplayRunning() const override;

    // --- IWorkbench: the rest of what the working windows and the library use ---------------
    TreeNode Selected() const override;
    void Select(TreeNode selected) override;
    void ForgetTree(const QTreeWidget* tree) override;
    ViewOptions View() const override;
    void SetViewFlags(std::uint32_t flags) override;
    bool IsMutingEnabled() const override { return MutingEnabled; }
    Images ImageLists() const override;
    QString Text(const QString& key) const override;
    int MessageDialog(const QString& text, vistel::ui::DialogType type, vistel::ui::MessageButtons buttons) override;
    void TranslateComponent(QObject* component) override;
    void ShowDragStatus(const QString& text) override;
    void PostRefreshViews() override;
    void PostWindowsChanged() override;
    void RegisterWorkingWindow(TWorkingWindowForm* form) override;
    void UnregisterWorkingWindow(TWorkingWindowForm* form) override;
    QMdiSubWindow* PlaceWorkingWindow(TWorkingWindowForm* form) override;
    QWidget* DialogParent() override { return this; }
    void MarkPopupFromDiagram() override { PopupFromDiagram = true; }
    void ShowTreePopup(const QPoint& global) override;

    // --- IAsiToolsHost: any thread; queued to this window's thread ------------------------
    void SetStatusText(int panel, const std::string& text) override;
    void Beep() override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The create handler's first part: folders, settings file, database. Runs before the
    // language service is constructed, which needs the open database.
    std::unique_ptr<vistel::db::Database> PrepareStart();
    void CreateComponents();
    void CreateMenus();
    // CreateMenus' steps: the menus of the bar in their order, then the tree popup.
    void CreateFileMenu(QMenuBar* bar);
    void CreateEditMenu(QMenuBar* bar);
    void CreateMonitorMenu(QMenuBar* bar);
    void CreateExtrasMenu(QMenuBar* bar);
    void CreateWindowMenu(QMenuBar* bar);
    void CreateHelpMenu(QMenuBar* bar);
    void CreateTreePopup();
    void CreateToolBar();
    void FormCreate();
    void ReadRegistry();
    void ListComPorts();
    void FindPdfReader();
    void ReadSettings();
    void SelectComPort(int setting);
    void FormShow();
    bool FormClose();
    void WriteSettings();
    void SetLoaded(bool loaded);
    void FillWindowMenu();
    // The monitor dialogs show centred on this window.
    void CentreDialog(QWidget* dialog) const;

    QAction* AddItem(QMenu* menu, const char* name, const QString& caption, const QString& hint = {},
                     const QKeySequence& shortcut = {});
    QToolButton* AddButton(const char* name, const QString& hint, const QIcon& icon);

    QMenu* languageMenu_ = nullptr;
    QMenu* comPortMenu_ = nullptr;
    QActionGroup* comPortGroup_ = nullptr;
    QAction* fileSeparator_ = nullptr;
    std::vector<QAction*> fileItems_;
    QString dialogFolder_;  // initial folder of the open and save dialogs
    bool shown_ = false;
    bool closing_ = false;
    bool indexDialogUsed_ = false;  // [ASiIndex] "Offset" is written only after the dialog ran
    int poolWidth_ = 0;

    // Monitor commands and diagnosis display
public:
    // The menu handlers; each but the protocol's save and print notes itself as
    // LastMonitorItem first.
    void WriteItemClick();
    void ReadItemClick();
    void TeachItemClick();
    void ValidItemClick();
    void StartItemClick();
    void StoppItemClick();
    void PasswordItemClick();
    void ProtokollGetItemClick();
    void ProtokollSaveItemClick();
    void ProtokollPrintItemClick();
    void DiagnoseItemClick();
    void StartStopButtonClick();
    void StatusLineClick();
    void DiagnoseAnzeigeTimer();

    // What the monitor commands open or tell through other windows. An empty entry answers
    // as cancelled (or does nothing), and the items waiting for it stay off.
    struct MonitorEntryPoints {
        std::function<int()> busInformation;  // monitor and bus information, mode 0: modal result
        // The configuration check into its lines: 7 with findings. Empty: the model's own.
        std::function<int(std::vector<std::string>* memo)> checkConfiguration;
        std::function<void(const QStringList& lines)> showCheckMessages;  // not modal
        std::function<int()> runTeach;                                   // 1 when taught
        std::function<void(const QStringList& lines)> showProtocol;      // not modal
        std::function<void()> closeProtocol;
        std::function<bool()> isProtocolShown;
        // Release dialog: modal result, with the name and password entered.
        std::function<int(QString& name, QString& password)> release;
        std::function<void()> showMonitorStatus;
        // The working windows: state images and diagnosis look on or off; the states shown.
        std::function<void(bool on)> diagnosisLook;
        std::function<void()> showDiagnosisAll;
        // Reading the configuration protocol's lines to paper (none: no printer).
        std::function<bool(const QString& title, const QStringList& lines)> printProtocol;
        // The beep of a status query that found no monitor.
        std::function<void()> beep;
        // The pause between start and the status query after it.
        std::function<void(int ms)> wait;
    };
    MonitorEntryPoints MonitorEntries;
    // The memo of the protocol window: the lines of the last configuration protocol.
    QStringList ProtocolLines;
    // Writes the protocol's lines to the chosen name with the extension ".TXT".
    bool SaveProtocol(const QString& chosenName);

private:
    // The wiring of each command set to its handlers, run once while the window is made.
    void ConnectFileCommands();
    void ConnectEditCommands();
    void ConnectHelpCommands();
    // The edit menu's and the popup's tree commands.
    void ConnectTreeCommands();
    void ConnectWindowCommands();
    // The Monitor menu, its tool buttons, the status line and the diagnosis timer; runs
    // once, right after the window is made.
    void ConnectMonitorCommands();

    bool DiagnosisOn() const;
    // Live status query of the menu: on silence the other link kind is asked once.
    int QueryStatusSwitchingLink(bool quiet);
    void SetMonitorPanel(const QString& text);
    int MonitorMessage(const char* key, vistel::ui::DialogType type, vistel::ui::MessageButtons buttons,
                       int variant = 0);
    void SetProgressCaption(const char* item);
    int RunConfigurationCheck(std::vector<std::string>* memo);
    bool DownloadAllowed();
    int RunTeachDialog();
    // After a read: the monitor's configuration is the open one, without a file.
    void TakeMonitorConfiguration();
    QAction* DiagnoseItem() const { return Item(QStringLiteral("DiagnoseItem")); }

    std::unique_ptr<QPrinter> printer_;
    bool monitorWired_ = false;
    // This diagnosis start has opened a recent file found by the monitor's CRC.
    bool fileByCrcOpened_ = false;
    std::unique_ptr<vistel::ui::MessageBox> linkLostDialog_;
    // Posted at construction: the menus exist once the event loop runs.
    bool monitorWiringPosted_ = (QMetaObject::invokeMethod(this, [this] { ConnectMonitorCommands(); },
                                                            Qt::QueuedConnection),
                                 true);
};

// The main window of the run.
extern THauptFenster* HauptFenster;

// Creates the forms of the program in their order: the main window first, then its dialog
// registry (the password window, the progress window and the catalogue, which reads its table
// through the main window's connection, and the other dialogs).
void CreateApplicationForms(THauptFenster::StartOptions options = {});
// Destroys the main window, then the dialog registry; the remembered password goes with it.
void DestroyApplicationForms();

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
#include <memory>
#include <optional>
#include <vector>

#include "AsiToolsHost.h"
#include "ImageList.h"
#include "Language.h"
#include "ModelHost.h"
#include "SerialPorts.h"

class OASiKonfiguration;
class UpdateManager;
class TDatenDlg;
class QAction;
class QActionGroup;
class QFileDialog;
class QLabel;
class QMdiArea;
class QMenu;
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

class THauptFenster : public QMainWindow, public IModelHost, public asi::IAsiToolsHost {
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

    // Display options in ViewFlags.
    static constexpr std::uint32_t kViewNumber = 0x1;
    static constexpr std::uint32_t kViewAddress = 0x2;
    static constexpr std::uint32_t kViewName = 0x4;
    static constexpr std::uint32_t kViewKind = 0x8;
    static constexpr std::uint32_t kViewDefault = 0x10;
    static constexpr std::uint32_t kViewNameOnly = 0x20;
    static constexpr std::uint32_t kViewDiagram = 0x100;
    static constexpr std::uint32_t kViewNoUserName = 0x200;
    static constexpr std::uint32_t kViewOwnRaster = 0x400;
    static constexpr std::uint32_t kViewParameters = 0x1000;

    explicit THauptFenster(QWidget* owner = nullptr, StartOptions options = {});
    ~THauptFenster() override;

private:
    StartOptions options_;  // first: the start reads it before the other members exist

public:

    // --- Components other windows use -----------------------------------------------------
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
    Translate Translator;
    std::unique_ptr<OASiKonfiguration> Configuration;
    int CurrentOutputMode = 0;
    QString BaseCaption;
    QString CurrentFileName;
    QString ProtocolIdent;
    QString PdfFile;
    QString PdfDestination;
    QStringList RecentFiles;  // newest first, at most kMaxRecentFiles
    std::vector<QStringList> HelpDestinations;  // "number=destination/filekey" per language item
    QStringList HelpFiles;                      // "filekey=document"
    QTreeWidgetItem* PopupNode = nullptr;
    QTreeWidgetItem* SelectedNode = nullptr;
    QTreeWidget* SelectedTree = nullptr;
    QTreeWidgetItem* ClipboardNode = nullptr;
    QTreeWidget* ClipboardTree = nullptr;
    QAction* LastMonitorItem = nullptr;
    bool SaveSucceeded = false;
    bool ConfigLoaded = false;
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
    std::uint32_t ViewFlags = 31;
    int TreeLevel = 0xFFFF;
    int RasterHor = 100;
    int RasterVer = 50;
    int PrinterScaleMode = 4;
    bool PopupFromDiagram = false;
    int DiagIndexOffset = 0;
    QList<QWidget*> WorkingWindows;
    QString OemId;

    static constexpr int kMaxRecentFiles = 8;
    static constexpr int kMaxLanguageItems = 16;

    // --- Operations -----------------------------------------------------------------------
    // The menu item of a component name; none when the window has no such item.
    QAction* Item(const QString& name) const;
    QToolButton* Button(const QString& name) const;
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
    void TranslateForm(QObject* component);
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
    void FileSave();
    void FileSaveAs();
    void LastFileItemClick(QAction* item);
    void AddRecentFile();
    void RemoveRecentFile(const QString& fileName);
    void UpdateRecentFileMenu();
    void UpdateTitle();
    void LoadDeviceBitmaps();
    void LoadHelpIndex();

    // Hooks of the commands of the monitor, tree and window sets (not part of the program
    // yet); each keeps the main window's state consistent and does nothing more.
    void RefreshViews();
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
    int poolWidth_ = 0;
};

// The main window of the run.
extern THauptFenster* HauptFenster;
// The catalogue form, created right after the main window.
extern TDatenDlg* DatenDlg;

// Creates the forms of the program in their order: the main window first, then the dialogs
// (the password window, the progress window and the catalogue, which reads its table through
// the main window's connection).
void CreateApplicationForms(THauptFenster::StartOptions options = {});
// Frees the dialogs after the main window has gone; the remembered password goes with them.
void DestroyApplicationForms();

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
#include "TPASSDLG.h"
#include "TProgressDlg.h"
#include "UpdateManager.h"

QString CommonDataFolder;
QString UserDataFolder;
QString ProgramFolder;
THauptFenster* HauptFenster = nullptr;
TDatenDlg* DatenDlg = nullptr;

namespace {

using vistel::settings::IniFile;

constexpr char kSettingsFile[] = "VISTEL.INI";
constexpr char kVendorKey[] = "\\SOFTWARE\\Kalmoor\\Vistel\\3.05";
// Linux cannot set a file's creation time. The settings file carries the program file's
// time of its last renewal instead, so a newer program is still noticed once.
constexpr char kStampSection[] = "Internal";
constexpr char kStampKey[] = "ProgramTime";

std::string Path(const QString& path) { return QFile::encodeName(path).toStdString(); }
QString FromPath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
std::string Utf8(const QString& text) { return text.toStdString(); }
QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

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

// "desc (*.WQ3)|*.WQ3|..." of the texts to Qt's "desc (*.WQ3 *.wq3);;...".
QString FileFilter(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        const int paren = description.indexOf(QLatin1Char('('));
        if (paren > 0)
            description = description.left(paren).trimmed();
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            patterns << p.trimmed();
            if (p.trimmed().toLower() != p.trimmed())
                patterns << p.trimmed().toLower();  // Linux names keep their case
        }
        filters << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

QIcon StandardIcon(QStyle::StandardPixmap pixmap) { return QApplication::style()->standardIcon(pixmap); }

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
    // A window destroyed without its close handler (the program's end by other means).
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
    vistel::registry::SetRegistryFolder(Path(CommonDataFolder));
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
    // Commands not yet part of the program stay disabled; the ones that are enable themselves.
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

void THauptFenster::CreateComponents()
{
    resize(1000, 700);
    vistel::ui::SetShowHint(this, true);

    // Client area: the dock site of the device library, the splitter and the MDI area.
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Panel1 = new QWidget(Splitter1);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setLayout(new QVBoxLayout);
    Panel1->layout()->setContentsMargins(0, 0, 0, 0);
    MdiArea = new QMdiArea(Splitter1);
    MdiArea->setObjectName(QStringLiteral("MdiArea"));
    MdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Splitter1->addWidget(Panel1);
    Splitter1->addWidget(MdiArea);
    Splitter1->setStretchFactor(1, 1);
    setCentralWidget(Splitter1);

    BackGroundImage = new QLabel(MdiArea);
    BackGroundImage->setObjectName(QStringLiteral("BackGroundImage"));
    BackGroundImage->setAlignment(Qt::AlignCenter);
    BackGroundImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    BackGroundImage->hide();
    MdiArea->installEventFilter(this);  // the picture stays centred in the client area

    // The hidden trees: the catalogue and the circuit trees that the drop rules name.
    TV_AUSWAHL = new QTreeWidget(this);
    TV_AUSWAHL->setObjectName(QStringLiteral("TV_AUSWAHL"));
    TV_AUSWAHL->setHeaderHidden(true);
    TV_AUSWAHL->hide();
    ConfigScrollBox = new QScrollArea(this);
    ConfigScrollBox->setObjectName(QStringLiteral("ConfigScrollBox"));
    auto* trees = new QWidget(ConfigScrollBox);
    auto* treeLayout = new QVBoxLayout(trees);
    for (QTreeWidget** tree : {&TV_NONE, &TV_OSSD1, &TV_OSSD2}) {
        *tree = new QTreeWidget(trees);
        (*tree)->setHeaderHidden(true);
        treeLayout->addWidget(*tree);
    }
    TV_NONE->setObjectName(QStringLiteral("TV_NONE"));
    TV_OSSD1->setObjectName(QStringLiteral("TV_OSSD1"));
    TV_OSSD2->setObjectName(QStringLiteral("TV_OSSD2"));
    ConfigScrollBox->setWidget(trees);
    ConfigScrollBox->hide();

    // Status bar with its three panels.
    StatusLine = new QStatusBar(this);
    StatusLine->setObjectName(QStringLiteral("StatusLine"));
    StatusLine->setSizeGripEnabled(true);
    const int widths[3] = {250, 140, 400};
    for (int i = 0; i < 3; ++i) {
        auto* panel = new QLabel(StatusLine);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setMinimumWidth(widths[i]);
        if (i < 2)
            panel->setMaximumWidth(widths[i]);
        StatusLine->addWidget(panel, i == 2 ? 1 : 0);
        StatusPanels[i] = panel;
    }
    setStatusBar(StatusLine);

    StartTimer = new QTimer(this);
    StartTimer->setObjectName(QStringLiteral("StartTimer"));
    StartTimer->setInterval(1000);
    StartTimer->setSingleShot(true);
    connect(StartTimer, &QTimer::timeout, this, &THauptFenster::StartTimerTimer);
    DiagnoseAnzeige = new QTimer(this);
    DiagnoseAnzeige->setObjectName(QStringLiteral("DiagnoseAnzeige"));
    DiagnoseAnzeige->setInterval(200);

    CreateMenus();
    CreateToolBar();

    // F5 refreshes every view.
    auto* refresh = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(refresh, &QShortcut::activated, this, &THauptFenster::RefreshViews);
}

void THauptFenster::CreateMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));
    auto addMenu = [&](QMenu* parent, const char* name, const QString& title) {
        QMenu* menu = parent ? parent->addMenu(title) : bar->addMenu(title);
        menu->setObjectName(QLatin1String(name));
        return menu;
    };
    auto enable = [](QAction* a) {
        a->setEnabled(true);
        return a;
    };

    QMenu* file = addMenu(nullptr, "FileMenu", QStringLiteral("&Datei"));
    AddItem(file, "FileNewItem", QStringLiteral("&Neu"), QStringLiteral("Neue Konfiguration erstellen"),
            QKeySequence::New);
    connect(enable(AddItem(file, "FileOpenItem", QStringLiteral("Ö&ffnen..."),
                           QStringLiteral("Konfigurationsdatei öffnen"), QKeySequence::Open)),
            &QAction::triggered, this, &THauptFenster::FileOpen);
    connect(AddItem(file, "FileSaveItem", QStringLiteral("&Speichern"), QStringLiteral("Konfiguration speichern"),
                    QKeySequence::Save),
            &QAction::triggered, this, &THauptFenster::FileSave);
    connect(AddItem(file, "FileSaveAsItem", QStringLiteral("Speichern &Unter..."),
                    QStringLiteral("Konfiguration unter einem neuen Namen speichern")),
            &QAction::triggered, this, &THauptFenster::FileSaveAs);
    file->addSeparator();
    AddItem(file, "FilePrintTextItem", QStringLiteral("Konfiguration als &Text ..."),
            QStringLiteral("Konfiguration als Text drucken"));
    AddItem(file, "FilePrintGraphicItem", QStringLiteral("Aktives Fenster als &Grafik ..."),
            QStringLiteral("Aktives Fenster als Grafik drucken"));
    AddItem(file, "FilePrintSetupItem", QStringLiteral("Drucker&einrichtung..."),
            QStringLiteral("Drucker auswählen und einrichten"));
    fileSeparator_ = file->addSeparator();
    fileSeparator_->setObjectName(QStringLiteral("FileSeparator"));
    fileSeparator_->setVisible(false);
    QAction* exitSeparator = file->addSeparator();
    connect(enable(AddItem(file, "FileExitItem", QStringLiteral("&Beenden"), QStringLiteral("Programm beenden"),
                           QKeySequence(Qt::ALT | Qt::Key_F4))),
            &QAction::triggered, this, &QWidget::close);
    exitSeparator->setObjectName(QStringLiteral("FileExitSeparator"));

    QMenu* edit = addMenu(nullptr, "EditMenu", QStringLiteral("&Bearbeiten"));
    AddItem(edit, "EditUndoItem", QStringLiteral("&Rückgängig"), QStringLiteral("Letzte Änderung rückgängig machen"),
            QKeySequence(Qt::CTRL | Qt::Key_Z));
    AddItem(edit, "EditRedoItem", QStringLiteral("&Wiederherstellen"),
            QStringLiteral("Rückgängig gemachte Änderung wiederherstellen"), QKeySequence(Qt::CTRL | Qt::Key_Y));
    edit->addSeparator();
    AddItem(edit, "EditCopyItem", QStringLiteral("Auswählen"), QStringLiteral("Baustein für Einfügen und Zuweisen merken"),
            QKeySequence(Qt::CTRL | Qt::Key_C));
    AddItem(edit, "EditPasteItem", QStringLiteral("&Einfügen"), QStringLiteral("Gemerkten Baustein einfügen"),
            QKeySequence(Qt::CTRL | Qt::Key_V));
    AddItem(edit, "EditMoveItem", QStringLiteral("Verschieben"), QStringLiteral("Gemerkten Baustein verschieben"),
            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));
    AddItem(edit, "EditAssignItem", QStringLiteral("&Zuweisen"), QStringLiteral("Gemerkten Baustein zuweisen"),
            QKeySequence(Qt::CTRL | Qt::Key_A));
    AddItem(edit, "EditReplaceItem", QStringLiteral("&Ersetzen"), QStringLiteral("Baustein durch den gemerkten ersetzen"),
            QKeySequence(Qt::CTRL | Qt::Key_R));
    AddItem(edit, "EditDeleteItem", QStringLiteral("&Löschen"), QStringLiteral("Ausgewählten Baustein löschen"),
            QKeySequence(Qt::Key_Delete));
    edit->addSeparator();
    AddItem(edit, "EditActivateItem", QStringLiteral("Deaktivieren"), QStringLiteral("Baustein deaktivieren oder aktivieren"),
            QKeySequence(Qt::CTRL | Qt::Key_D));
    AddItem(edit, "EditInvertItem", QStringLiteral("Invertieren"), QStringLiteral("Eingang invertieren"),
            QKeySequence(Qt::CTRL | Qt::Key_I));
    edit->addSeparator();
    AddItem(edit, "EditCheckItem", QStringLiteral("Konfiguration überprüfen"), QStringLiteral("Konfiguration überprüfen"));
    AddItem(edit, "EditMonitorItem", QStringLiteral("&Monitor-/Businformationen ..."),
            QStringLiteral("Monitor- und Businformationen bearbeiten"));
    AddItem(edit, "EditParameterItem", QStringLiteral("&Bausteinparameter ..."),
            QStringLiteral("Parameter des ausgewählten Bausteins bearbeiten"));
    AddItem(edit, "EditDeviceIndexItem", QStringLiteral("Bausteinindex-Zuordnung ..."),
            QStringLiteral("Diagnoseindizes der Bausteine zuordnen"));

    QMenu* monitor = addMenu(nullptr, "MonitorMenu", QStringLiteral("&Monitor"));
    QAction* diagnose = AddItem(monitor, "DiagnoseItem", QStringLiteral("&Diagnose"),
                                QStringLiteral("Diagnoseinformationen des Sicherheitsmonitors anzeigen"));
    diagnose->setCheckable(true);
    AddItem(monitor, "ReadItem", QStringLiteral("&Konfigurationsabfrage ..."),
            QStringLiteral("Auslesen der aktuellen Konfiguration des Sicherheitsmonitors"));
    AddItem(monitor, "WriteItem", QStringLiteral("&Neukonfiguration ..."),
            QStringLiteral("Aktuelle Konfiguration in den Sicherheitsmonitor laden"));
    AddItem(monitor, "TeachItem", QStringLiteral("&Codetabellen teachen ..."),
            QStringLiteral("Teachen der Codesequenzen im Sicherheitsmonitor"));
    QMenu* protocol = addMenu(monitor, "ProtokollItem", QStringLiteral("K&onfigurationsprotokoll"));
    protocol->menuAction()->setStatusTip(QStringLiteral("Konfigurationsprotokoll vom Sicherheitsmonitor anfordern"));
    protocol->menuAction()->setEnabled(false);
    AddItem(protocol, "ProtokollGetItem", QStringLiteral("&Anfordern"),
            QStringLiteral("Konfigurationsprotokoll vom Sicherheitsmonitor anfordern"));
    AddItem(protocol, "ProtokollSaveItem", QStringLiteral("&Speichern unter ..."),
            QStringLiteral("Konfigurationsprotokoll als Textdatei speichern"));
    AddItem(protocol, "ProtokollPrintItem", QStringLiteral("&Drucken ..."),
            QStringLiteral("Konfigurationsprotokoll drucken"));
    AddItem(monitor, "ValidItem", QStringLiteral("&Freigabe ..."), QStringLiteral("Freigabebestätigung der Konfiguration"));
    AddItem(monitor, "StartItem", QStringLiteral("&Start"), QStringLiteral("Onlinebetrieb des Sicherheitsmonitors aktivieren"));
    AddItem(monitor, "StoppItem", QStringLiteral("S&topp"), QStringLiteral("Stoppanforderung an den Sicherheitsmonitor senden"));
    AddItem(monitor, "PasswordItem", QStringLiteral("&Passwortänderung ..."), QStringLiteral("Konfigurationspasswort ändern"));
    monitor->addSeparator();
    comPortMenu_ = addMenu(monitor, "ComPortItem", QStringLiteral("&Sc&hnittstelle"));
    comPortMenu_->menuAction()->setStatusTip(QStringLiteral("Serielle Schnittstelle zum Sicherheitsmonitor wählen"));
    comPortGroup_ = new QActionGroup(comPortMenu_);
    comPortGroup_->setExclusive(true);
    for (int n : {1, 2}) {
        QAction* port = comPortMenu_->addAction(QStringLiteral("COM&%1").arg(n));
        port->setObjectName(QStringLiteral("ComPortItem_COM%1").arg(n));
        port->setCheckable(true);
        port->setChecked(n == 1);
        comPortGroup_->addAction(port);
        connect(port, &QAction::triggered, this, [this, port] { ComPortItem_COMxClick(port); });
    }

    QMenu* extras = addMenu(nullptr, "ExtrasMenu", QStringLiteral("E&xtras"));
    AddItem(extras, "ExtrasAnzeigeItem", QStringLiteral("&Anzeigeoptionen ..."),
            QStringLiteral("Anzeige der Bausteine einstellen"));
    languageMenu_ = addMenu(extras, "ExtrasLanguageItem", QStringLiteral("&Sprache"));
    languageMenu_->menuAction()->setStatusTip(QStringLiteral("Landessprache auswählen"));
    auto* languages = new QActionGroup(languageMenu_);
    languages->setExclusive(true);
    const struct {
        const char* name;
        const char* caption;
        const char* hint;
    } builtIn[] = {{"LanguageItem_DE", "&Deutsch", "Alle Texte in Deutsch anzeigen"},
                   {"LanguageItem_EN", "&Englisch", "Alle Texte in Englisch anzeigen"}};
    for (const auto& l : builtIn) {
        QAction* item = enable(AddItem(languageMenu_, l.name, QString::fromUtf8(l.caption), QString::fromUtf8(l.hint)));
        item->setCheckable(true);
        item->setChecked(std::string(l.name) == "LanguageItem_DE");
        languages->addAction(item);
        connect(item, &QAction::triggered, this, [this, item] { LanguageItem_AnyClick(item); });
    }
    QAction* assistant = enable(AddItem(extras, "ExtrasStartAssistentItem", QStringLiteral("Startassistent verwenden"),
                                        QStringLiteral("Startassistent beim Programmstart anzeigen")));
    assistant->setCheckable(true);
    assistant->setChecked(true);
    connect(assistant, &QAction::triggered, this, [this] { ExtrasStartAssistentItemClick(); });

    WindowMenu = addMenu(nullptr, "WindowMenu", QStringLiteral("&Fenster"));
    AddItem(WindowMenu, "WindowNewItem", QStringLiteral("Neues &Fenster"), QStringLiteral("Standardfenster anzeigen"));
    AddItem(WindowMenu, "WindowCascadeItem", QStringLiteral("Über&lappend"), QStringLiteral("Fenster überlappend anordnen"));
    AddItem(WindowMenu, "WindowTileHorizontalItem", QStringLiteral("Ü&bereinander"),
            QStringLiteral("Fenster übereinander anordnen"));
    AddItem(WindowMenu, "WindowTileVerticalItem", QStringLiteral("N&ebeneinander"),
            QStringLiteral("Fenster nebeneinander anordnen"));
    AddItem(WindowMenu, "WindowArrangeItem", QStringLiteral("An&ordnen"), QStringLiteral("Fenster wie zuletzt anordnen"));
    AddItem(WindowMenu, "WindowMinimizeAllItem", QStringLiteral("Alle mi&nimieren"), QStringLiteral("Alle Fenster minimieren"));
    QAction* docked = AddItem(WindowMenu, "WindowDockedViewItem", QStringLiteral("Gedockte Ansicht"),
                              QStringLiteral("Bausteinbibliothek andocken"));
    docked->setCheckable(true);
    docked->setChecked(true);
    connect(WindowMenu, &QMenu::aboutToShow, this, &THauptFenster::FillWindowMenu);

    QMenu* help = addMenu(nullptr, "HelpMenu", QStringLiteral("&Hilfe"));
    AddItem(help, "HelpContentsItem", QStringLiteral("&Hilfethemen ..."), QStringLiteral("Hilfethemen anzeigen"));
    QMenu* manuals = addMenu(help, "HelpManualItem", QStringLiteral("Hand&bücher"));
    manuals->menuAction()->setVisible(false);
    AddItem(help, "HelpAboutItem", QStringLiteral("Inf&o ..."), QStringLiteral("Informationen über das Programm"));

    // The tree popup; its items belong to the tree and working-window commands.
    TV_Popup = new QMenu(this);
    TV_Popup->setObjectName(QStringLiteral("TV_Popup"));
    AddItem(TV_Popup, "PopupEditItem", QStringLiteral("Bearbeiten ..."), QStringLiteral("Parameter des Bausteins bearbeiten"));
    AddItem(TV_Popup, "PopupCopyItem", QStringLiteral("Auswählen"), QStringLiteral("Baustein für Einfügen und Zuweisen merken"));
    AddItem(TV_Popup, "PopupPasteItem", QStringLiteral("Einfügen"), QStringLiteral("Gemerkten Baustein einfügen"));
    AddItem(TV_Popup, "PopupMoveItem", QStringLiteral("Verschieben"), QStringLiteral("Gemerkten Baustein verschieben"));
    AddItem(TV_Popup, "PopupAssignItem", QStringLiteral("Zuweisen"), QStringLiteral("Gemerkten Baustein zuweisen"));
    AddItem(TV_Popup, "PopupReplaceItem", QStringLiteral("Ersetzen"), QStringLiteral("Baustein durch den gemerkten ersetzen"));
    AddItem(TV_Popup, "PopupDeleteItem", QStringLiteral("Löschen"), QStringLiteral("Baustein löschen"));
    TV_Popup->addSeparator();
    AddItem(TV_Popup, "PopupActivateItem", QStringLiteral("Deaktivieren"), QStringLiteral("Baustein deaktivieren oder aktivieren"),
            QKeySequence(Qt::CTRL | Qt::Key_D));
    AddItem(TV_Popup, "PopupInvertItem", QStringLiteral("Invertieren"), QStringLiteral("Eingang invertieren"),
            QKeySequence(Qt::CTRL | Qt::Key_I));
    TV_Popup->addSeparator();
    AddItem(TV_Popup, "PopupPrintItem", QStringLiteral("Drucken ..."), QStringLiteral("Fenster drucken"),
            QKeySequence(Qt::CTRL | Qt::Key_P));
    AddItem(TV_Popup, "PopupOriginalSizeItem", QStringLiteral("Originalgröße"), QStringLiteral("Schaltplan in Originalgröße"));
    AddItem(TV_Popup, "PopupDeleteAllItem", QStringLiteral("Alle löschen"), QStringLiteral("Alle Bausteine des Fensters löschen"),
            QKeySequence(Qt::CTRL | Qt::Key_Delete));
    TV_Popup->addSeparator();
    AddItem(TV_Popup, "PopupCreateUserItem", QStringLiteral("Anwenderbaustein erzeugen"),
            QStringLiteral("Anwenderbaustein aus dem Baustein erzeugen"));
    AddItem(TV_Popup, "PopupEditUserIconItem", QStringLiteral("Anwenderbausteinsymbol ändern ..."),
            QStringLiteral("Symbol des Anwenderbausteins ändern"));
    AddItem(TV_Popup, "PopupDeleteUserItem", QStringLiteral("Anwenderbaustein auflösen"),
            QStringLiteral("Anwenderbaustein auflösen"));
}

void THauptFenster::CreateToolBar()
{
    SpeedBar = addToolBar(QStringLiteral("SpeedBar"));
    SpeedBar->setObjectName(QStringLiteral("SpeedBar"));
    SpeedBar->setMovable(false);
    SpeedBar->setIconSize(QSize(20, 20));
    AddButton("NewButton", QStringLiteral("Neue Konfiguration erstellen"), StandardIcon(QStyle::SP_FileIcon));
    connect(AddButton("OpenButton", QStringLiteral("Konfigurationsdatei öffnen"), StandardIcon(QStyle::SP_DialogOpenButton)),
            &QToolButton::clicked, this, &THauptFenster::FileOpen);
    Button(QStringLiteral("OpenButton"))->setEnabled(true);
    connect(AddButton("SaveButton", QStringLiteral("Konfiguration speichern"), StandardIcon(QStyle::SP_DialogSaveButton)),
            &QToolButton::clicked, this, &THauptFenster::FileSave);
    connect(AddButton("SaveAsButton", QStringLiteral("Konfiguration unter einem neuen Namen speichern"),
                      StandardIcon(QStyle::SP_DriveFDIcon)),
            &QToolButton::clicked, this, &THauptFenster::FileSaveAs);
    AddButton("PrintButton", QStringLiteral("Aktives Fenster als Grafik drucken"), StandardIcon(QStyle::SP_FileDialogContentsView));
    SpeedBar->addSeparator();
    AddButton("UndoButton", QStringLiteral("Letzte Änderung rückgängig machen"), StandardIcon(QStyle::SP_ArrowBack));
    AddButton("RedoButton", QStringLiteral("Rückgängig gemachte Änderung wiederherstellen"),
              StandardIcon(QStyle::SP_ArrowForward));
    SpeedBar->addSeparator();
    AddButton("CheckButton", QStringLiteral("Konfiguration überprüfen"), StandardIcon(QStyle::SP_DialogApplyButton));
    AddButton("MonitorButton", QStringLiteral("Monitor- und Businformationen bearbeiten"), StandardIcon(QStyle::SP_ComputerIcon));
    AddButton("DeviceIndexButton", QStringLiteral("Diagnoseindizes der Bausteine zuordnen"),
              StandardIcon(QStyle::SP_FileDialogListView));
    AddButton("AnzeigeButton", QStringLiteral("Anzeige der Bausteine einstellen"), StandardIcon(QStyle::SP_FileDialogDetailedView));
    SpeedBar->addSeparator();
    QToolButton* diagnose = AddButton("DiagnoseButton", QStringLiteral("Diagnose"), StandardIcon(QStyle::SP_BrowserReload));
    diagnose->setCheckable(true);
    QToolButton* startStop = AddButton("StartStopButton", QStringLiteral("Onlinebetrieb des Sicherheitsmonitors aktivieren"),
                                       StandardIcon(QStyle::SP_MediaPlay));
    startStop->setProperty("Tag", 1);
    SpeedBar->addSeparator();
    AddButton("WindowNewButton", QStringLiteral("Standardfenster anzeigen"), StandardIcon(QStyle::SP_TitleBarNormalButton));
    AddButton("CascadeButton", QStringLiteral("Fenster überlappend anordnen"), StandardIcon(QStyle::SP_TitleBarMaxButton));
    AddButton("TileHorizontalButton", QStringLiteral("Fenster übereinander anordnen"), StandardIcon(QStyle::SP_ToolBarVerticalExtensionButton));
    AddButton("TileVerticalButton", QStringLiteral("Fenster nebeneinander anordnen"), StandardIcon(QStyle::SP_ToolBarHorizontalExtensionButton));
    AddButton("ZoomInButton", QStringLiteral("Schaltplan vergrößern"), StandardIcon(QStyle::SP_ArrowUp));
    AddButton("ZoomOutButton", QStringLiteral("Schaltplan verkleinern"), StandardIcon(QStyle::SP_ArrowDown));
    SpeedBar->addSeparator();
    AddButton("HelpButton", QStringLiteral("Hilfethemen anzeigen"), StandardIcon(QStyle::SP_DialogHelpButton));
    AddButton("HelpAboutButton", QStringLiteral("Informationen über das Programm"), StandardIcon(QStyle::SP_MessageBoxInformation));
}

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

void THauptFenster::ReadRegistry()
{
    using vistel::registry::Hive;
    auto key = vistel::registry::Key::OpenReadOnly(Hive::LocalMachine, kVendorKey);
    if (key)
        if (auto oem = key->ReadString("OemId"))
            OemId = FromUtf8(*oem);
    LoadHelpIndex();
    if (key)
        if (auto muting = key->ReadDword("MutingEnabled"))
            MutingEnabled = *muting == 1;
}

int THauptFenster::PortNumberOf(const QString& portName)
{
    QString name = portName;
    name.remove(QLatin1Char('&'));
    const int at = name.indexOf(QLatin1String("COM"), 0, Qt::CaseInsensitive);
    if (at < 0)
        return 1;
    int i = at + 3;
    int number = 0;
    bool any = false;
    while (i < name.size() && name[i].isDigit() && number < 100000) {
        number = number * 10 + name[i].digitValue();
        any = true;
        ++i;
    }
    return any ? number : 1;
}

void THauptFenster::ListComPorts()
{
    // The settings may tie port numbers to devices of their own ([SerialPorts] "COM<n>").
    std::map<int, std::string> overrides;
    const IniFile ini(Path(SettingsFileName()));
    for (const auto& [key, value] : ini.ReadSectionValues("SerialPorts")) {
        const QString name = FromUtf8(key);
        if (name.startsWith(QLatin1String("COM"), Qt::CaseInsensitive) && !value.empty())
            overrides[PortNumberOf(name)] = value;
    }
    vistel::serialports::SetPortOverrides(overrides);

    QStringList names;
    for (const auto& port : vistel::serialports::ListSerialPorts(options_.scanRoots)) {
        const QString name = QStringLiteral("COM%1").arg(port.number);
        if (!names.contains(name, Qt::CaseInsensitive))
            names << name;
    }
    // A text list, as the registry gave it: COM10 comes before COM2.
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    if (names.isEmpty())
        return;
    for (QAction* old : comPortMenu_->actions()) {
        comPortGroup_->removeAction(old);
        comPortMenu_->removeAction(old);
        delete old;
    }
    for (const QString& name : names) {
        QAction* port = comPortMenu_->addAction(name);
        port->setObjectName(QStringLiteral("ComPortItem_") + name);
        port->setCheckable(true);
        comPortGroup_->addAction(port);
        connect(port, &QAction::triggered, this, [this, port] { ComPortItem_COMxClick(port); });
    }
}

void THauptFenster::FindPdfReader()
{
    PdfReaderState = 0;
    const IniFile ini(Path(SettingsFileName()));
    PdfReader = FromPath(vistel::opener::FindReader(ini.ReadString("Paths", "PdfReader", {})));
    if (!PdfReader.isEmpty())
        PdfReaderState = 1;
}

void THauptFenster::ReadSettings()
{
    const IniFile ini(Path(SettingsFileName()));
    auto integer = [&](const char* section, const char* key, int def) { return ini.ReadInteger(section, key, def); };

    // Window state, position and size; absent keys keep the current values.
    const int state = integer("Window", "State", 0);
    const int left = integer("Window", "Left", x());
    const int top = integer("Window", "Top", y());
    const int w = integer("Window", "Width", width());
    const int h = integer("Window", "Height", height());
    move(left, top);
    resize(std::max(w, 200), std::max(h, 150));
    if (state == 2)
        setWindowState(Qt::WindowMaximized);
    else if (state == 1)
        setWindowState(Qt::WindowMinimized);
    poolWidth_ = integer("Window", "PoolWidth", TV_AUSWAHL->width());
    TV_AUSWAHL->resize(poolWidth_, TV_AUSWAHL->height());

    UserIconFolder = FromUtf8(ini.ReadString("Paths", "UserIcons", Utf8(UserIconFolder)));
    Item(QStringLiteral("ExtrasStartAssistentItem"))->setChecked(ini.ReadBool("Options", "Assistent", true));
    VersionInfoFile = FromUtf8(ini.ReadString("Options", "VersionInfoFile", "version.pdf"));
    ViewFlags = static_cast<std::uint32_t>(integer("Options", "TreeMode", 31));
    RasterHor = integer("Options", "RasterHor", 100);
    RasterVer = integer("Options", "RasterVer", 50);
    PrinterScaleMode = integer("Options", "PrinterScaleMode", 4);
    for (QTreeWidgetItemIterator it(TV_AUSWAHL); *it; ++it)
        if ((*it)->childCount() > 0)
            (*it)->setExpanded(ini.ReadBool("Options", Utf8(GetTreeNodePathKey(*it)), true));
    const int comPort = integer("Options", "ComPort", 1);
    const bool adapter = integer("Options", "ZRProtocol", 1) != 0;
    NoConfigCheck = integer("Options", "NoConfigCheck", 0);
    ReadOnlyMode = integer("Options", "ReadOnly", 0);
    // The diagnosis index dialog keeps its offset here; until that dialog exists the main
    // window takes the value itself.
    DiagIndexOffset = integer("ASiIndex", "Offset", 0) == 32 ? 32 : 0;

    if (asi::CASITools* tools = Tools()) {
        tools->SetLineTimeoutSetting(integer("Options", "StringTimeout", 1000));
        tools->SetAdapter(adapter);
    }
    SelectComPort(comPort);
    if (asi::CASITools* tools = Tools())
        tools->SelectLink(adapter);

    // The language item of that exact name; an unknown name keeps the item loading chose.
    const QString language = FromUtf8(ini.ReadString("Options", "Language", "LanguageItem_DE"));
    for (QAction* item : languageMenu_->actions())
        if (item->objectName() == language)
            item->setChecked(true);

    for (int i = 0; i < kMaxRecentFiles; ++i) {
        const std::string key = "File" + std::to_string(i);
        if (!ini.ValueExists("LastFiles", key))
            continue;
        const QString file = FromUtf8(ini.ReadString("LastFiles", key, {}));
        if (file.isEmpty() || RecentFiles.contains(file, Qt::CaseInsensitive) || RecentFiles.size() >= kMaxRecentFiles)
            continue;
        RecentFiles << file;
    }
    if (!RecentFiles.isEmpty())
        dialogFolder_ = QFileInfo(RecentFiles.first()).absolutePath();
    UpdateRecentFileMenu();
}

void THauptFenster::SelectComPort(int setting)
{
    QAction* chosen = nullptr;
    for (QAction* item : comPortMenu_->actions())
        if (!chosen && PortNumberOf(item->objectName().mid(int(sizeof "ComPortItem_") - 1)) == setting)
            chosen = item;
    if (!chosen && !comPortMenu_->actions().isEmpty())
        chosen = comPortMenu_->actions().first();
    int port = setting;
    if (chosen) {
        chosen->setChecked(true);
        comPortMenu_->setDefaultAction(chosen);
        port = PortNumberOf(chosen->objectName().mid(int(sizeof "ComPortItem_") - 1));
    }
    if (asi::CASITools* tools = Tools()) {
        tools->SetComPort(port);
        if (tools->Link())
            tools->Link()->SetPort(port);
    }
}

void THauptFenster::ComPortItem_COMxClick(QAction* item)
{
    item->setChecked(true);
    comPortMenu_->setDefaultAction(item);
    const int port = PortNumberOf(item->objectName().mid(int(sizeof "ComPortItem_") - 1));
    if (asi::CASITools* tools = Tools()) {
        tools->SetComPort(port);
        if (asi::CiRS232* link = tools->Link()) {
            link->Close(true);
            link->SetPort(port);
        }
    }
    MonitorMenuClick(item);
}

// ----------------------------------------------------------------------------------------
// Folders, hints, language

void THauptFenster::SetUserIconFolder() { UserIconFolder = ::ProgramFolder + QStringLiteral("UserIcons/"); }

void THauptFenster::SetHelpFolder(const QString& code) { HelpFolder = ::ProgramFolder + QStringLiteral("help/") + code + QLatin1Char('/'); }

void THauptFenster::SetManualFolder(const QString& code)
{
    ManualFolder = ::ProgramFolder + QStringLiteral("manuals/") + code + QLatin1Char('/');
}

QString THauptFenster::GetTreeNodePathKey(const QTreeWidgetItem* node) { return TDatenDlg::TreeNodePathKey(node); }

void THauptFenster::ShowHint(const QString& hint) { StatusPanels[0]->setText(hint); }

void THauptFenster::ExtrasStartAssistentItemClick()
{
    // A checkable item has toggled itself already; the check mark is the setting.
}

void THauptFenster::TranslateForm(QObject* component) { Translator.TranslateForm(component); }

void THauptFenster::TranslateAll()
{
    for (QWidget* form : QApplication::topLevelWidgets())
        TranslateForm(form);
    RefreshViews();
}

void THauptFenster::LanguageItem_AnyClick(QAction* item)
{
    Translator.LanguageItemClick(item, this);
    BaseCaption = Translator.Lookup(Translate::Table::Trans, QStringLiteral("HauptFenster"), QString());
    StatusPanels[0]->clear();
    StatusPanels[2]->clear();
    UpdateEditCommands();
    // Translating the form set the bare caption; a loaded file keeps its name in it.
    if (ConfigLoaded)
        UpdateTitle();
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
    // The drag cursors, the device library window and the user-symbol chooser come with
    // the drop rules and the library; the tool buttons show no captions here at all.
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
    // With "Startassistent verwenden" the start assistant offers what the monitor's state
    // allows; it is shown from here once that dialog is part of the program.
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
            return true;
        }
        default:
            return QMainWindow::event(e);
    }
}

void THauptFenster::FillWindowMenu()
{
    for (QAction* a : WindowMenu->actions())
        if (a->property("windowListEntry").toBool()) {
            WindowMenu->removeAction(a);
            delete a;
        }
    const QList<QMdiSubWindow*> windows = MdiArea->subWindowList();
    if (windows.isEmpty())
        return;
    QAction* separator = WindowMenu->addSeparator();
    separator->setProperty("windowListEntry", true);
    int n = 0;
    for (QMdiSubWindow* w : windows) {
        QAction* a = WindowMenu->addAction(QStringLiteral("&%1 %2").arg(++n).arg(w->windowTitle()));
        a->setProperty("windowListEntry", true);
        a->setCheckable(true);
        a->setChecked(w == MdiArea->activeSubWindow());
        connect(a, &QAction::triggered, this, [this, w] { MdiArea->setActiveSubWindow(w); });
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
    const QList<QMdiSubWindow*> windows = MdiArea->subWindowList(QMdiArea::CreationOrder);
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        delete *it;
    WorkingWindows.clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    WriteSettings();
    RecentFiles.clear();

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

void THauptFenster::WriteSettings()
{
    IniFile ini(Path(SettingsFileName()));
    const bool maximized = isMaximized();
    const bool minimized = isMinimized();
    const QRect normal = maximized || minimized ? normalGeometry() : QRect(pos(), size());
    ini.WriteInteger("Window", "State", maximized ? 2 : minimized ? 1 : 0);
    ini.WriteInteger("Window", "Left", normal.x());
    ini.WriteInteger("Window", "Top", normal.y());
    ini.WriteInteger("Window", "Height", normal.height());
    ini.WriteInteger("Window", "Width", normal.width());
    ini.WriteInteger("Window", "PoolWidth", TV_AUSWAHL->width());
    ini.WriteString("Paths", "UserIcons", Utf8(UserIconFolder));
    ini.WriteBool("Options", "Assistent", Item(QStringLiteral("ExtrasStartAssistentItem"))->isChecked());
    ini.WriteInteger("Options", "TreeMode", static_cast<int>(ViewFlags));
    ini.WriteInteger("Options", "TreeLevel", TreeLevel);
    ini.WriteInteger("Options", "RasterHor", RasterHor);
    ini.WriteInteger("Options", "RasterVer", RasterVer);
    ini.WriteInteger("Options", "PrinterScaleMode", PrinterScaleMode);
    // The catalogue's expanded nodes; the catalogue form holds the tree the user sees. It
    // takes its states from the settings when the window is first shown, not before.
    QTreeWidget* catalogue = DatenDlg ? DatenDlg->TV_AUSWAHL() : TV_AUSWAHL;
    for (QTreeWidgetItemIterator it(catalogue); shown_ && *it; ++it)
        if ((*it)->childCount() > 0)
            ini.WriteBool("Options", Utf8(GetTreeNodePathKey(*it)), (*it)->isExpanded());
    if (asi::CASITools* tools = Tools()) {
        ini.WriteInteger("Options", "ComPort", tools->ComPort());
        ini.WriteInteger("Options", "ZRProtocol", tools->IsAdapter() ? 1 : 0);
    }
    for (QAction* item : languageMenu_->actions())
        if (item->isChecked()) {
            ini.WriteString("Options", "Language", Utf8(item->objectName()));
            break;
        }
    // [ASiIndex] belongs to the diagnosis index dialog, which writes it itself.
    // Keys of entries that left the list go too, or they would come back at the next start.
    ini.EraseSection("LastFiles");
    for (int i = 0; i < RecentFiles.size() && i < kMaxRecentFiles; ++i)
        ini.WriteString("Lastfiles", "File" + std::to_string(i), Utf8(RecentFiles[i]));
    ini.UpdateFile();
}

// ----------------------------------------------------------------------------------------
// Files

int THauptFenster::AskSaveChanges()
{
    if (!ConfigLoaded || !Configuration || !Configuration->IsModified())
        return vistel::ui::mrNo;
    const int answer = Translator.MessageDialog(Translator.Text(QStringLiteral("TEXT_007")),
                                                vistel::ui::DialogType::Custom, vistel::ui::mbYesNoCancel);
    if (answer == vistel::ui::mrYes) {
        FileSave();
        return SaveSucceeded ? vistel::ui::mrYes : vistel::ui::mrCancel;
    }
    return answer == vistel::ui::mrNo ? vistel::ui::mrNo : vistel::ui::mrCancel;
}

bool THauptFenster::LoadConfigurationFromFile(const QString& fileName)
{
    // The model reads into the open configuration only when the whole file is good, so a
    // failed open leaves it as it was.
    const bool loaded = Configuration->ReadConfigurationFile(Path(fileName)) == OASiKonfiguration::kResultOk;
    if (loaded) {
        CurrentOutputMode = 0;
        const QList<QMdiSubWindow*> windows = MdiArea->subWindowList(QMdiArea::CreationOrder);
        for (auto it = windows.rbegin(); it != windows.rend(); ++it)
            delete *it;
        WorkingWindows.clear();
        CurrentFileName = fileName;
        SetLoaded(true);
    }
    return loaded;
}

bool THauptFenster::OpenConfigurationFile(const QString& name, bool check)
{
    (void)check;  // the configuration check of an opened file comes with the check itself
    if (name.isEmpty() || !Configuration)
        return false;
    // A name relative to the working folder (the command line) must still name the file at
    // the next start, when it comes from the recent-file list.
    const QString fileName = QFileInfo(name).absoluteFilePath();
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
    UpdateTitle();
    AddRecentFile();
    Configuration->ClearUndo();
    Configuration->SaveUndoStep();
    return true;
}

void THauptFenster::FileOpen()
{
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("OpenDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    const QStringList filters = FileFilter(Translator.Text(QStringLiteral("TEXT_054"))).split(QStringLiteral(";;"));
    dialog.setNameFilters(filters);
    if (filters.size() > 1)
        dialog.selectNameFilter(filters[1]);
    dialog.setDefaultSuffix(QStringLiteral("WQ3"));
    if (!dialogFolder_.isEmpty())
        dialog.setDirectory(dialogFolder_);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    SetDiagnosisMode(false);
    OpenConfigurationFile(dialog.selectedFiles().first(), true);
}

void THauptFenster::FileSave()
{
    if (!Configuration)
        return;
    // Files are written as ".WQ3" only; any other name goes through save-as. Linux names
    // keep their case, so "x.wq3" counts as such a file too.
    if (CurrentFileName.isEmpty() || QFileInfo(CurrentFileName).suffix().compare(QLatin1String("WQ3"), Qt::CaseInsensitive) != 0) {
        FileSaveAs();
        return;
    }
    const int result = Configuration->WriteConfigurationFile(Path(CurrentFileName));
    SaveSucceeded = result == OASiKonfiguration::kResultOk;
    if (!SaveSucceeded) {
        // The model leaves the message to its caller; a save that fails in silence looks done.
        Configuration->ReportResult(result);
        CurrentFileName.clear();
    }
    UpdateTitle();
    AddRecentFile();
}

void THauptFenster::FileSaveAs()
{
    if (!Configuration)
        return;
    QString proposal;
    if (!CurrentFileName.isEmpty()) {
        const QFileInfo info(CurrentFileName);
        dialogFolder_ = info.absolutePath();
        proposal = info.completeBaseName() + QStringLiteral(".WQ3");
    }
    SaveSucceeded = false;
    for (;;) {
        QFileDialog dialog(this);
        dialog.setObjectName(QStringLiteral("SaveDialog"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilters(FileFilter(Translator.Text(QStringLiteral("TEXT_050"))).split(QStringLiteral(";;")));
        dialog.setDefaultSuffix(QStringLiteral("WQ3"));
        if (!dialogFolder_.isEmpty())
            dialog.setDirectory(dialogFolder_);
        dialog.selectFile(proposal);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return;
        const QString chosen = dialog.selectedFiles().first();
        const QFileInfo info(chosen);
        const QString target = info.suffix().compare(QLatin1String("WQ3"), Qt::CaseInsensitive) == 0
                                   ? chosen
                                   : info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".WQ3");
        // The dialog asked about overwriting the name it showed; a changed name it has not
        // asked about goes back to it.
        if (target != chosen && QFileInfo::exists(target)) {
            proposal = QFileInfo(target).fileName();
            dialogFolder_ = info.absolutePath();
            continue;
        }
        CurrentFileName = target;
        break;
    }
    FileSave();
}

void THauptFenster::LastFileItemClick(QAction* item)
{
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
    for (int i = 0; i < RecentFiles.size(); ++i)
        if (RecentFiles[i].compare(CurrentFileName, Qt::CaseInsensitive) == 0) {
            RecentFiles.removeAt(i);
            break;
        }
    while (RecentFiles.size() >= kMaxRecentFiles)
        RecentFiles.removeLast();
    RecentFiles.prepend(CurrentFileName);
    UpdateRecentFileMenu();
}

void THauptFenster::RemoveRecentFile(const QString& fileName)
{
    for (int i = 0; i < RecentFiles.size(); ++i)
        if (RecentFiles[i].compare(fileName, Qt::CaseInsensitive) == 0) {
            RecentFiles.removeAt(i);
            UpdateRecentFileMenu();
            return;
        }
}

void THauptFenster::UpdateRecentFileMenu()
{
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
        caption += QStringLiteral(" - [") + QString::fromLatin1(Configuration->GetTitle()) + QLatin1Char(']');
    caption += QStringLiteral(" - [") + CurrentFileName + QLatin1Char(']');
    setWindowTitle(caption);
}

void THauptFenster::SetLoaded(bool loaded)
{
    ConfigLoaded = loaded;
    const bool on = IsDiagnoseTicked();
    for (const char* name : {"FileSaveItem", "FileSaveAsItem"})
        Item(QLatin1String(name))->setEnabled(loaded && !on);
    for (const char* name : {"SaveButton", "SaveAsButton"})
        Button(QLatin1String(name))->setEnabled(loaded && !on);
}

void THauptFenster::LoadDeviceBitmaps()
{
    const std::string bitmaps = vistel::folders::FindIgnoringCase(Path(::ProgramFolder), "BITMAPS");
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
            DisableImageList.Add(current);
        }
    }
    const QImage andSymbol = load(QStringLiteral("AND.bmp"));
    ImageListe.Add(andSymbol.isNull() ? unknown : andSymbol);
}

void THauptFenster::LoadHelpIndex()
{
    HelpFiles.clear();
    for (QStringList& list : HelpDestinations)
        list.clear();
    const std::string help = vistel::folders::FindIgnoringCase(Path(::ProgramFolder), "HELP");
    if (help.empty())
        return;
    const std::string index =
        vistel::folders::FindIgnoringCase(help, OemId == QLatin1String("KORVA") ? "HELP_M.INI" : "HELP.INI");
    if (index.empty())
        return;
    const IniFile ini(index);
    for (const auto& [key, value] : ini.ReadSectionValues("files"))
        HelpFiles << FromUtf8(key) + QLatin1Char('=') + FromUtf8(value);
    for (std::size_t n = 0; n < HelpDestinations.size(); ++n)
        for (const auto& [key, value] : ini.ReadSectionValues("destinations_" + std::to_string(n)))
            HelpDestinations[n] << FromUtf8(key) + QLatin1Char('=') + FromUtf8(value);
}

// ----------------------------------------------------------------------------------------
// Hooks of commands that are not part of the program yet

void THauptFenster::RefreshViews()
{
    // The working windows rebuild their node texts here once they exist.
}

void THauptFenster::UpdateEditCommands()
{
    // The edit commands follow the selection once the trees exist; until then they stay off.
}

void THauptFenster::MonitorMenuClick(QAction* sender)
{
    // The monitor commands enable themselves from the status query once they exist; the
    // port choice is the Monitor menu's only command so far.
    (void)sender;
}

void THauptFenster::SetDiagnosisMode(bool on)
{
    // Diagnosis is never on yet; switching it off keeps the menu state consistent.
    if (on)
        return;
    DiagnoseAnzeige->stop();
    Item(QStringLiteral("DiagnoseItem"))->setChecked(false);
    Button(QStringLiteral("DiagnoseButton"))->setChecked(false);
    DiagnosisRestart = true;
    comPortMenu_->menuAction()->setEnabled(true);
    SetLoaded(ConfigLoaded);
    UpdateEditCommands();
    MonitorMenuClick(Item(QStringLiteral("DiagnoseItem")));
}

// ----------------------------------------------------------------------------------------
// Download and read-back

std::optional<QString> THauptFenster::EnterPassword(bool checkLength)
{
    if (!PASSDLG)
        return std::nullopt;
    PASSDLG->Prepare(true, checkLength);
    if (PASSDLG->IsRemembered()) {
        PASSDLG->RestartValidity();
        return PASSDLG->Password();
    }
    CentreDialog(PASSDLG);
    // A refused input keeps the window open by itself: only OK and Cancel come back here.
    if (PASSDLG->ShowModal() != vistel::ui::mrOk)
        return std::nullopt;
    return PASSDLG->Password();
}

int THauptFenster::DownloadWithPassword()
{
    if (!Configuration)
        return asi::LinkAborted;
    const std::optional<QString> password = EnterPassword(true);
    if (!password)
        return asi::LinkAborted;
    if (ProgressDlg)
        ProgressDlg->setWindowTitle(Item(QStringLiteral("WriteItem"))->statusTip());
    // The window's edit keeps the password while it is remembered; the copies made for
    // the command are overwritten once it has been sent.
    QByteArray bytes = password->toLatin1();
    std::string secret(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    std::fill(bytes.begin(), bytes.end(), '\0');
    const int result = Configuration->DownloadConfiguration(secret);
    volatile char* p = secret.data();
    for (std::size_t i = 0; i < secret.size(); ++i)
        p[i] = 0;
    return result;
}

int THauptFenster::UploadFromMonitor()
{
    if (!Configuration)
        return asi::LinkAborted;
    if (ProgressDlg)
        ProgressDlg->setWindowTitle(Item(QStringLiteral("ReadItem"))->statusTip());
    return Configuration->UploadConfiguration();
}

void THauptFenster::CentreDialog(QWidget* dialog) const
{
    const QRect frame = frameGeometry();
    dialog->move(frame.center() - QPoint(dialog->width() / 2, dialog->height() / 2));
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
    // Undo and redo enable themselves once their commands are part of the program.
    (void)canUndo, (void)canRedo;
}

const UserIcon* THauptFenster::LookUpUserIcon(int symbol)
{
    (void)symbol;
    return nullptr;
}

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

void CreateApplicationForms(THauptFenster::StartOptions options)
{
    auto* window = new THauptFenster(nullptr, std::move(options));
    TDatenDlg::Options catalogue;
    catalogue.mutingEnabled = window->MutingEnabled;
    catalogue.text = [](const QString& key) {
        return GlobalTranslator ? GlobalTranslator->Lookup(Translate::Table::Trans, key, key) : key;
    };
    const QString settings = window->SettingsFileName();
    catalogue.readOption = [settings](const QString& key, bool defaultValue) {
        return IniFile(Path(settings)).ReadBool("Options", Utf8(key), defaultValue);
    };
    // The dialogs in their order; the ones not part of the program yet join in between.
    PASSDLG = new TPASSDLG(nullptr);
    ProgressDlg = new TProgressDlg(asi::GlobalMonitorStatus(), nullptr);
    DatenDlg = new TDatenDlg(window->Database(), catalogue, nullptr);
}

void DestroyApplicationForms()
{
    delete HauptFenster;
    delete DatenDlg;
    DatenDlg = nullptr;
    delete ProgressDlg;
    ProgressDlg = nullptr;
    // Its destructor forgets the password.
    delete PASSDLG;
    PASSDLG = nullptr;
}

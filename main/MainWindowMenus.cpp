/*
 * Builds the fixed parts of the main window: client area, hidden trees, status bar, timers, menus,
 * tree popup and tool bar. CreateComponents runs the whole construction, and its order matters,
 * because the Connect steps at its end look up by name the items and buttons that CreateMenus and
 * CreateToolBar have just made. The object names given here are therefore the link between a
 * command and its handler, while captions and hints are display text. Many commands are just
 * created here and get connected or enabled by those later steps or by SetLoaded. Widgets that
 * other methods need are kept in members such as MdiArea, WindowMenu and StatusPanels.
 */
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
#include "ToolGlyphs.h"
#include "UpdateManager.h"

#include "MainWindowCommon.h"
#include "MainWindowStatusPanel.h"

using namespace mainwindow;

namespace {

// A menu of the menu bar, or a submenu of another menu.
template <class Owner>
QMenu* AddMenu(Owner* owner, const char* name, const QString& title)
{
    // The owner's addMenu creates the menu and keeps ownership. Later code searches by the object
    // name, as FillManualMenu does for "HelpManualItem", so the title can change without breaking
    // a lookup but the name cannot.
    QMenu* menu = owner->addMenu(title);
    menu->setObjectName(QLatin1String(name));
    return menu;
}

// Items start disabled; these few are usable from the start, whatever is loaded.
QAction* Enabled(QAction* a)
{
    // Handing the action back lets the call wrap AddItem inside a connect or an assignment.
    a->setEnabled(true);
    return a;
}

}  // namespace

QIcon THauptFenster::ToolGlyph(const QString& command)
{
    // The glyph files drawn by the build come first; a build tree or an installation
    // without them still gets the same drawings.
    QImage glyph;
    // A missing folder, a missing file and an unreadable picture all leave glyph null, and that
    // alone selects the drawn version below.
    const std::string bitmaps = vistel::folders::FindIgnoringCase(Path(::ProgramFolder), "BITMAPS");
    if (!bitmaps.empty()) {
        const std::string file = vistel::folders::FindIgnoringCase(bitmaps, Utf8(toolglyphs::FileName(command)));
        if (!file.empty())
            glyph.load(FromPath(file));
    }
    QIcon icon;
    if (glyph.isNull()) {
        // Two pixmaps, one at twice the size, let QIcon pick a sharp one on a high-resolution
        // screen.
        for (int size : {toolglyphs::kSize, 2 * toolglyphs::kSize}) {
            const QImage drawn = toolglyphs::Draw(command, size);
            // Without a drawing for this command the icon is returned as it stands, which on the
            // first pass means empty; the button then has no picture but still works.
            if (drawn.isNull())
                return icon;
            icon.addPixmap(QPixmap::fromImage(drawn), QIcon::Normal);
            icon.addPixmap(QPixmap::fromImage(toolglyphs::Disabled(drawn)), QIcon::Disabled);
        }
        return icon;
    }
    // The disabled picture is worked out from the normal one, so a glyph file is needed for the
    // normal state alone.
    icon.addPixmap(QPixmap::fromImage(glyph), QIcon::Normal);
    icon.addPixmap(QPixmap::fromImage(toolglyphs::Disabled(glyph)), QIcon::Disabled);
    return icon;
}

void THauptFenster::CreateComponents()
{
    resize(1000, 700);
    vistel::ui::SetShowHint(this, true);

    // Client area: the dock site of the device library, the splitter and the MDI area.
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Panel1 = new QWidget(Splitter1);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // The layout has no margins, so that a library docked here fills the panel to its edges.
    Panel1->setLayout(new QVBoxLayout);
    Panel1->layout()->setContentsMargins(0, 0, 0, 0);
    MdiArea = new QMdiArea(Splitter1);
    MdiArea->setObjectName(QStringLiteral("MdiArea"));
    MdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Splitter1->addWidget(Panel1);
    Splitter1->addWidget(MdiArea);
    // Index 1 is the MDI area, the second widget added. It takes the extra width when the window
    // grows, while Panel1 at index 0 keeps the default factor.
    Splitter1->setStretchFactor(1, 1);
    setCentralWidget(Splitter1);

    // As a child of the MDI area the picture uses that area's coordinates, which is why
    // LoadDeviceBitmaps can set its geometry from MdiArea->rect(). It stays hidden until that
    // method finds a picture, and mouse events pass through it to the area.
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
    // This tree belongs to no layout; left visible, it would appear over the window's top left
    // corner.
    TV_AUSWAHL->hide();
    ConfigScrollBox = new QScrollArea(this);
    ConfigScrollBox->setObjectName(QStringLiteral("ConfigScrollBox"));
    auto* trees = new QWidget(ConfigScrollBox);
    auto* treeLayout = new QVBoxLayout(trees);
    // The loop goes over the addresses of the members, so assigning through the pointer fills
    // TV_NONE, TV_OSSD1 and TV_OSSD2 themselves. Object names follow after the loop, since the
    // loop variable does not know which member it stands for.
    for (QTreeWidget** tree : {&TV_NONE, &TV_OSSD1, &TV_OSSD2}) {
        *tree = new QTreeWidget(trees);
        (*tree)->setHeaderHidden(true);
        treeLayout->addWidget(*tree);
    }
    TV_NONE->setObjectName(QStringLiteral("TV_NONE"));
    TV_OSSD1->setObjectName(QStringLiteral("TV_OSSD1"));
    TV_OSSD2->setObjectName(QStringLiteral("TV_OSSD2"));
    // The layout must be in place before setWidget, or the scroll area would not show the trees
    // properly. From here on the scroll area owns the container and, through it, the three trees.
    ConfigScrollBox->setWidget(trees);
    ConfigScrollBox->hide();

    // Status bar with its three panels.
    StatusLine = new QStatusBar(this);
    StatusLine->setObjectName(QStringLiteral("StatusLine"));
    StatusLine->setSizeGripEnabled(true);
    // Panels 0 and 1 get the same minimum and maximum and so stay at 250 and 140 pixels. Panel 2
    // has 400 as its minimum and, being added with stretch 1, takes the rest of the bar.
    const int widths[3] = {250, 140, 400};
    for (int i = 0; i < 3; ++i) {
        auto* panel = new StatusPanel(StatusLine);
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

    // Setting up the timers here does not start them. StartTimer fires once, 1000 ms after its
    // start; DiagnoseAnzeige is no single shot and, while running, fires again after 200 ms, five
    // times a second.
    StartTimer = new QTimer(this);
    StartTimer->setObjectName(QStringLiteral("StartTimer"));
    StartTimer->setInterval(1000);
    StartTimer->setSingleShot(true);
    connect(StartTimer, &QTimer::timeout, this, &THauptFenster::StartTimerTimer);
    DiagnoseAnzeige = new QTimer(this);
    DiagnoseAnzeige->setObjectName(QStringLiteral("DiagnoseAnzeige"));
    DiagnoseAnzeige->setInterval(200);

    // Menus and tool bar come before the Connect calls: ConnectFileCommands needs FileNewItem and
    // NewButton to exist, and ConnectHelpCommands leaves a command unconnected when its item is
    // not found. MdiArea has to be there even earlier, because CreateWindowMenu connects to one of
    // its signals.
    CreateMenus();
    CreateToolBar();
    ConnectTreeCommands();
    ConnectWindowCommands();
    ConnectFileCommands();
    ConnectEditCommands();
    ConnectHelpCommands();

    // F5 refreshes every view.
    auto* refresh = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(refresh, &QShortcut::activated, this, &THauptFenster::RefreshViews);
}

void THauptFenster::CreateMenus()
{
    // menuBar() creates the bar on the first call. The order of the calls below is the order of
    // the menus from left to right; CreateTreePopup takes no bar because its menu does not hang
    // there.
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));
    CreateFileMenu(bar);
    CreateEditMenu(bar);
    CreateMonitorMenu(bar);
    CreateExtrasMenu(bar);
    CreateWindowMenu(bar);
    CreateHelpMenu(bar);
    CreateTreePopup();
}

void THauptFenster::CreateFileMenu(QMenuBar* bar)
{
    QMenu* file = AddMenu(bar, "FileMenu", QStringLiteral("&Datei"));
    // The file commands connect themselves (ConnectFileCommands).
    AddItem(file, "FileNewItem", QStringLiteral("&Neu"), QStringLiteral("Neue Konfiguration erstellen"), QKeySequence::New);
    // Open is usable at once, while FileNewItem waits for the end of ConnectFileCommands to be
    // enabled. FileOpen itself still returns without doing anything as long as there is no
    // Configuration.
    Enabled(AddItem(file, "FileOpenItem", QStringLiteral("Ö&ffnen..."), QStringLiteral("Konfigurationsdatei öffnen"),
                    QKeySequence::Open));
    AddItem(file, "FileSaveItem", QStringLiteral("&Speichern"), QStringLiteral("Konfiguration speichern"));
    AddItem(file, "FileSaveAsItem", QStringLiteral("Speichern &Unter..."),
            QStringLiteral("Konfiguration unter einem neuen Namen speichern"));
    file->addSeparator();
    AddItem(file, "FilePrintTextItem", QStringLiteral("Konfiguration als &Text ..."),
            QStringLiteral("Konfiguration als Text drucken"));
    AddItem(file, "FilePrintGraphicItem", QStringLiteral("Aktives Fenster als &Grafik ..."),
            QStringLiteral("Aktives Fenster als Grafik drucken"));
    AddItem(file, "FilePrintSetupItem", QStringLiteral("Drucker&einrichtung..."),
            QStringLiteral("Drucker auswählen und einrichten"));
    // Belongs to the recent-file entries: UpdateRecentFileMenu shows it when the list has an entry
    // and hides it again when the list is empty, so that no two lines stand together.
    fileSeparator_ = file->addSeparator();
    fileSeparator_->setObjectName(QStringLiteral("FileSeparator"));
    fileSeparator_->setVisible(false);
    QAction* exitSeparator = file->addSeparator();
    // Exit goes through QWidget::close, so the window still receives its close event and can
    // refuse; quitting the application directly would pass that by.
    connect(Enabled(AddItem(file, "FileExitItem", QStringLiteral("&Beenden"), QStringLiteral("Programm beenden"),
                            QKeySequence(Qt::ALT | Qt::Key_F4))),
            &QAction::triggered, this, &QWidget::close);
    exitSeparator->setObjectName(QStringLiteral("FileExitSeparator"));
}

void THauptFenster::CreateEditMenu(QMenuBar* bar)
{
    // The items start disabled and none is connected here. SetLoaded switches EditCheckItem,
    // EditMonitorItem and EditDeviceIndexItem along with the loaded configuration; it does not
    // touch the others.
    QMenu* edit = AddMenu(bar, "EditMenu", QStringLiteral("&Bearbeiten"));
    AddItem(edit, "EditUndoItem", QStringLiteral("&Rückgängig"), QStringLiteral("Letzte Änderung rückgängig machen"),
            QKeySequence(Qt::CTRL | Qt::Key_Z));
    AddItem(edit, "EditRedoItem", QStringLiteral("&Wiederherstellen"),
            QStringLiteral("Rückgängig gemachte Änderung wiederherstellen"), QKeySequence(Qt::CTRL | Qt::Key_Y));
    edit->addSeparator();
    // Name and caption differ on purpose of use: code finds the item as EditCopyItem, while the
    // user reads that a block is remembered for inserting and assigning.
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
}

void THauptFenster::CreateMonitorMenu(QMenuBar* bar)
{
    QMenu* monitor = AddMenu(bar, "MonitorMenu", QStringLiteral("&Monitor"));
    QAction* diagnose = AddItem(monitor, "DiagnoseItem", QStringLiteral("&Diagnose"),
                                QStringLiteral("Diagnoseinformationen des Sicherheitsmonitors anzeigen"));
    // Checkable because it stands for a mode that lasts, not for a single action; DiagnoseButton
    // on the tool bar is made checkable for the same mode.
    diagnose->setCheckable(true);
    AddItem(monitor, "ReadItem", QStringLiteral("&Konfigurationsabfrage ..."),
            QStringLiteral("Auslesen der aktuellen Konfiguration des Sicherheitsmonitors"));
    AddItem(monitor, "WriteItem", QStringLiteral("&Neukonfiguration ..."),
            QStringLiteral("Aktuelle Konfiguration in den Sicherheitsmonitor laden"));
    AddItem(monitor, "TeachItem", QStringLiteral("&Codetabellen teachen ..."),
            QStringLiteral("Teachen der Codesequenzen im Sicherheitsmonitor"));
    QMenu* protocol = AddMenu(monitor, "ProtokollItem", QStringLiteral("K&onfigurationsprotokoll"));
    protocol->menuAction()->setStatusTip(QStringLiteral("Konfigurationsprotokoll vom Sicherheitsmonitor anfordern"));
    // AddMenu leaves a menu enabled, unlike AddItem, so this one is disabled by hand. While its
    // menuAction is disabled the submenu does not open, whatever the state of the three items in
    // it.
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
    // Kept in a member, as is the group below, so that the list of ports can be reached after this
    // method has ended.
    comPortMenu_ = AddMenu(monitor, "ComPortItem", QStringLiteral("&Sc&hnittstelle"));
    comPortMenu_->menuAction()->setStatusTip(QStringLiteral("Serielle Schnittstelle zum Sicherheitsmonitor wählen"));
    comPortGroup_ = new QActionGroup(comPortMenu_);
    comPortGroup_->setExclusive(true);
    // For n = 1 this gives the caption "COM&1" with hotkey 1 and the object name
    // "ComPortItem_COM1", ticked as the default. The exclusive group unticks the one port when the
    // other is chosen.
    for (int n : {1, 2}) {
        QAction* port = comPortMenu_->addAction(QStringLiteral("COM&%1").arg(n));
        port->setObjectName(QStringLiteral("ComPortItem_COM%1").arg(n));
        port->setCheckable(true);
        port->setChecked(n == 1);
        comPortGroup_->addAction(port);
        // The signal triggered comes from the user's choice, not from setChecked. Ticking COM1
        // above therefore does not run the handler, and code that ticks a port later does not
        // reach it that way either.
        connect(port, &QAction::triggered, this, [this, port] { ComPortItem_COMxClick(port); });
    }
}

void THauptFenster::CreateExtrasMenu(QMenuBar* bar)
{
    QMenu* extras = AddMenu(bar, "ExtrasMenu", QStringLiteral("E&xtras"));
    AddItem(extras, "ExtrasAnzeigeItem", QStringLiteral("&Anzeigeoptionen ..."),
            QStringLiteral("Anzeige der Bausteine einstellen"));
    languageMenu_ = AddMenu(extras, "ExtrasLanguageItem", QStringLiteral("&Sprache"));
    languageMenu_->menuAction()->setStatusTip(QStringLiteral("Landessprache auswählen"));
    // The group makes the languages exclude one another and is owned by the menu, so the local
    // pointer may go out of scope.
    auto* languages = new QActionGroup(languageMenu_);
    languages->setExclusive(true);
    const struct {
        const char* name;
        const char* caption;
        const char* hint;
    } builtIn[] = {{"LanguageItem_DE", "&Deutsch", "Alle Texte in Deutsch anzeigen"},
                   {"LanguageItem_EN", "&Englisch", "Alle Texte in Englisch anzeigen"}};
    for (const auto& l : builtIn) {
        QAction* item =
            Enabled(AddItem(languageMenu_, l.name, QString::fromUtf8(l.caption), QString::fromUtf8(l.hint)));
        item->setCheckable(true);
        // The name is turned into a std::string for the comparison; two char pointers would be
        // compared by address. German is ticked at first, matching the captions written in this
        // code.
        item->setChecked(std::string(l.name) == "LanguageItem_DE");
        languages->addAction(item);
        connect(item, &QAction::triggered, this, [this, item] { LanguageItem_AnyClick(item); });
    }
    QAction* assistant = Enabled(AddItem(extras, "ExtrasStartAssistentItem", QStringLiteral("Startassistent verwenden"),
                                         QStringLiteral("Startassistent beim Programmstart anzeigen")));
    assistant->setCheckable(true);
    // Ticked before the connection is made and without a triggered signal, so the preset does not
    // run ExtrasStartAssistentItemClick.
    assistant->setChecked(true);
    connect(assistant, &QAction::triggered, this, [this] { ExtrasStartAssistentItemClick(); });
}

void THauptFenster::CreateWindowMenu(QMenuBar* bar)
{
    WindowMenu = AddMenu(bar, "WindowMenu", QStringLiteral("&Fenster"));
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
    // Docked is the starting state, in line with Panel1 being set up as the dock site. Nothing is
    // connected to the item here.
    docked->setChecked(true);
    // The list follows the windows, so that it is right however the menu is read.
    connect(WindowMenu, &QMenu::aboutToShow, this, &THauptFenster::FillWindowMenu);
    // Qt also sends this signal with a null window when no subwindow is active any more, so the
    // list is brought up to date after the last window closes too.
    connect(MdiArea, &QMdiArea::subWindowActivated, this, &THauptFenster::FillWindowMenu);
}

void THauptFenster::CreateHelpMenu(QMenuBar* bar)
{
    QMenu* help = AddMenu(bar, "HelpMenu", QStringLiteral("&Hilfe"));
    AddItem(help, "HelpContentsItem", QStringLiteral("&Hilfethemen ..."), QStringLiteral("Hilfethemen anzeigen"));
    // FillManualMenu finds this submenu by its name and fills it whenever the help menu is about
    // to open.
    QMenu* manuals = AddMenu(help, "HelpManualItem", QStringLiteral("Hand&bücher"));
    // Hidden while it is still empty. FillManualMenu makes it visible even when it finds no
    // manual, because it then puts in a disabled line saying so.
    manuals->menuAction()->setVisible(false);
    AddItem(help, "HelpAboutItem", QStringLiteral("Inf&o ..."), QStringLiteral("Informationen über das Programm"));
}

void THauptFenster::CreateTreePopup()
{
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
    // Ctrl+P is given to this item; FilePrintGraphicItem in the file menu is created without a
    // shortcut.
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
    // The main window owns the bar. The object name is also what QMainWindow uses to recognise a
    // tool bar when it saves and restores its layout.
    SpeedBar = addToolBar(QStringLiteral("SpeedBar"));
    SpeedBar->setObjectName(QStringLiteral("SpeedBar"));
    SpeedBar->setMovable(false);
    // Larger glyphs are scaled down to 20 by 20, but QIcon does not enlarge smaller ones.
    SpeedBar->setIconSize(QSize(20, 20));
    // The same string serves as the button's name and as the key under which ToolGlyph finds its
    // picture. It turns up again in tables such as the one in ConnectFileCommands, so a new name
    // has to be changed in all these places.
    AddButton("NewButton", QStringLiteral("Neue Konfiguration erstellen"), ToolGlyph(QStringLiteral("NewButton")));
    AddButton("OpenButton", QStringLiteral("Konfigurationsdatei öffnen"), ToolGlyph(QStringLiteral("OpenButton")));
    // Matches FileOpenItem, which is enabled from the start as well; NewButton follows in
    // ConnectFileCommands.
    Button(QStringLiteral("OpenButton"))->setEnabled(true);
    AddButton("SaveButton", QStringLiteral("Konfiguration speichern"), ToolGlyph(QStringLiteral("SaveButton")));
    AddButton("SaveAsButton", QStringLiteral("Konfiguration unter einem neuen Namen speichern"),
              ToolGlyph(QStringLiteral("SaveAsButton")));
    // Runs the same command as FilePrintGraphicItem, not the text print item: ConnectFileCommands
    // pairs those two.
    AddButton("PrintButton", QStringLiteral("Aktives Fenster als Grafik drucken"), ToolGlyph(QStringLiteral("PrintButton")));
    SpeedBar->addSeparator();
    AddButton("UndoButton", QStringLiteral("Letzte Änderung rückgängig machen"), ToolGlyph(QStringLiteral("UndoButton")));
    AddButton("RedoButton", QStringLiteral("Rückgängig gemachte Änderung wiederherstellen"), ToolGlyph(QStringLiteral("RedoButton")));
    SpeedBar->addSeparator();
    // SetLoaded enables this button and the next two together with their edit menu items.
    // AnzeigeButton is not among the names it switches.
    AddButton("CheckButton", QStringLiteral("Konfiguration überprüfen"), ToolGlyph(QStringLiteral("CheckButton")));
    AddButton("MonitorButton", QStringLiteral("Monitor- und Businformationen bearbeiten"), ToolGlyph(QStringLiteral("MonitorButton")));
    AddButton("DeviceIndexButton", QStringLiteral("Diagnoseindizes der Bausteine zuordnen"), ToolGlyph(QStringLiteral("DeviceIndexButton")));
    AddButton("AnzeigeButton", QStringLiteral("Anzeige der Bausteine einstellen"), ToolGlyph(QStringLiteral("AnzeigeButton")));
    SpeedBar->addSeparator();
    QToolButton* diagnose = AddButton("DiagnoseButton", QStringLiteral("Diagnose"), ToolGlyph(QStringLiteral("DiagnoseButton")));
    // Being checkable, the button stays pressed while the mode is on, where the plain buttons
    // spring back.
    diagnose->setCheckable(true);
    QToolButton* startStop = AddButton("StartStopButton", QStringLiteral("Onlinebetrieb des Sicherheitsmonitors aktivieren"), ToolGlyph(QStringLiteral("StartStopButton")));
    startStop->setProperty("Tag", 1);
    SpeedBar->addSeparator();
    AddButton("WindowNewButton", QStringLiteral("Standardfenster anzeigen"), ToolGlyph(QStringLiteral("WindowNewButton")));
    AddButton("CascadeButton", QStringLiteral("Fenster überlappend anordnen"), ToolGlyph(QStringLiteral("CascadeButton")));
    AddButton("TileHorizontalButton", QStringLiteral("Fenster übereinander anordnen"), ToolGlyph(QStringLiteral("TileHorizontalButton")));
    AddButton("TileVerticalButton", QStringLiteral("Fenster nebeneinander anordnen"), ToolGlyph(QStringLiteral("TileVerticalButton")));
    AddButton("ZoomInButton", QStringLiteral("Schaltplan vergrößern"), ToolGlyph(QStringLiteral("ZoomInButton")));
    AddButton("ZoomOutButton", QStringLiteral("Schaltplan verkleinern"), ToolGlyph(QStringLiteral("ZoomOutButton")));
    SpeedBar->addSeparator();
    // ConnectHelpCommands enables both help buttons. It also puts an event filter on
    // HelpAboutButton, because the clicked signal does not tell which mouse button or modifier
    // keys were used.
    AddButton("HelpButton", QStringLiteral("Hilfethemen anzeigen"), ToolGlyph(QStringLiteral("HelpButton")));
    AddButton("HelpAboutButton", QStringLiteral("Informationen über das Programm"), ToolGlyph(QStringLiteral("HelpAboutButton")));
}


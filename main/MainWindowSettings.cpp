/*
 * Carries the main window's state between the settings file and the running program, and handles
 * the serial port and language choices that belong to it. ReadSettings fills members, menus and
 * the communication tools; WriteSettings collects the state again at close. The check marks in the
 * port and language menus are part of that state, and the object names of their items are parsed
 * or stored. ListComPorts replaces the port items, so it belongs before ReadSettings, whose call
 * to SelectComPort picks from the items it finds.
 */
#include "THauptFenster.h"

#include <QAction>
#include <QRadioButton>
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
#include "TAssignDevIndexDlg.h"
#include "TDatenDlg.h"
#include "TPASSDLG.h"
#include "TProgressDlg.h"
#include "UpdateManager.h"

#include "MainWindowCommon.h"

using namespace mainwindow;

using vistel::settings::IniFile;

// Tolerates a missing machine-wide key: OemId and MutingEnabled then keep the values they had. A
// muting value that exists counts as on only when it is exactly 1, so 0 or 2 switches it off.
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

// Reads the digits after the first COM, in any letter case, once menu mnemonics are removed:
// CO&M12 gives 12. Text without COM, or without a digit right after it, gives 1.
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
    // The bound ends the loop once the number reaches six digits, which keeps the int from
    // overflowing; further digits are ignored.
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
        // Keys with other names are skipped, since PortNumberOf would turn them into port 1. An
        // empty value sets no override.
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
    // When the scan finds nothing, the items already in the menu stay.
    if (names.isEmpty())
        return;
    // actions() hands out a copy of the list, so items can be removed while it is walked. Deleting
    // an action also ends its connection to the click handler.
    for (QAction* old : comPortMenu_->actions()) {
        comPortGroup_->removeAction(old);
        comPortMenu_->removeAction(old);
        delete old;
    }
    for (const QString& name : names) {
        QAction* port = comPortMenu_->addAction(name);
        // SelectComPort and ComPortItem_COMxClick cut this prefix off and read the port number
        // from the rest, so all three places must agree on the name's form.
        port->setObjectName(QStringLiteral("ComPortItem_") + name);
        port->setCheckable(true);
        comPortGroup_->addAction(port);
        connect(port, &QAction::triggered, this, [this, port] { ComPortItem_COMxClick(port); });
    }
}

void THauptFenster::FindPdfReader()
{
    // State 1 goes with a reader path that was found, 0 with an empty PdfReader.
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
    // Position and size are set before the maximized or minimized state, so that they become the
    // geometry the window returns to on restore.
    move(left, top);
    // A stored size that is too small is raised: 50 by 400 becomes 200 by 400.
    resize(std::max(w, 200), std::max(h, 150));
    if (state == 2)
        setWindowState(Qt::WindowMaximized);
    else if (state == 1)
        setWindowState(Qt::WindowMinimized);
    poolWidth_ = integer("Window", "PoolWidth", TV_AUSWAHL->width());
    TV_AUSWAHL->resize(poolWidth_, TV_AUSWAHL->height());

    // The present folder is the default, so SetUserIconFolder must have run earlier to count when
    // the key is missing.
    UserIconFolder = FromUtf8(ini.ReadString("Paths", "UserIcons", Utf8(UserIconFolder)));
    Item(QStringLiteral("ExtrasStartAssistentItem"))->setChecked(ini.ReadBool("Options", "Assistent", true));
    VersionInfoFile = FromUtf8(ini.ReadString("Options", "VersionInfoFile", "version.pdf"));
    ViewFlags = static_cast<std::uint32_t>(integer("Options", "TreeMode", 31));
    RasterHor = integer("Options", "RasterHor", 100);
    RasterVer = integer("Options", "RasterVer", 50);
    PrinterScaleMode = integer("Options", "PrinterScaleMode", 4);
    // Nodes without children are passed over. A node the settings do not know yet opens expanded.
    for (QTreeWidgetItemIterator it(TV_AUSWAHL); *it; ++it)
        if ((*it)->childCount() > 0)
            (*it)->setExpanded(ini.ReadBool("Options", Utf8(GetTreeNodePathKey(*it)), true));
    const int comPort = integer("Options", "ComPort", 1);
    const bool adapter = integer("Options", "ZRProtocol", 1) != 0;
    NoConfigCheck = integer("Options", "NoConfigCheck", 0);
    ReadOnlyMode = integer("Options", "ReadOnly", 0);
    // The diagnosis index offset as the settings hold it; the diagnosis index dialog shows
    // and changes it, and a run that never opens that dialog writes this value back.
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

    // Gaps, empty entries and repeats are passed over and the rest closes up: with File0, File2
    // and File3 present, and File3 naming the same file as File0, the list gets two entries.
    for (int i = 0; i < kMaxRecentFiles; ++i) {
        const std::string key = "File" + std::to_string(i);
        if (!ini.ValueExists("LastFiles", key))
            continue;
        const QString file = FromUtf8(ini.ReadString("LastFiles", key, {}));
        const bool listed =
            std::any_of(RecentFiles.cbegin(), RecentFiles.cend(), [&](const QString& f) { return SameFile(f, file); });
        if (file.isEmpty() || listed || RecentFiles.size() >= kMaxRecentFiles)
            continue;
        RecentFiles << file;
    }
    if (!RecentFiles.isEmpty())
        dialogFolder_ = QFileInfo(RecentFiles.first()).absolutePath();
    UpdateRecentFileMenu();
}

// Marks the item for the given port and passes its number to the tools and, if there is one, the
// link. A port missing from the menu gives way to the first item: with COM1 and COM3 listed,
// setting 7 selects port 1. With an empty menu the setting goes through unchanged.
void THauptFenster::SelectComPort(int setting)
{
    QAction* chosen = nullptr;
    // The prefix has to go first, because PortNumberOf would find the Com in ComPortItem_ and
    // return 1. sizeof counts the terminating zero, hence the minus one.
    for (QAction* item : comPortMenu_->actions())
        if (!chosen && PortNumberOf(item->objectName().mid(int(sizeof "ComPortItem_") - 1)) == setting)
            chosen = item;
    if (!chosen && !comPortMenu_->actions().isEmpty())
        chosen = comPortMenu_->actions().first();
    int port = setting;
    if (chosen) {
        // setChecked does not emit triggered, so the click handler does not run from here.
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
            // The link is closed before it gets the new number; SelectComPort, by contrast, only
            // sets the port.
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
    // Hidden top-level forms are included, so a dialog that is opened later already has the new
    // language.
    for (QWidget* form : QApplication::topLevelWidgets())
        TranslateForm(form);
    RefreshViews();
}

void THauptFenster::LanguageItem_AnyClick(QAction* item)
{
    Translator.LanguageItemClick(item, this);
    BaseCaption = Translator.Lookup(Translate::Table::Trans, QStringLiteral("HauptFenster"), QString());
    // Messages on display are still in the former language; they are cleared, not translated.
    StatusPanels[0]->clear();
    StatusPanels[2]->clear();
    UpdateEditCommands();
    // Translating the form set the bare caption; a loaded file keeps its name in it.
    if (ConfigLoaded)
        UpdateTitle();
}


// ----------------------------------------------------------------------------------------
// Settings at close

void THauptFenster::WriteSettings()
{
    IniFile ini(Path(SettingsFileName()));
    const bool maximized = isMaximized();
    const bool minimized = isMinimized();
    // For a maximized or minimized window the geometry it returns to is stored, not the current
    // one, so the next start can restore both the state and the normal size behind it.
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
    // The flag stands in the loop condition: before the first show no node is written, and the
    // stored states remain.
    for (QTreeWidgetItemIterator it(catalogue); shown_ && *it; ++it)
        if ((*it)->childCount() > 0)
            ini.WriteBool("Options", Utf8(GetTreeNodePathKey(*it)), (*it)->isExpanded());
    if (asi::CASITools* tools = Tools()) {
        ini.WriteInteger("Options", "ComPort", tools->ComPort());
        ini.WriteInteger("Options", "ZRProtocol", tools->IsAdapter() ? 1 : 0);
    }
    // The first checked item is stored by its object name, which ReadSettings compares exactly.
    // With none checked the key stays as it was.
    for (QAction* item : languageMenu_->actions())
        if (item->isChecked()) {
            ini.WriteString("Options", "Language", Utf8(item->objectName()));
            break;
        }
    // The index offset as the dialog last showed it; a run that never opened the dialog
    // keeps the setting it started with.
    if (TAssignDevIndexDlg* dialog = AssignDevIndexDlg()) {
        // The offset is 0 or 32. After the dialog was used, its button for 0 decides; otherwise
        // the value from ReadSettings is written back.
        const int offset = indexDialogUsed_ ? (dialog->RB_DIAGNOSE_OFFSET_0->isChecked() ? 0 : 32) : DiagIndexOffset;
        dialog->WriteSettings(ini, offset);
    }
    // Keys of entries that left the list go too, or they would come back at the next start.
    ini.EraseSection("LastFiles");
    for (int i = 0; i < RecentFiles.size() && i < kMaxRecentFiles; ++i)
        ini.WriteString("Lastfiles", "File" + std::to_string(i), Utf8(RecentFiles[i]));
    ini.UpdateFile();
}


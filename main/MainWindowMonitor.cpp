// The Monitor menu: the status query that enables it, and every command on the monitor.
#include "THauptFenster.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QSaveFile>
#include <QStyle>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

#include "Asitools.h"
#include "ConfigurationPrintHooks.h"
#include "Cp1252.h"
#include "FileFilters.h"
#include "Form.h"
#include "MonitorStatus.h"
#include "OASiKonfiguration.h"
#include "TBMDLG.h"
#include "TCheckConfigDlg.h"
#include "TFreigabeDlg.h"
#include "TPASSDLG.h"
#include "TProgressDlg.h"
#include "TTeachDlg.h"

#include "MainWindowCommon.h"

using namespace mainwindow;
using vistel::ui::DialogType;

namespace {

// Handed to QueryStatus when the start item is the sender; the other status queries here pass 0.
constexpr int kStartQueryTimeoutMs = 10000;
constexpr int kStartSettleMs = 1000;
// A configuration with 0 to 4 used addresses raises the question in DownloadAllowed; from 5 on it
// passes unasked.
constexpr int kFewAddresses = 5;
constexpr int kMinPasswordLength = 4;
// From this firmware on a monitor starts only with a released configuration.
constexpr double kReleaseFirmware = 0.04;
constexpr int kCategorySafety = 2;

// Items the status query decides on, in menu order.
constexpr const char* kMonitorItems[] = {"DiagnoseItem", "ReadItem",  "WriteItem", "TeachItem",   "ProtokollItem",
                                         "ValidItem",    "StartItem", "StoppItem", "PasswordItem"};

// Clicks on the status bar, its panels included.
class ClickFilter : public QObject {
public:
    // The parent owns the filter. ConnectMonitorCommands passes the watched bar itself as parent,
    // so both go together and the callback is not called for a bar that is gone.
    ClickFilter(QObject* parent, std::function<void()> clicked) : QObject(parent), clicked_(std::move(clicked)) {}

protected:
    // The callback runs first, then the base class answers false, so the event still reaches its
    // target.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The type test has to come first: the cast to QMouseEvent is valid just for mouse events.
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            clicked_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> clicked_;
};

// Lines of a protocol listing; the monitor lists the title and names in the image's code page.
QStringList ProtocolTextLines(const std::string& text)
{
    // A working copy, because the zeros are replaced in place and the argument is const.
    std::string bytes = text;
    std::replace(bytes.begin(), bytes.end(), '\0', ' ');  // the decoder stops at a zero
    // Splitting at the line feed leaves the carriage returns of CR LF pairs and, after a final
    // line feed, one empty entry. "A\r\nB\r\n" gives "A\r", "B\r" and "", which the steps below
    // turn into "A" and "B".
    QStringList lines = vistel::ui::FromCp1252(bytes).split(QLatin1Char('\n'));
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    // Drops one empty entry at the end and no more, so blank lines within the listing stay. Empty
    // text gives a single empty entry and therefore an empty list.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Converts a name or password to one Latin-1 byte per character. The explicit length keeps the
// byte count independent of zeros inside the text.
std::string Secret(const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace

// ----------------------------------------------------------------------------------------
// Wiring

void THauptFenster::ConnectMonitorCommands()
{
    // MonitorMenuClick calls this method on each pass. Without the flag the signals would be
    // connected again each time, and one click would run a command several times.
    if (monitorWired_)
        return;
    monitorWired_ = true;
    // The menu state is worked out just before the menu opens. The menu's own action goes in as
    // sender; it is neither the start nor the diagnosis item, so the general query with link
    // switching runs.
    QMenu* monitor = findChild<QMenu*>(QStringLiteral("MonitorMenu"));
    if (monitor) {
        connect(monitor, &QMenu::aboutToShow, this, [this, monitor] { MonitorMenuClick(monitor->menuAction()); });
        monitor->setProperty("HelpContext", 300);
    }
    // ProtokollItem has no handler in this table, while its three commands for getting, saving and
    // printing do. Names without an action are skipped when connecting.
    const struct {
        const char* name;
        void (THauptFenster::*handler)();
    } items[] = {{"DiagnoseItem", &THauptFenster::DiagnoseItemClick},
                 {"ReadItem", &THauptFenster::ReadItemClick},
                 {"WriteItem", &THauptFenster::WriteItemClick},
                 {"TeachItem", &THauptFenster::TeachItemClick},
                 {"ProtokollGetItem", &THauptFenster::ProtokollGetItemClick},
                 {"ProtokollSaveItem", &THauptFenster::ProtokollSaveItemClick},
                 {"ProtokollPrintItem", &THauptFenster::ProtokollPrintItemClick},
                 {"ValidItem", &THauptFenster::ValidItemClick},
                 {"StartItem", &THauptFenster::StartItemClick},
                 {"StoppItem", &THauptFenster::StoppItemClick},
                 {"PasswordItem", &THauptFenster::PasswordItemClick}};
    for (const auto& item : items)
        if (QAction* a = Item(QLatin1String(item.name)))
            connect(a, &QAction::triggered, this, item.handler);
    // Help topics of the menu and its items, in menu order.
    int help = 301;
    // The number advances even when an item is missing, so each topic stays tied to its place in
    // the list: DiagnoseItem gets 301, ReadItem 302 and PasswordItem 309, which leaves 310 for the
    // port menu.
    for (const char* name : kMonitorItems) {
        if (QAction* a = Item(QLatin1String(name)))
            a->setProperty("HelpContext", help);
        ++help;
    }
    if (comPortMenu_)
        comPortMenu_->menuAction()->setProperty("HelpContext", 310);
    // This hook and the others filled in below are set only while empty, so one installed earlier
    // keeps its place.
    if (!MonitorEntries.showCheckMessages)
        MonitorEntries.showCheckMessages = [this](const QStringList& lines) {
            // One window for the run, shared with the Edit menu's check.
            Translator.TranslateForm(CheckConfigDlg());
            ShowCheckMessages(lines);
        };
    // Name and password are references that the dialog fills for ValidItemClick. ProtocolLines is
    // read when the hook runs, so the dialog gets the listing fetched last.
    if (!MonitorEntries.release)
        MonitorEntries.release = [this](QString& name, QString& password) {
            Translator.TranslateForm(FreigabeDlg());
            return ExecuteFreigabeDlg(this, ProtocolLines, name, password);
        };
    // With no teach window or no configuration the hook reports Cancel, which WriteItemClick takes
    // as the end of its sequence.
    if (!MonitorEntries.runTeach)
        MonitorEntries.runTeach = [this] {
            return TeachDlg && Configuration ? TeachDlg->RunTeach(Configuration.get()) : int(vistel::ui::mrCancel);
        };
    if (QToolButton* b = Button(QStringLiteral("DiagnoseButton")))
        connect(b, &QToolButton::clicked, this, &THauptFenster::DiagnoseItemClick);
    if (QToolButton* b = Button(QStringLiteral("StartStopButton")))
        connect(b, &QToolButton::clicked, this, &THauptFenster::StartStopButtonClick);
    connect(DiagnoseAnzeige, &QTimer::timeout, this, &THauptFenster::DiagnoseAnzeigeTimer);
    // A click on a panel reaches the bar too: the panels do not take mouse clicks.
    StatusLine->installEventFilter(new ClickFilter(StatusLine, [this] { StatusLineClick(); }));
    // The protocol and status windows, and printing; printing the protocol needs its window.
    ConnectProtocolWindows(*this);
    // The status query does not switch these two: they are not among kMonitorItems. They are set
    // once here, while the query decides on ProtokollItem.
    Item(QStringLiteral("ProtokollGetItem"))->setEnabled(true);
    Item(QStringLiteral("ProtokollSaveItem"))->setEnabled(true);
    // Both hooks are tested before the call to isProtocolShown, since an empty hook must not be
    // called. MonitorMenuClick works this state out again when the monitor answers in
    // configuration mode.
    Item(QStringLiteral("ProtokollPrintItem"))
        ->setEnabled(bool(MonitorEntries.printProtocol) && MonitorEntries.isProtocolShown && MonitorEntries.isProtocolShown());

    // The monitor and bus information: the Edit menu and its button, the download's question
    // (mode 0) and, through the dialog hooks, the block dialogs that lack address data.
    if (!MonitorEntries.busInformation)
        MonitorEntries.busInformation = [this] {
            if (!Configuration || !BMDLG)
                return int(vistel::ui::mrCancel);
            // Just an OK records an undo step and refreshes views and title. The step is saved
            // after the dialog has run, so it holds the changed configuration.
            const int result = BMDLG->Execute(Configuration.get(), false, false);
            if (result == vistel::ui::mrOk) {
                Configuration->SaveUndoStep();
                RefreshViews();
                UpdateTitle();
            }
            return result;
        };
    // The hook is looked up at the click and not copied here, so menu and button follow a later
    // replacement.
    if (QAction* a = Item(QStringLiteral("EditMonitorItem"))) {
        connect(a, &QAction::triggered, this, [this] {
            if (MonitorEntries.busInformation)
                MonitorEntries.busInformation();
        });
        a->setEnabled(true);
    }
    if (QToolButton* b = Button(QStringLiteral("MonitorButton"))) {
        connect(b, &QToolButton::clicked, this, [this] {
            if (MonitorEntries.busInformation)
                MonitorEntries.busInformation();
        });
        b->setEnabled(true);
    }
}

// ----------------------------------------------------------------------------------------
// Status query and menu state

void THauptFenster::SetMonitorPanel(const QString& text) { StatusPanels[2]->setText(text); }

// Shows the translated text for the key and returns the code of the button chosen, which callers
// compare with the mr constants.
int THauptFenster::MonitorMessage(const char* key, DialogType type, vistel::ui::MessageButtons buttons, int variant)
{
    return Translator.MessageDialog(Translator.Text(QLatin1String(key)), type, buttons, variant);
}

// Titles the progress window with the status tip of a menu item. Callers do this right before the
// command that takes time, otherwise the window would still carry the title of the previous one.
void THauptFenster::SetProgressCaption(const char* item)
{
    if (ProgressDlg)
        if (QAction* a = Item(QLatin1String(item)))
            ProgressDlg->setWindowTitle(a->statusTip());
}

// Queries the monitor and, on silence, tries once more over the other link kind. With IsAdapter()
// false, for example, SelectLink(true) and SetAdapter(true) precede the second query; if that is
// silent too, both calls are repeated with false. Any result other than LinkNoReply leaves the
// link it came from selected.
int THauptFenster::QueryStatusSwitchingLink(bool quiet)
{
    int result = Configuration->QueryStatus(0, false, quiet);
    if (result != asi::LinkNoReply)
        return result;
    // Silence on one link kind: the monitor may sit behind the other.
    asi::CASITools& tools = Configuration->Tools();
    const bool original = tools.IsAdapter();
    // If the other link cannot be selected, the first result stands and the adapter flag keeps its
    // value.
    if (!tools.SelectLink(!original))
        return result;
    tools.SetAdapter(!original);
    result = Configuration->QueryStatus(0, false, quiet);
    if (result == asi::LinkNoReply) {
        tools.SelectLink(original);
        tools.SetAdapter(original);
    }
    return result;
}

// Brings the menu items, the monitor panel and the start/stop button in line with the monitor.
// Most commands end here and pass their own item as sender, which decides how the monitor is
// queried. While diagnosis is on, the query part is skipped and just the button is set, from the
// state the items already have.
void THauptFenster::MonitorMenuClick(QAction* sender)
{
    ConnectMonitorCommands();
    QAction* diagnose = DiagnoseItem();
    QAction* start = Item(QStringLiteral("StartItem"));
    QAction* stop = Item(QStringLiteral("StoppItem"));
    QToolButton* diagnoseButton = Button(QStringLiteral("DiagnoseButton"));
    // A null sender is never quiet, even if the diagnosis item could not be found.
    const bool quiet = sender && sender == diagnose;

    if (Configuration && !DiagnosisOn()) {
        int result = asi::LinkOk;
        // ProtokollGetItemClick leaves LastMonitorItem on its own item after a listing that can
        // still be released. That stands in for a query here and enables ValidItem further down.
        if (LastMonitorItem && LastMonitorItem == Item(QStringLiteral("ProtokollGetItem")))
            result = asi::LinkOk;  // the listing has just shown the monitor answering
        else if (sender && sender == start)
            result = Configuration->QueryStatus(kStartQueryTimeoutMs, false, quiet);
        else if (quiet)
            // A change of the diagnosis mode: the last answer serves, nothing is sent.
            result = Configuration->QueryStatus(0, true, true);
        else
            result = QueryStatusSwitchingLink(false);
        // Only an answer in configuration mode brings a status line; any other result leaves
        // none that is still true. Queued behind the query's own text, which must not win.
        if (result != asi::LinkOk)
            SetStatusText(1, {});

        // All items go off first and the cases below switch on what the answer permits. A result
        // without a case of its own therefore leaves all nine disabled.
        for (const char* name : kMonitorItems)
            Item(QLatin1String(name))->setEnabled(false);
        diagnoseButton->setEnabled(false);
        // The port menu stays usable whatever the answer, so another port can be chosen when the
        // monitor is silent.
        comPortMenu_->menuAction()->setEnabled(true);
        diagnoseButton->setToolTip(diagnose->statusTip());
        diagnoseButton->setStatusTip(diagnose->statusTip());

        // Loaded after the query into one local copy, so state, firmware and validation mark used
        // below belong together.
        const asi::MonitorStatusValues status = Configuration->Status().Load();
        // A preliminary text for results without a case of their own, such as "3 0.05" for state 3
        // and firmware 0.05. The cases below replace it.
        SetMonitorPanel(QString::number(status.state) + QLatin1Char(' ') + QString::number(status.firmware, 'f', 2));
        bool beep = false;
        switch (result) {
            case asi::LinkOk: {
                SetMonitorPanel(Translator.Text(QStringLiteral("TEXT_016")));
                Item(QStringLiteral("ReadItem"))->setEnabled(true);
                Item(QStringLiteral("TeachItem"))->setEnabled(bool(MonitorEntries.runTeach));
                Item(QStringLiteral("ProtokollItem"))->setEnabled(true);
                Item(QStringLiteral("PasswordItem"))->setEnabled(true);
                Item(QStringLiteral("ProtokollPrintItem"))
                    ->setEnabled(bool(MonitorEntries.printProtocol) && MonitorEntries.isProtocolShown &&
                                 MonitorEntries.isProtocolShown());
                const QAction* save = Item(QStringLiteral("FileSaveItem"));
                // Writing follows the save command: where FileSaveItem is missing or disabled, or
                // the tools block downloads, it stays off.
                Item(QStringLiteral("WriteItem"))
                    ->setEnabled(save && save->isEnabled() && !Configuration->Tools().IsDownloadBlocked());
                // A release is offered only straight after a protocol listing, while
                // LastMonitorItem still points at the listing's command.
                Item(QStringLiteral("ValidItem"))
                    ->setEnabled(bool(MonitorEntries.release) && LastMonitorItem &&
                                 LastMonitorItem == Item(QStringLiteral("ProtokollGetItem")));
                // Firmware 0.03 can start without a release; firmware 0.05 needs a validation mark
                // other than zero.
                start->setEnabled(status.firmware < kReleaseFirmware || status.validated != 0);
                break;
            }
            case asi::LinkProtocolError:  // protective operation
                SetMonitorPanel(Translator.Text(QStringLiteral("TEXT_015")));
                // Diagnosis and stop are all that protective operation leaves; reading, writing,
                // teaching and release stay off from the loop above.
                diagnose->setEnabled(true);
                stop->setEnabled(true);
                diagnoseButton->setEnabled(true);
                break;
            case asi::LinkNotOpen:
                SetMonitorPanel(Translator.Text(QStringLiteral("ERROR_004")));
                beep = true;
                break;
            case asi::LinkUnknownVariant:
                SetMonitorPanel(Translator.Text(QStringLiteral("TEXT_080")));
                beep = true;
                break;
            case asi::LinkNoReply:
                SetMonitorPanel(Translator.Text(QStringLiteral("ERROR_006")));
                beep = true;
                break;
            default:
                break;
        }
        // A change of the diagnosis mode makes no sound, whatever the result. An installed hook
        // replaces the application's own beep.
        if (beep && !quiet) {
            if (MonitorEntries.beep)
                MonitorEntries.beep();
            else
                QApplication::beep();
        }
    }

    // One button serves both commands and takes icon, tag and tips from the item that is enabled.
    // With neither enabled it keeps its last look but is disabled.
    QToolButton* startStop = Button(QStringLiteral("StartStopButton"));
    if (start->isEnabled()) {
        startStop->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
        startStop->setProperty("Glyph", QStringLiteral("DIAGNOSE_START"));
        // StartStopButtonClick reads this tag: 1 starts the monitor, 2 stops it.
        startStop->setProperty("Tag", 1);
        startStop->setToolTip(start->statusTip());
        startStop->setStatusTip(start->statusTip());
    } else if (stop->isEnabled()) {
        startStop->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
        startStop->setProperty("Glyph", QStringLiteral("DIAGNOSE_STOP"));
        startStop->setProperty("Tag", 2);
        startStop->setToolTip(stop->statusTip());
        startStop->setStatusTip(stop->statusTip());
    }
    startStop->setEnabled(start->isEnabled() || stop->isEnabled());
}

// ----------------------------------------------------------------------------------------
// Download

int THauptFenster::RunConfigurationCheck(std::vector<std::string>* memo)
{
    // An installed hook takes the place of the model's own check and must report in the same
    // result codes.
    if (MonitorEntries.checkConfiguration)
        return MonitorEntries.checkConfiguration(memo);
    return Configuration->CheckConfiguration(memo);
}

// Runs the tests before a download, asking or informing the user on the way; false means nothing
// may be sent. A configuration without devices skips the safety, address and consistency tests but
// must still fit the monitor variant.
bool THauptFenster::DownloadAllowed()
{
    OASiKonfiguration& model = *Configuration;
    if (model.GetDeviceCount() > 0) {
        // With devices present, at least one must belong to the safety category, otherwise the
        // download ends here.
        if (model.CountCategory(kCategorySafety) == 0) {
            MonitorMessage("ERROR_009", DialogType::Error, vistel::ui::mbOK);
            return false;
        }
        // Starts as Yes so that the loop is entered. Yes opens the bus information and the
        // addresses are counted again: with 3 in use the question comes, and once the dialog has
        // raised the count to 5 the loop ends. No accepts the low count and goes on, while any
        // other answer stops the download.
        int answer = vistel::ui::mrYes;
        while (answer == vistel::ui::mrYes && model.CountUsedAddresses() < kFewAddresses) {
            answer = MonitorMessage("TEXT_014", DialogType::Confirmation, vistel::ui::mbYesNoCancel);
            if (answer == vistel::ui::mrYes && MonitorEntries.busInformation)
                MonitorEntries.busInformation();
            else if (answer != vistel::ui::mrYes && answer != vistel::ui::mrNo)
                return false;
        }
        // A NoConfigCheck other than zero skips the check. Otherwise kResultCheckFailed alone
        // stops the download; other results pass and their memo lines are not shown.
        if (NoConfigCheck == 0) {
            std::vector<std::string> memo;
            if (RunConfigurationCheck(&memo) == OASiKonfiguration::kResultCheckFailed) {
                if (MonitorEntries.showCheckMessages) {
                    QStringList lines;
                    for (const std::string& line : memo)
                        lines << QString::fromStdString(line);
                    MonitorEntries.showCheckMessages(lines);
                }
                return false;
            }
        }
    }
    // Both messages for a legacy target just inform; the download goes on after them.
    if (model.IsLegacyTarget()) {
        if (model.CountABSlaves() > 0)
            MonitorMessage("CE_021", DialogType::Information, vistel::ui::mbOK);
        if (model.HasIndexTable())
            MonitorMessage("CE_022", DialogType::Information, vistel::ui::mbOK);
    }
    // The variant tested below is taken from the status, so the monitor is queried before it is
    // read.
    model.QueryStatus(0);
    model.QueryStatus(0);
    const int range = model.GetRequiredRange();
    const char variant = model.Status().variant;
    // Variant E takes any range, S any but the enhanced one, and other variants the basic range
    // alone. An S monitor with kRangeEnhanced is therefore refused with ERROR_020.
    const bool fits = variant == 'E' || (variant == 'S' && range != OASiKonfiguration::kRangeEnhanced) ||
                      range == OASiKonfiguration::kRangeBasic;
    if (!fits) {
        MonitorMessage("ERROR_020", DialogType::Error, vistel::ui::mbOK);
        return false;
    }
    return true;
}

// Without a hook the result is Cancel. The first status panel is cleared after the run whatever
// the result.
int THauptFenster::RunTeachDialog()
{
    const int result = MonitorEntries.runTeach ? MonitorEntries.runTeach() : int(vistel::ui::mrCancel);
    StatusPanels[0]->clear();
    return result;
}

// Runs the whole sequence: tests, password and download, teaching if wanted, protocol listing,
// release. Each step that fails or is cancelled ends it, with the menu state brought up to date.
void THauptFenster::WriteItemClick()
{
    QAction* item = Item(QStringLiteral("WriteItem"));
    LastMonitorItem = item;
    if (!Configuration)
        return;
    // The password is asked for only once the tests have passed, because the second operand is
    // evaluated last.
    if (!DownloadAllowed() || DownloadWithPassword() != asi::LinkOk) {
        MonitorMenuClick(item);
        return;
    }
    // Declining goes straight on to the listing, whereas accepting and then cancelling the teach
    // dialog ends the sequence.
    if (MonitorMessage("TEXT_022", DialogType::Confirmation, vistel::ui::mbYesNo) == vistel::ui::mrYes) {
        SetProgressCaption("TeachItem");
        if (RunTeachDialog() != vistel::ui::mrOk) {
            MonitorMenuClick(item);
            return;
        }
    }
    // The call reports through LastMonitorItem: null means that the listing failed or leaves
    // nothing to release, so the release dialog is not offered.
    ProtokollGetItemClick();
    if (!LastMonitorItem)
        return;
    if (MonitorMessage("TEXT_021", DialogType::Information, vistel::ui::mbOK) == vistel::ui::mrOk)
        ValidItemClick();
}

// ----------------------------------------------------------------------------------------
// Read, teach

void THauptFenster::ReadItemClick()
{
    QAction* item = Item(QStringLiteral("ReadItem"));
    LastMonitorItem = item;
    if (!Configuration)
        return;
    // Reading replaces the open configuration: its changes are saved first or given up.
    if (AskSaveChanges() == vistel::ui::mrCancel) {
        MonitorMenuClick(item);
        return;
    }
    // Kept aside because the name is cleared for the time of the upload and must come back if that
    // fails.
    const QString fileName = CurrentFileName;
    CurrentFileName.clear();
    UpdateTitle();
    // MonitorMenuClick sends no query while diagnosis is on, so it is switched off before the
    // command.
    SetDiagnosisMode(false);
    if (UploadFromMonitor() == asi::LinkOk) {
        TakeMonitorConfiguration();
    } else {
        // A failed read leaves the open configuration as it was, and so its file.
        CurrentFileName = fileName;
        UpdateTitle();
    }
    MonitorMenuClick(item);
}

// Replaces the views after a successful upload. The old windows go first, then title and undo
// history are reset, and the new windows are built last from the uploaded configuration.
void THauptFenster::TakeMonitorConfiguration()
{
    CurrentOutputMode = 0;
    // The list is a copy, so deleting windows during the walk does not disturb it. They go in
    // reverse order of creation, newest first.
    const QList<QMdiSubWindow*> windows = MdiArea->subWindowList(QMdiArea::CreationOrder);
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        delete *it;
    // Emptied right after the deletion, so no entry of the old windows is left when the new ones
    // are built.
    WorkingWindows.clear();
    CurrentFileName.clear();
    SetLoaded(true);
    UpdateTitle();
    // The order matters: the history is cleared first, then the uploaded state becomes its first
    // step. The other way round that step would be lost.
    Configuration->ClearUndo();
    Configuration->SaveUndoStep();
    RebuildWorkingWindows(true);
}

// Cancelling the password entry skips teaching but still refreshes the menu.
void THauptFenster::TeachItemClick()
{
    QAction* item = Item(QStringLiteral("TeachItem"));
    LastMonitorItem = item;
    if (!Configuration)
        return;
    SetDiagnosisMode(false);
    if (EnterPassword(true)) {
        SetProgressCaption("TeachItem");
        RunTeachDialog();
    }
    MonitorMenuClick(item);
}

// ----------------------------------------------------------------------------------------
// Configuration protocol

void THauptFenster::ProtokollGetItemClick()
{
    // Fetches the listing, shows it and leaves the outcome in LastMonitorItem: still this item if
    // a release may follow, null otherwise. WriteItemClick and MonitorMenuClick both rely on that.
    QAction* item = Item(QStringLiteral("ProtokollGetItem"));
    LastMonitorItem = item;
    if (!Configuration)
        return;
    SetProgressCaption("ProtokollGetItem");
    std::string text;
    if (Configuration->RequestProtocol(text) != asi::LinkOk) {
        // Must be cleared before the refresh: with the item still set, MonitorMenuClick would
        // assume that the monitor had answered and send no query.
        LastMonitorItem = nullptr;
        MonitorMenuClick(item);
        return;
    }
    // Kept in a member because saving, printing and the release dialog use the same lines later.
    ProtocolLines = ProtocolTextLines(text);
    if (MonitorEntries.showProtocol)
        MonitorEntries.showProtocol(ProtocolLines);
    // The first line with "IDENT:" decides and ends the search. For IDENT: "ABC" the quotes sit at
    // 7 and 11, so mid(8, 3) gives ABC. With fewer than two quotes the previous ident stays.
    for (const QString& line : ProtocolLines) {
        if (!line.contains(QLatin1String("IDENT:")))
            continue;
        const int first = line.indexOf(QLatin1Char('"'));
        const int second = first < 0 ? -1 : line.indexOf(QLatin1Char('"'), first + 1);
        if (second > first)
            ProtocolIdent = line.mid(first + 1, second - first - 1);
        break;
    }
    const QString all = ProtocolLines.join(QLatin1Char('\n'));
    // The error is looked for first, so a listing that holds both texts counts as faulty.
    if (all.contains(QLatin1String("ERROR IN CONFIGURATION"))) {
        MonitorMessage("ERROR_007", DialogType::Error, vistel::ui::mbOK);
        // With an adapter the item stays set even after an error, and the release remains
        // available.
        if (!Configuration->Tools().IsAdapter())
            LastMonitorItem = nullptr;
    } else if (all.contains(QLatin1String("VALIDATED:"))) {
        // The listing already shows a validation. Clearing the item makes the refresh below query
        // the monitor, and its answer decides whether start is enabled.
        LastMonitorItem = nullptr;
    }
    MonitorMenuClick(item);
}

// Writes the last listing to a file that always ends in .TXT and returns whether that worked.
// False also covers a user who declined to overwrite.
bool THauptFenster::SaveProtocol(const QString& chosenName)
{
    const QFileInfo chosen(chosenName);
    // Only the last extension is replaced: plan.log becomes plan.TXT and a.b.log becomes a.b.TXT.
    const QString name = chosen.path() + QLatin1Char('/') + chosen.completeBaseName() + QStringLiteral(".TXT");
    // The save dialog asked about the name it showed; a file behind the changed name is asked about here.
    if (QFileInfo(name).absoluteFilePath() != chosen.absoluteFilePath() && QFileInfo::exists(name)) {
        QString question = Translator.Text(QLatin1String(TextKey("ProtocolFileExists")));
        question.replace(QStringLiteral("%s"), name);
        if (Translator.MessageDialog(question, DialogType::Confirmation, vistel::ui::mbYesNo) != vistel::ui::mrYes)
            return false;
    }
    // QSaveFile writes to a temporary file and replaces the target in commit, so a failed write
    // leaves an existing file as it was.
    QSaveFile file(name);
    bool ok = file.open(QIODevice::WriteOnly);
    // Once a step has failed, the test of ok in front skips the remaining writes and the commit.
    // Each line gets its CR LF back, which ProtocolTextLines had removed.
    for (const QString& line : ProtocolLines)
        ok = ok && file.write(line.toLatin1() + "\r\n") >= 0;
    ok = ok && file.commit();
    if (!ok)
        MonitorMessage("ERROR_000", DialogType::Error, vistel::ui::mbOK);
    return ok;
}

void THauptFenster::ProtokollSaveItemClick()
{
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(vistel::ui::NameFilters(Translator.Text(QStringLiteral("TEXT_033"))));
    dialog.setDefaultSuffix(QStringLiteral("TXT"));
    dialog.selectFile(QStringLiteral("*.TXT"));
    // Cancelling ends the command without a message; SaveProtocol reports write errors itself.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    SaveProtocol(dialog.selectedFiles().first());
}

void THauptFenster::ProtokollPrintItemClick()
{
    // Courier New, 9 points, margins of 1 and 0.6 inch: the printing layer's business.
    if (MonitorEntries.printProtocol)
        MonitorEntries.printProtocol(Translator.Text(QStringLiteral("TEXT_023")), ProtocolLines);
}

// ----------------------------------------------------------------------------------------
// Release, start, stop, password

void THauptFenster::ValidItemClick()
{
    QAction* item = Item(QStringLiteral("ValidItem"));
    LastMonitorItem = item;
    if (!Configuration)
        return;
    // Remembers across the passes that the monitor refused a password. Validate is told so on the
    // next attempt, and a cancel then has to send an abort.
    bool refused = false;
    // Just a refused password starts another pass, with an empty name and password. Cancel and
    // other errors leave the loop for the refresh at the end, while success returns from inside.
    for (;;) {
        if (MonitorEntries.closeProtocol)
            MonitorEntries.closeProtocol();
        QString name;
        QString password;
        const int answer = MonitorEntries.release ? MonitorEntries.release(name, password) : int(vistel::ui::mrCancel);
        if (answer != vistel::ui::mrOk) {
            // The monitor still waits in the release dialogue it refused.
            if (refused)
                Configuration->SendAbort();
            break;
        }
        std::string reply;
        const int result = Configuration->Validate(Secret(name), Secret(password), reply, refused);
        std::fill(password.begin(), password.end(), QChar(u'\0'));
        if (result == asi::LinkPasswordRefused) {
            refused = true;
            continue;
        }
        if (result != asi::LinkOk)
            break;
        // The reply's own line ends go, so that the blank lines set below alone shape the message:
        // "OK\r\n" becomes "OK".
        while (!reply.empty() && (reply.back() == '\n' || reply.back() == '\r'))
            reply.pop_back();
        // The text closes with the hint of the start item and a question mark, so the Yes/No
        // buttons answer whether to start now.
        const QString text = Translator.Text(QStringLiteral("TEXT_020")) + QStringLiteral("\n\n") +
                             QString::fromLatin1(reply.data(), int(reply.size())) + QStringLiteral("\n\n") +
                             Translator.Lookup(Translate::Table::Hints, QLatin1String(HintKey("StartItem")), QString()) +
                             QStringLiteral("?\n");
        if (MonitorEntries.isProtocolShown && MonitorEntries.isProtocolShown())
            ProtokollGetItemClick();
        // Comes after the listing, which sets LastMonitorItem itself. Left set, it would keep the
        // next refresh from querying the monitor for its new validation state.
        LastMonitorItem = nullptr;
        if (Translator.MessageDialog(text, DialogType::Information, vistel::ui::mbYesNo) == vistel::ui::mrYes)
            StartItemClick();
        MonitorMenuClick(item);
        return;
    }
    MonitorMenuClick(item);
}

// Starts the monitor, lets it settle and then queries it. Whether the start worked is read from
// the state and not from the call's result.
void THauptFenster::StartItemClick()
{
    QAction* item = Item(QStringLiteral("StartItem"));
    LastMonitorItem = item;
    if (!Configuration)
        return;
    Configuration->StartMonitor();
    if (MonitorEntries.wait) {
        // An installed hook takes over the waiting, with the same time, in place of the local
        // event loop.
        MonitorEntries.wait(kStartSettleMs);
    } else {
        // The window keeps painting while the monitor settles; the user waits.
        QEventLoop settle;
        QTimer::singleShot(kStartSettleMs, &settle, &QEventLoop::quit);
        settle.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // The start item as sender selects the query with the 10000 ms timeout. It has to run before
    // diagnosis is switched on, which would suppress it.
    MonitorMenuClick(item);
    if (Configuration->Status().state == asi::StateProtective)
        SetDiagnosisMode(true);
}

// Stops the monitor after a password entry without length check. Diagnosis is off meanwhile and
// returns if the monitor turns out to be still running.
void THauptFenster::StoppItemClick()
{
    QAction* item = Item(QStringLiteral("StoppItem"));
    LastMonitorItem = item;
    if (!Configuration)
        return;
    // Read before the mode is switched off, since afterwards it would be false in any case.
    const bool diagnosisRan = DiagnosisOn();
    SetDiagnosisMode(false);
    if (const std::optional<QString> password = EnterPassword(false)) {
        SetProgressCaption("StoppItem");
        Configuration->StopMonitor(Secret(*password));
        MonitorMenuClick(item);
        // Stop takes short passwords; the others must not find one remembered.
        if (password->size() < kMinPasswordLength && PASSDLG)
            PASSDLG->ValidTimer();
    }
    // Queried again even if the password entry was cancelled, because the decision below needs the
    // present state. If diagnosis ran before and the monitor is still in protective operation, it
    // resumes.
    Configuration->QueryStatus(0);
    if (Configuration->Status().state == asi::StateProtective && diagnosisRan)
        SetDiagnosisMode(true);
    if (!DiagnosisOn())
        UpdateTitle();
    MonitorMenuClick(item);
}

void THauptFenster::PasswordItemClick()
{
    QAction* item = Item(QStringLiteral("PasswordItem"));
    LastMonitorItem = item;
    if (!Configuration || !PASSDLG)
        return;
    // The second argument asks for the length check, as in EnterPassword.
    PASSDLG->Prepare(false, true);
    PASSDLG->ValidTimer();
    CentreDialog(PASSDLG);
    // A refused input keeps the window open by itself.
    if (PASSDLG->ShowModal() == vistel::ui::mrOk)
        Configuration->ChangePassword(Secret(PASSDLG->Password()), Secret(PASSDLG->NewPassword()));
    // The new passwords leave the window's edits.
    PASSDLG->Prepare(true, true);
    MonitorMenuClick(item);
}

void THauptFenster::StartStopButtonClick()
{
    QToolButton* button = Button(QStringLiteral("StartStopButton"));
    if (!button || !button->isEnabled())
        return;
    // A button that has not been given a tag yet yields 0, and then nothing happens.
    const int tag = button->property("Tag").toInt();
    if (tag == 1)
        StartItemClick();
    else if (tag == 2)
        StoppItemClick();
}

// A click on the status bar opens the monitor status in the configuration state alone, and just
// when a hook for it is installed.
void THauptFenster::StatusLineClick()
{
    if (Configuration && Configuration->Status().state == asi::StateConfiguration && MonitorEntries.showMonitorStatus)
        MonitorEntries.showMonitorStatus();
}

// ----------------------------------------------------------------------------------------
// Password entry, download and read-back

std::optional<QString> THauptFenster::EnterPassword(bool checkLength)
{
    // An empty optional means that no password was given: there is no window, or the user
    // cancelled. Callers test for that and not for an empty text.
    if (!PASSDLG)
        return std::nullopt;
    PASSDLG->Prepare(true, checkLength);
    // A remembered password is used without showing the window, and its validity period starts
    // afresh with each use.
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

// Asks for the password and sends the configuration. A cancelled entry returns LinkAborted, so the
// caller handles it like any result other than LinkOk.
int THauptFenster::DownloadWithPassword()
{
    if (!Configuration)
        return asi::LinkAborted;
    const std::optional<QString> password = EnterPassword(true);
    if (!password)
        return asi::LinkAborted;
    SetProgressCaption("WriteItem");
    // The window's edit keeps the password while it is remembered; the copies made for
    // the command are overwritten once it has been sent.
    std::string secret = Secret(*password);
    const int result = Configuration->DownloadConfiguration(secret);
    // The string is destroyed right afterwards, so ordinary writes could be optimised away as
    // having no effect; writes through a volatile pointer are kept.
    volatile char* p = secret.data();
    for (std::size_t i = 0; i < secret.size(); ++i)
        p[i] = 0;
    return result;
}

// ReadItemClick restores the file name for each result but LinkOk, the LinkAborted returned
// without a configuration included.
int THauptFenster::UploadFromMonitor()
{
    if (!Configuration)
        return asi::LinkAborted;
    SetProgressCaption("ReadItem");
    return Configuration->UploadConfiguration();
}

// Called before the dialog is shown. With the window's centre at (500, 400) and a dialog of 300 by
// 200, the top left corner goes to (350, 300).
void THauptFenster::CentreDialog(QWidget* dialog) const
{
    const QRect frame = frameGeometry();
    dialog->move(frame.center() - QPoint(dialog->width() / 2, dialog->height() / 2));
}

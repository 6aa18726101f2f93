// The working window in diagnosis, coloured borders in the diagram and state images in the
// tree, and the printout of its diagram with a header of configuration and monitor data.
#include "TWorkingWindowForm.h"

#include <QDateTime>
#include <QPainter>
#include <QPrinter>

#include "Com.h"
#include "ConfigurationPrintHooks.h"
#include "ConfigurationImage.h"
#include "Cp1252.h"
#include "Language.h"
#include "Form.h"
#include "OASiKonfiguration.h"
#include "TDatenDlg.h"
#include "TTesk.h"
#include "Workbench.h"

namespace {

// The colours hold red in the lowest byte and blue in the highest, so 0x0000FF is red and 0x00FFFF
// is yellow; a value in the usual RGB order would swap red and blue.
constexpr std::int32_t kGreen = 0x008000;
constexpr std::int32_t kYellow = 0x00FFFF;
constexpr std::int32_t kRed = 0x0000FF;
constexpr std::int32_t kGrey = 0x808080;
constexpr std::int32_t kWhite = 0xFFFFFF;
constexpr std::int32_t kDiagnosisBack = 0xC0C0C0;
// Stands for "no state to show". CombineOssdState falls back to it when no input matches, and
// SetNodeStateBorder draws it grey.
constexpr int kStateNone = 96;

// Counts the ancestors of a tree item: a top-level item gives 0, its direct child 1. Null also
// gives 0.
int Level(const QTreeWidgetItem* node)
{
    int level = 0;
    for (const QTreeWidgetItem* p = node ? node->parent() : nullptr; p; p = p->parent())
        ++level;
    return level;
}

QString Text(const IWorkbench& workbench, const char* key) { return workbench.Text(QLatin1String(key)); }

QString WithoutFirstAmpersand(QString text)
{
    if (const qsizetype at = text.indexOf(QLatin1Char('&')); at >= 0)
        text.remove(at, 1);
    return text;
}

}  // namespace

// ----------------------------------------------------------------------------------------
// Diagnosis

void TWorkingWindowForm::SetDiagnosisLook(bool on)
{
    // Stored before the early return, so the flag is kept even when the window is hidden or shows
    // the tree and nothing can be painted.
    DiagnosisLook = on;
    if (!ShowsDiagram() || !isVisible())
        return;
    if (on) {
        Nodara->SetBackColor(kDiagnosisBack);
        return;
    }
    // Leaving diagnosis puts back the saved background and gives each node a border of colour 0
    // and width 1, replacing the state borders.
    Nodara->SetBackColor(SavedBackColor);
    const int n = Nodara->GetNodeCount();
    for (int i = 0; i < n; ++i)
        Nodara->SetBorder(Nodara->GetNode(i), 0, 1, 0);
}

// Merges the three values of one circuit into one state by precedence: b wins when it is 0 or 1,
// then a when it is 4 or 8, then c when it is 64 or 128. So a=4, b=1, c=64 gives 1, while a=4,
// b=96, c=64 gives 4.
int TWorkingWindowForm::CombineOssdState(int a, int b, int c)
{
    if (b == 0 || b == 1)
        return b;
    if (a == 4 || a == 8)
        return a;
    if (c == 64 || c == 128)
        return c;
    return kStateNone;
}

int TWorkingWindowForm::GetNodeDiagnosisState(const OTreeNodeData* payload) const
{
    if (!payload || payload->Placeholder || !payload->Record || !Configuration)
        return kStateNone;
    const int type = payload->Record->Type();
    const auto* node = static_cast<const QTreeWidgetItem*>(payload->TreeNode);
    // Records of type 1 or 59 directly below a top-level item get no device state while an OSSD
    // mask is set, except in a user block window.
    if ((type == 1 || type == 59) && node && Level(node) == 1 && OssdMask != 0 && !IsUserBlockWindow())
        return kStateNone;
    // Type 200 is looked up by the signal number in element 1 of the record; other types are
    // looked up by the record itself.
    if (type == 200)
        return Configuration->GetSignalState((*payload->Record)[1]);
    return Configuration->GetDeviceState(payload->Record);
}

// Flashing needs no timer state here: the current border is read back from the control and the
// opposite is written. State 1 goes from width 10 to 0 and back to 10 on successive calls, so the
// flashing rate is the rate at which ShowDiagnosis runs.
void TWorkingWindowForm::SetNodeStateBorder(std::int32_t node, int state)
{
    if (!Nodara)
        return;
    const std::int32_t color = Nodara->GetBorderColor(node);
    const bool showing = Nodara->GetBorderWidth(node) > 0;
    std::int32_t c = kWhite;
    int width = 10;
    switch (state) {
        case 0: c = kGreen; break;
        case 1: c = kGreen, width = showing ? 0 : 10; break;
        // Alternates two colours instead of hiding the border: green turns yellow, and any other
        // colour turns green, which also starts the cycle.
        case 7: c = color == kGreen ? kYellow : kGreen; break;
        case 4: c = kYellow; break;
        case 8: c = kYellow, width = showing ? 0 : 10; break;
        case 64: c = kRed; break;
        case 128: c = kRed, width = showing ? 0 : 10; break;
        case kStateNone: c = kGrey; break;
        default: break;
    }
    Nodara->SetBorder(node, c, width, 0);
}

void TWorkingWindowForm::ShowDiagnosis()
{
    if (!Configuration)
        return;
    if (!ShowsDiagram()) {
        ShowTreeDiagnosis();
        return;
    }
    OASiKonfiguration& model = *Configuration;
    int a = kStateNone, b = kStateNone, c = kStateNone;
    int a1 = kStateNone, b1 = kStateNone, c1 = kStateNone;
    // With mask 0x00FF circuit 0 fills a, b, c. With 0xFF00 circuit 1 fills them and circuit 0
    // goes to a1, b1, c1. For any other mask all six stay at kStateNone.
    if (OssdMask == 0x00FF) {
        model.GetOssdState(0, a, b, c);
    } else if (OssdMask == 0xFF00) {
        model.GetOssdState(1, a, b, c);
        model.GetOssdState(0, a1, b1, c1);
    }
    // Returns the payload only for a connected node with a real record. Unconnected ports,
    // placeholders and types 1 and 59 yield null, so they don't count as inputs below.
    const auto isBlock = [&](std::int32_t node) -> const OTreeNodeData* {
        const OTreeNodeData* d = NodePayload(node);
        if (!d || !d->Record || d->Placeholder)
            return nullptr;
        const int type = d->Record->Type();
        return type == 1 || type == 59 ? nullptr : d;
    };
    const int n = Nodara->GetNodeCount();
    for (int i = 0; i < n; ++i) {
        const std::int32_t node = Nodara->GetNode(i);
        int state = kStateNone;
        switch (Nodara->GetNodeType(node)) {
            case 0: state = GetNodeDiagnosisState(NodePayload(node)); break;
            // Behaves as an AND: state 0 needs at least one connected block and all of them in
            // state 0 or 1. Inputs 0 and 1 give 0; inputs 0 and 4 give 64, as does having no
            // block.
            case 1: {
                bool taken = false;
                int lastState = kStateNone;
                const int ports = Nodara->GetInports(node);
                for (int p = 0; p < ports; ++p) {
                    const OTreeNodeData* d = isBlock(Nodara->GetConnectionTo(node, p));
                    if (!d)
                        continue;
                    taken = true;
                    lastState = GetNodeDiagnosisState(d);
                    // Leaves only the port loop, keeping the failing state in lastState for the
                    // test that follows.
                    if (lastState != 0 && lastState != 1)
                        break;
                }
                state = !taken || (lastState != 0 && lastState != 1) ? 64 : 0;
                break;
            }
            // Behaves as an OR: the search ends at the first connected block in state 0, and
            // without one the result is 64.
            case 2: {
                bool found = false;
                const int ports = Nodara->GetInports(node);
                for (int p = 0; p < ports && !found; ++p)
                    if (const OTreeNodeData* d = isBlock(Nodara->GetConnectionTo(node, p)))
                        found = GetNodeDiagnosisState(d) == 0;
                state = found ? 0 : 64;
                break;
            }
            // With two circuits this node type shows circuit 0, while type 5 shows circuit 1; with
            // mask 0x00FF both show circuit 0.
            case 3: state = OssdMask == 0xFF00 ? CombineOssdState(a1, b1, c1) : CombineOssdState(a, b, c); break;
            case 5: state = CombineOssdState(a, b, c); break;
            // Here b=1 or a=4 together with c=64 already counts as steady green. Combinations not
            // listed, such as c=96 with b=1, leave kStateNone.
            case 4:
                if (b == 0 || (c == 64 && b == 1) || (c == 64 && a == 4))
                    state = 0;
                else if (c == 64 && a == 8)
                    state = 8;
                else if (c == 64)
                    state = 64;
                else if (c == 128)
                    state = 128;
                break;
            // Like type 4, but b=1 and a=4 keep their own states. The order matters: with c=64,
            // b=1 is reported before a is looked at.
            case 6:
            case 7:
                if (b == 0)
                    state = 0;
                else if (c == 64 && b == 1)
                    state = 1;
                else if (c == 64 && a == 4)
                    state = 4;
                else if (c == 64 && a == 8)
                    state = 8;
                else if (c == 64)
                    state = 64;
                else if (c == 128)
                    state = 128;
                break;
            default: continue;  // the user block's own symbol keeps its frame
        }
        SetNodeStateBorder(node, state);
    }
}

// ----------------------------------------------------------------------------------------
// Printing

QString TWorkingWindowForm::FormatSlaveAddress(const AsiAddressWord* word) const
{
    // A missing word and address 0 both print as a dash.
    if (!word || word->Address() == 0)
        return QStringLiteral("-");
    QString text = QString::number(word->Address());
    // The higher limit must be tested first: 0xC8 gives B, 0x90 gives A, and values below 0x80 get
    // no letter.
    if (word->slave >= 0xC0)
        text += QLatin1Char('B');
    else if (word->slave >= 0x80)
        text += QLatin1Char('A');
    text += QStringLiteral("   ") + (word->IsOutputBit() ? QStringLiteral("Out-") : QStringLiteral("In-")) +
            QString::number(word->BitNumber());
    text += QStringLiteral("   ") + Text(workbench_, word->IsInverted() ? "TEXT_059" : "TEXT_060");
    return text;
}

// Builds label and value pairs. PrintDiagram uses the index as the line number, so the order here
// is the printed order. Without a configuration the list is empty.
std::vector<std::pair<QString, QString>> TWorkingWindowForm::PrintHeader() const
{
    std::vector<std::pair<QString, QString>> lines;
    if (!Configuration)
        return lines;
    OASiKonfiguration& model = *Configuration;
    const auto label = [this](const char* key) { return Text(workbench_, key) + QLatin1Char(':'); };
    lines.emplace_back(Text(workbench_, "TEXT_009"), QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
    lines.emplace_back(label("BMDLG_GB_TITEL"), vistel::ui::FromCp1252(model.GetTitle()));
    lines.emplace_back(label("BMDLG_GB_DOWNLOAD_TIME"), DownloadTimeText([this](const QString& key) { return workbench_.Text(key); },
                                                                        model.Image().data() + image::kDownloadTime));
    // Base 0 prints a dash. Otherwise consecutive addresses are listed: base 10 with a count of 3
    // gives "10 / 11 / 12".
    const int base = model.GetMonitorBaseAddress();
    QString addresses = QStringLiteral("-");
    if (base != 0) {
        addresses = QString::number(base);
        for (int i = 1; i < model.GetMonitorAddressCount(); ++i)
            addresses += QStringLiteral(" / ") + QString::number(base + i);
    }
    lines.emplace_back(label("TEXT_025"), addresses);
    lines.emplace_back(label("BMDLG_GB_ASI"),
                       WithoutFirstAmpersand(Text(workbench_, (model.GetFlags() & 0x04) ? "BMDLG_RG_AUSWAHL_1" : "BMDLG_RG_AUSWAHL_0")));
    // The text key is built from the mode number, so each output mode needs a matching text. The
    // string is a named variable because c_str() must stay valid during the lookup.
    const std::string mode = "BMDLG_RG_MODUS_" + std::to_string(model.GetOutputMode());
    lines.emplace_back(label("BMDLG_RG_MODUS"), WithoutFirstAmpersand(Text(workbench_, mode.c_str())));
    lines.emplace_back(label("TS_HALT"), FormatSlaveAddress(model.GetGlobalSignal(1)));
    lines.emplace_back(label("TS_FEHLER"), FormatSlaveAddress(model.GetGlobalSignal(2)));
    lines.emplace_back(windowTitle(), QString());
    return lines;
}

bool TWorkingWindowForm::PrintDiagram(QPrinter& printer)
{
    if (!Nodara || !Configuration)
        return false;
    const QString title = Text(workbench_, "TEXT_024");
    printer.setDocName(title);
    QPainter painter;
    // Begun before the view mode is touched, so a printer that fails to start leaves the window
    // unchanged.
    if (!painter.begin(&printer))
        return false;
    const int viewMode = ViewMode;
    if (viewMode != 1)
        SetViewMode(1);
    Nodara->SetPrintTitleText(title);
    const auto header = PrintHeader();
    for (std::size_t line = 0; line < header.size(); ++line) {
        Nodara->SetPrintHeaderText(header[line].first, static_cast<short>(line), 0);
        if (!header[line].second.isEmpty())
            Nodara->SetPrintHeaderText(header[line].second, static_cast<short>(line), 1);
    }
    int pages = 0;
    {
        // The enclosing block limits the lifetime of this scope object: labels are refreshed once
        // while it exists for printing, and again after it has ended.
        ViewFlagScope parameters(workbench_, IWorkbench::kViewParameters);
        RefreshLabels();
        const int scaleMode = workbench_.View().printerScaleMode;
        // The control receives the painter only as a token, which must stay registered until the
        // last PrintToDC call, and the painter must outlive it.
        const std::int32_t token = vistel::com::RegisterPaintTarget({&painter, &printer, true});
        // A diagram never needs more pages than this; a control that keeps answering "more"
        // must not print for ever.
        for (int segment = 0; segment < 1000; ++segment) {
            ++pages;
            // The answer tells whether more pages follow, so a new page starts only when needed.
            // With three pages, segments 0 and 1 answer true and 2 answers false: two page breaks
            // and no blank sheet at the end.
            if (!Nodara->PrintToDC(token, scaleMode, segment, segment + 1))
                break;
            printer.newPage();
        }
        vistel::com::UnregisterPaintTarget(token);
        painter.end();
    }
    RefreshLabels();
    if (viewMode != 1)
        SetViewMode(viewMode);
    return pages > 0;
}

void TWorkingWindowForm::PopupPrintClick()
{
    if (!Configuration || !Nodara)
        return;
    QPrinter& printer = workbench_.Printer();
    // An unset callback counts as a cancelled dialog, so nothing is printed.
    if (!ChoosePrinter || !ChoosePrinter(printer, this))
        return;
    PrintDiagram(printer);
    QWidget* main = workbench_.DialogParent();
    main->raise();
    main->activateWindow();
}

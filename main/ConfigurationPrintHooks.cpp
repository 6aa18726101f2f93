/*
 * Supplies the main window's data to the text printouts, runs them on a printer, and hooks the
 * protocol window, monitor status and display options up to the menus. ConnectProtocolWindows
 * installs the handlers; a print handler asks ChoosePrinter first and then draws through a
 * ConfigurationPrint on a PrinterCanvas. The protocol window and both dialogs are created on first
 * use and kept for later calls. Most handlers hold the main window by reference, so it has to
 * outlive them.
 */
#include "ConfigurationPrintHooks.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QToolButton>

#include "OASiKonfiguration.h"
#include "OTreeNodeData.h"
#include "TAnzeigeDlg.h"
#include "THauptFenster.h"
#include "TMonitorStatusDlg.h"
#include "TOutputConfigDlg.h"
#include "TProtokollFenster.h"

namespace {

bool DialogChoice(QPrinter& printer, QWidget* owner)
{
    // Without an installed printer the dialog offers the PDF file only; give it a name.
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        // A name the printer already carries is kept; only an empty one gets the default in the
        // home folder.
        if (printer.outputFileName().isEmpty())
            printer.setOutputFileName(QDir::home().filePath(QStringLiteral("Konfiguration.pdf")));
    }
    QPrintDialog dialog(&printer, owner);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    return dialog.exec() == QDialog::Accepted;
}

bool PageSetupChoice(QPrinter& printer, QWidget* owner)
{
    QPageSetupDialog dialog(&printer, owner);
    dialog.setObjectName(QStringLiteral("PrintSetupDialog"));
    return dialog.exec() == QDialog::Accepted;
}

// QPointer becomes null when the dialog is destroyed, so the test in ExtrasAnzeigeItemClick cannot
// meet a dangling pointer.
QPointer<TAnzeigeDlg> AnzeigeDlg;

}  // namespace

// Callers treat an emptied function like a cancelled dialog: nothing is printed.
std::function<bool(QPrinter& printer, QWidget* owner)> ChoosePrinter = DialogChoice;
std::function<bool(QPrinter& printer, QWidget* owner)> SetUpPrinter = PageSetupChoice;

// The functions read the window at each call, while mutingEnabled and logo are fixed here. The
// result must not outlive the window; both printouts below build a new one for each run.
PrintSources MainWindowPrintSources(THauptFenster& w)
{
    PrintSources sources;
    sources.text = [&w](const QString& key) { return w.Translator.Text(key); };
    sources.kindText = [&w](const DeviceRecord& r, const DeviceNameRecord& n) {
        return w.GetDeviceKindText(n.Key(), &r);
    };
    sources.symbol = [&w](const DeviceRecord& r, const DeviceNameRecord& n) {
        return w.ImageLists().symbols->Image(w.GetDeviceImageIndex(&r, &n));
    };
    // A signal with no entry, or whose entry lacks one of the two records, is labelled with its
    // bare number: signal 12 then prints as "12".
    sources.systemLabel = [&w](int signal) {
        const OTreeNodeData* entry = w.GetSystemEntry(signal);
        if (entry && entry->Record && entry->NameRecord)
            return w.GetDeviceKindText(entry->NameRecord->Key(), entry->Record);
        return QString::number(signal);
    };
    sources.diagnosisType = [&w](const DeviceRecord& r) { return w.DiagnosisTypeOf ? w.DiagnosisTypeOf(r) : -1; };
    sources.now = [] { return QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")); };
    sources.mutingEnabled = w.IsMutingEnabled();
    sources.logo = ConfigurationPrint::Logo();
    return sources;
}

bool PrintConfigurationText(THauptFenster& w, QPrinter& printer)
{
    if (!w.Configuration)
        return false;
    // Declared before the print object that draws on it, so it is destroyed after it.
    PrinterCanvas canvas(printer);
    ConfigurationPrint print(canvas, MainWindowPrintSources(w));
    print.PrintConfigurationText(*w.Configuration);
    // Success is read from the print object after the run: a Unit of zero or less is reported as
    // false.
    return print.Unit > 0;
}

// Works without a loaded configuration, unlike PrintConfigurationText.
bool PrintProtocolText(THauptFenster& w, QPrinter& printer, const QString& title, const QStringList& lines)
{
    PrinterCanvas canvas(printer);
    ConfigurationPrint print(canvas, MainWindowPrintSources(w));
    print.PrintProtocol(title, w.ProtocolIdent, lines);
    return print.Unit > 0;
}

void FilePrintText(THauptFenster& w)
{
    if (!w.ConfigLoaded || !w.Configuration)
        return;
    QPrinter& printer = w.Printer();
    // Every run sets the name, even to an empty one, because the printer would otherwise keep the
    // name of the previous configuration. Only the last suffix is dropped: "Plant.v2.asi" becomes
    // "Plant.v2".
    printer.setDocName(w.CurrentFileName.isEmpty() ? QString() : QFileInfo(w.CurrentFileName).completeBaseName());
    if (!ChoosePrinter || !ChoosePrinter(printer, &w))
        return;
    PrintConfigurationText(w, printer);
}

int ExtrasAnzeigeItemClick(THauptFenster& w)
{
    if (!AnzeigeDlg) {
        AnzeigeDlg = new TAnzeigeDlg(&w);
        w.Translator.TranslateForm(AnzeigeDlg);
    }
    // The dialog edits this copy, so any result but OK leaves the window's settings as they were.
    // The values are positional and must follow the field order of DisplaySettings.
    DisplaySettings settings{w.ViewFlags, w.TreeLevel, w.RasterHor, w.RasterVer, w.PrinterScaleMode};
    // Centres the dialog at each call. With the window's centre at (600, 400) and a dialog of 200
    // by 100, rect().center() is (99, 49) and the dialog moves to (501, 351).
    AnzeigeDlg->move(w.geometry().center() - AnzeigeDlg->rect().center());
    const int result = AnzeigeDlg->Execute(settings);
    if (result != vistel::ui::mrOk)
        return result;
    w.ViewFlags = settings.ViewFlags;
    w.TreeLevel = settings.TreeLevel;
    w.RasterHor = settings.RasterHor;
    w.RasterVer = settings.RasterVer;
    w.PrinterScaleMode = settings.PrinterScaleMode;
    // Runs after all settings are stored, so that the views are not redrawn with the old ones.
    w.RefreshViews();
    w.ApplyViewOptions();
    return result;
}

TProtokollFenster* ProtocolWindow(THauptFenster& w)
{
    if (!ProtokollFenster) {
        ProtokollFenster = new TProtokollFenster(&w);
        w.Translator.TranslateForm(ProtokollFenster);
        // Printing also needs a printProtocol entry. It is tested at each call, so an entry filled
        // in after the window was made still counts.
        ProtokollFenster->EnableProtocolItems = [&w](bool enabled) {
            if (QAction* save = w.Item(QStringLiteral("ProtokollSaveItem")))
                save->setEnabled(enabled);
            if (QAction* print = w.Item(QStringLiteral("ProtokollPrintItem")))
                print->setEnabled(enabled && bool(w.MonitorEntries.printProtocol));
        };
        // Placed only at creation, so a window the user has moved stays where it is when the next
        // protocol is shown.
        ProtokollFenster->move(w.geometry().center() - ProtokollFenster->rect().center());
    }
    return ProtokollFenster;
}

// Call it once per main window. Entries that are already set are kept, but a second call would
// connect the menu items and the button again, and one click would run its handler twice.
void ConnectProtocolWindows(THauptFenster& w)
{
    auto& entries = w.MonitorEntries;
    if (!entries.showProtocol)
        entries.showProtocol = [&w](const QStringList& lines) {
            TProtokollFenster* window = ProtocolWindow(w);
            window->SetLines(lines);
            window->show();
            window->raise();
        };
    // Closing and the visibility query use the global directly instead of ProtocolWindow, so
    // neither creates a window just to close or test it.
    if (!entries.closeProtocol)
        entries.closeProtocol = [] {
            if (ProtokollFenster)
                ProtokollFenster->close();
        };
    if (!entries.isProtocolShown)
        entries.isProtocolShown = [] { return ProtokollFenster && ProtokollFenster->isVisible(); };
    if (!entries.showMonitorStatus)
        entries.showMonitorStatus = [&w] {
            if (w.Configuration)
                ShowMonitorStatusDlg(&w, w.Configuration->Status());
        };
    if (!entries.printProtocol)
        entries.printProtocol = [&w](const QString& title, const QStringList& lines) {
            QPrinter& printer = w.Printer();
            if (!ChoosePrinter || !ChoosePrinter(printer, &w))
                return false;
            return PrintProtocolText(w, printer, title, lines);
        };

    QAction* text = w.Item(QStringLiteral("FilePrintTextItem"));
    if (text) {
        QObject::connect(text, &QAction::triggered, &w, [&w] { FilePrintText(w); });
        // The text printout is there exactly when the graphic one is (a configuration loaded).
        if (QAction* graphic = w.Item(QStringLiteral("FilePrintGraphicItem"))) {
            // The changed signal reports later changes only, so the present state is copied once
            // here.
            text->setEnabled(graphic->isEnabled());
            QObject::connect(graphic, &QAction::changed, text, [text, graphic] { text->setEnabled(graphic->isEnabled()); });
        }
    }
    if (QAction* item = w.Item(QStringLiteral("FilePrintSetupItem"))) {
        QObject::connect(item, &QAction::triggered, &w, [&w] { w.FilePrintSetup(); });
        item->setEnabled(true);
    }
    if (QAction* item = w.Item(QStringLiteral("ExtrasAnzeigeItem"))) {
        QObject::connect(item, &QAction::triggered, &w, [&w] { ExtrasAnzeigeItemClick(w); });
        item->setEnabled(true);
    }
    if (QToolButton* button = w.Button(QStringLiteral("AnzeigeButton"))) {
        QObject::connect(button, &QToolButton::clicked, &w, [&w] { ExtrasAnzeigeItemClick(w); });
        button->setEnabled(true);
    }
}

// The parent and the program folder count only when the dialog is made; while it exists,
// mainWindow is ignored. Without a GlobalTranslator the dialog is created untranslated.
TOutputConfigDlg* UserSymbolChooser(QWidget* mainWindow)
{
    if (!OutputConfigDlg) {
        OutputConfigDlg = new TOutputConfigDlg(mainWindow, ::ProgramFolder);
        if (GlobalTranslator)
            GlobalTranslator->TranslateForm(OutputConfigDlg);
    }
    return OutputConfigDlg;
}

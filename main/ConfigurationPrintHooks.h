#pragma once
// Where the main window meets the printout, the protocol and status windows, the display
// options and the user-symbol chooser.
#include <QString>
#include <QStringList>

#include <functional>

#include "ConfigurationPrint.h"

class QPrinter;
class THauptFenster;
class TProtokollFenster;

// What the printout reads from the main window: its texts, kind texts, symbols, system
// signals, the diagnosis types and the muting setting.
PrintSources MainWindowPrintSources(THauptFenster& window);

// The open configuration on `printer`; false when nothing could be printed.
bool PrintConfigurationText(THauptFenster& window, QPrinter& printer);
// The protocol's lines on `printer`, under the protocol's identity line.
bool PrintProtocolText(THauptFenster& window, QPrinter& printer, const QString& title, const QStringList& lines);

// Asks for the printer; where none is installed the dialog prints to a PDF file. Tests put
// their own choice here.
extern std::function<bool(QPrinter& printer, QWidget* owner)> ChoosePrinter;
// File > "Druckereinrichtung...": the page setup of the printer that every printout uses; true
// when the user took it. Tests put their own choice here.
extern std::function<bool(QPrinter& printer, QWidget* owner)> SetUpPrinter;

// File > "Konfiguration als Text ...": the print dialog, then the printout.
void FilePrintText(THauptFenster& window);
// Extras > "Anzeigeoptionen ...": on OK every view is refreshed and shows what was chosen.
int ExtrasAnzeigeItemClick(THauptFenster& window);
// The protocol window of the run, made by the first call.
TProtokollFenster* ProtocolWindow(THauptFenster& window);

// Fills the main window's monitor entries for the protocol and status windows and printing,
// and connects the text printout and the display options to their menu items and buttons.
void ConnectProtocolWindows(THauptFenster& window);

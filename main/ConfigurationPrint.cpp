/*
 * Prints a configuration or a protocol as text at a cursor, X and Y in canvas pixels, which the
 * printing methods share. PrinterCanvas puts the drawing calls on a QPrinter, while
 * ConfigurationPrint turns device record bytes into labelled rows that all end in PrintLine, the
 * place where Y advances and pages break. PrintConfigurationText runs PrintDevice twice per block,
 * first with Measuring set so that only Y moves, then for real. A document must begin with
 * BeginDoc, then the font, then Unit, then the header, because Inch and LineHeight depend on the
 * font and Unit already being set.
 */
#include "ConfigurationPrint.h"

#include <QFontMetrics>
#include <QPrinter>

#include <utility>

#include "ConfigurationImage.h"
#include "Cp1252.h"
#include "Language.h"
#include "OASiKonfiguration.h"
#include "TDeviceMutingDlg.h"
#include "TextKey.h"

namespace {

// Horizontal positions count from the left paper edge. Rows use kLabelInch for the label and
// kValueInch for the value; addresses add the kBitInch and kInversionInch columns on the same
// line.
constexpr double kSectionInch = 1.0;
constexpr double kLabelInch = 1.3;
constexpr double kValueInch = 3.5;
constexpr double kBitInch = 4.0;
constexpr double kInversionInch = 5.0;
constexpr double kSymbolInch = 6.5;
constexpr double kTopInch = 0.6;
constexpr double kBottomInch = 0.6;
// Largest 16-bit tick count, which TimeText prints as a text instead of a number of seconds.
constexpr unsigned kInfinite = 0xFFFF;

bool OneOf(int value, std::initializer_list<int> values)
{
    for (int v : values)
        if (v == value)
            return true;
    return false;
}

// A caption without its first accelerator mark.
QString WithoutAccelerator(QString text)
{
    // Only the first mark goes, so "Sa&ve" becomes "Save" and a later ampersand stays in the text.
    const int mark = text.indexOf(QLatin1Char('&'));
    if (mark >= 0)
        text.remove(mark, 1);
    return text;
}

// Low byte first: bytes 0x2C and 0x01 give 0x012C, which is 300. The high byte is widened to
// unsigned before the shift.
unsigned Word(const DeviceRecord& r, int low) { return r[low] | unsigned(r[low + 1]) << 8; }

AsiAddressWord AddressAt(const DeviceRecord& r, int byte) { return AsiAddressWord{r[byte], r[byte + 1]}; }

// A range test, so it holds only while the output type constants stay numerically contiguous
// between these two.
bool IsOutput(int type) { return type >= kTypeOutputDelayedRelay && type <= kTypeDoorLockDelayedRelay; }

}  // namespace

// ----------------------------------------------------------------------------------------
// Printer canvas

PrinterCanvas::PrinterCanvas(QPrinter& printer) : printer_(printer)
{
    // With the full page, position 0,0 is the paper corner and not the corner of the printable
    // area. PageSize returns the full sheet to match, so the margins come from the inch constants
    // alone.
    printer_.setFullPage(true);
}

bool PrinterCanvas::BeginDoc(const QString& title)
{
    printer_.setDocName(title);
    // The painter stays inactive when this fails, and the text, line and image methods then draw
    // nothing.
    if (!painter_.begin(&printer_))
        return false;
    // Applies a font chosen before the document began; SetFont can reach the painter only while it
    // is active.
    painter_.setFont(font_);
    return true;
}

void PrinterCanvas::EndDoc()
{
    if (painter_.isActive())
        painter_.end();
}

void PrinterCanvas::NewPage() { printer_.newPage(); }

QSize PrinterCanvas::PageSize() const
{
    // The size is in pixels at the printer's resolution, the same unit as Inch gives once Unit
    // holds PixelsPerInch.
    return printer_.pageLayout().fullRectPixels(printer_.resolution()).size();
}

int PrinterCanvas::PixelsPerInch() const { return printer_.resolution(); }

void PrinterCanvas::SetFont(const QString& family, double points)
{
    font_ = QFont(family);
    font_.setStyleHint(QFont::TypeWriter);
    font_.setFixedPitch(true);
    font_.setPointSizeF(points);
    if (painter_.isActive())
        painter_.setFont(font_);
}

QString PrinterCanvas::FontName() const { return font_.family(); }

double PrinterCanvas::FontSize() const { return font_.pointSizeF(); }

int PrinterCanvas::TextHeight(const QString& text) const
{
    (void)text;
    // The height comes from the font alone, so every line is equally high. The metrics are taken
    // for the printer, since screen metrics would give a height in the wrong pixel size.
    return QFontMetrics(font_, &printer_).height();
}

void PrinterCanvas::TextOut(int x, int y, const QString& text)
{
    // Qt draws text from its baseline, while callers pass the top of the line, so the ascent is
    // added.
    if (painter_.isActive() && !text.isEmpty())
        painter_.drawText(x, y + QFontMetrics(font_, &printer_).ascent(), text);
}

void PrinterCanvas::Line(int x1, int y1, int x2, int y2)
{
    if (!painter_.isActive())
        return;
    // The pen grows with the resolution to keep its printed thickness: 600 pixels per inch give 4
    // pixels. Below 150 the division yields 0, and the lower bound keeps it at 1.
    painter_.setPen(QPen(Qt::black, std::max(1, printer_.resolution() / 150)));
    painter_.drawLine(x1, y1, x2, y2);
}

void PrinterCanvas::DrawImage(const QRect& target, const QImage& image)
{
    if (painter_.isActive())
        painter_.drawImage(target, image);
}

// ----------------------------------------------------------------------------------------
// Page machinery

ConfigurationPrint::ConfigurationPrint(PrintCanvas& canvas, PrintSources sources)
    : canvas_(canvas), sources_(std::move(sources))
{
}

QImage ConfigurationPrint::Logo()
{
    QImage logo(240, 96, QImage::Format_RGB32);
    logo.fill(Qt::white);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 70, 140), 6));
    p.setBrush(QColor(255, 210, 0));
    p.drawRoundedRect(QRectF(4, 4, 232, 88), 14, 14);
    QFont font(QStringLiteral("Sans Serif"));
    font.setPixelSize(56);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0, 70, 140));
    p.drawText(QRectF(4, 4, 232, 88), Qt::AlignCenter, QStringLiteral("AS-i"));
    return logo;
}

int ConfigurationPrint::LineHeight() const { return canvas_.TextHeight(QStringLiteral("TestText")); }

// Highest Y at which a line may still start. Reads Unit through Inch, so it is meaningful only
// after Unit has been set.
int ConfigurationPrint::UsableBottom() const { return canvas_.PageSize().height() - Inch(kBottomInch); }

QString ConfigurationPrint::Text(const char* key) const { return Text(QString::fromLatin1(key)); }

// Without a text source the key itself is printed, so the layout still works.
QString ConfigurationPrint::Text(const QString& key) const { return sources_.text ? sources_.text(key) : key; }

QString ConfigurationPrint::Caption(const char* control) const { return WithoutAccelerator(Text(control)); }

void ConfigurationPrint::NewPage()
{
    canvas_.NewPage();
    // Counted before the header runs, because the header prints this number.
    ++PageNumber;
    PrintPageHeader();
}

// Prints at the cursor and, with advance, moves Y down one line. X is left to the caller, except
// that a page break resets both coordinates through the header. While Measuring nothing is drawn
// and no page is broken, so Y may run past the bottom and show the height a section needs.
void ConfigurationPrint::PrintLine(const QString& text, bool advance)
{
    if (!Measuring)
        canvas_.TextOut(X, Y, text);
    if (advance)
        Y += LineHeight();
    // The header never breaks its own page, whatever the paper.
    if (!Measuring && !inHeader_ && Y > UsableBottom())
        NewPage();
}

void ConfigurationPrint::DrawBitmapScaled(PrintCanvas& canvas, const QRect& target, const QImage& bitmap)
{
    if (bitmap.isNull() || target.isEmpty())
        return;
    // RGB888 has no alpha channel, so transparency is dropped before the canvas gets the picture.
    const QImage rgb = bitmap.convertToFormat(QImage::Format_RGB888);
    if (rgb.isNull())
        return;
    canvas.DrawImage(target, rgb);
}

// Puts the cursor at the top of the page and leaves it below the header, with X back at the
// section column. When PageHeader is false only the cursor is reset. Called for the first page by
// the document methods and for later ones by NewPage.
void ConfigurationPrint::PrintPageHeader()
{
    // Stops PrintLine from calling NewPage, which would call this method again. It also makes
    // AddressRow align its labels with the other header rows.
    inHeader_ = true;
    X = Inch(kSectionInch);
    Y = Inch(kTopInch);
    if (PageHeader) {
        const int width = canvas_.PageSize().width();
        const QImage& logo = sources_.logo;
        // Without a logo its place keeps no height: nothing to divide by.
        int logoBottom = Inch(kTopInch);
        if (!logo.isNull() && logo.width() > 0) {
            // The logo is one inch wide, from 1.5 to 0.5 inches off the right edge, so Unit is its
            // width in pixels. A 240 by 96 logo at 600 pixels per inch becomes 600 * 96 / 240 =
            // 240 pixels high.
            logoBottom = Inch(kTopInch) + static_cast<int>(double(Unit) * logo.height() / logo.width());
            DrawBitmapScaled(canvas_, QRect(QPoint(width - Inch(1.5), Inch(kTopInch)),
                                            QPoint(width - Inch(0.5), logoBottom)),
                             logo);
        }
        // The page number goes one line above the top margin, so that the title after it starts
        // exactly at kTopInch.
        Y -= LineHeight();
        X = (width + Inch(0.5)) / 2;
        PrintLine(QStringLiteral("- ") + QString::number(PageNumber) + QStringLiteral(" -"), true);
        X = Inch(kSectionInch);
        PrintLine(Title, true);
        if (ProtocolPrint) {
            PrintLine(QString(), true);
            PrintLine(ProtocolIdent, true);
        }
        // Y is set from the logo and not from the lines printed beside it, so what follows starts
        // one line below the logo.
        Y = logoBottom + LineHeight();
        if (!ProtocolPrint && model_) {
            OASiKonfiguration& m = *model_;
            Row(kSectionInch, Text("TEXT_009"), DateTime);
            Row(kSectionInch, Caption("BMDLG_GB_TITEL") + QLatin1Char(':'), vistel::ui::FromCp1252(m.GetTitle()));
            Row(kSectionInch, Caption("BMDLG_GB_DOWNLOAD_TIME") + QLatin1Char(':'),
                DownloadTimeText([this](const QString& key) { return Text(key); }, m.Image().data() + image::kDownloadTime));
            QString addresses = QStringLiteral("-");
            // Base address 0 prints a dash. Otherwise the addresses are consecutive: base 20 with
            // a count of 3 gives "20 / 21 / 22".
            if (const int base = m.GetMonitorBaseAddress(); base != 0) {
                addresses = QString::number(base);
                for (int i = 1; i < m.GetMonitorAddressCount(); ++i)
                    addresses += QStringLiteral(" / ") + QString::number(base + i);
            }
            Row(kSectionInch, Text("TEXT_025") + QLatin1Char(':'), addresses);
            Row(kSectionInch, Caption("BMDLG_GB_ASI") + QLatin1Char(':'),
                Caption((m.GetFlags() & image::kFlagAllDiagnosisData) ? "BMDLG_RG_AUSWAHL_1" : "BMDLG_RG_AUSWAHL_0"));
            const int mode = m.GetOutputMode();
            // Modes 0 to 2 have their own caption; another value is printed as its bare number, so
            // no unknown key is looked up.
            const QString modeText = mode >= 0 && mode <= 2
                                         ? WithoutAccelerator(Text(QStringLiteral("BMDLG_RG_MODUS_%1").arg(mode)))
                                         : QString::number(mode);
            Row(kSectionInch, Caption("BMDLG_RG_MODUS") + QLatin1Char(':'), modeText);
            const struct {
                const char* caption;
                int which;
            } signals_[] = {{"TS_HALT", 1}, {"TS_FEHLER", 2}};
            for (const auto& s : signals_) {
                // A null word and an address of 0 both print as a dash. The address row gets no
                // record, so its bit and inversion are printed too.
                const AsiAddressWord* word = m.GetGlobalSignal(s.which);
                if (word && word->Address() != 0)
                    AddressRow(Caption(s.caption) + QLatin1Char(':'), *word, nullptr);
                else
                    Row(kSectionInch, Caption(s.caption) + QLatin1Char(':'), QStringLiteral("-"));
            }
        }
    }
    X = Inch(kSectionInch);
    inHeader_ = false;
}

// Prints label and value on one line. Only the value advances, so a page break can come after the
// row but never between its two halves.
void ConfigurationPrint::Row(double labelInch, const QString& label, const QString& value)
{
    X = Inch(labelInch);
    PrintLine(label, false);
    X = Inch(kValueInch);
    PrintLine(value, true);
    X = Inch(kSectionInch);
}

void ConfigurationPrint::AddressRow(const QString& label, AsiAddressWord word, const DeviceRecord* record)
{
    X = Inch(inHeader_ ? kSectionInch : kLabelInch);
    PrintLine(label, false);
    PrintSlaveAddress(word, record);
}

// Prints the value part of an address row: address with its slave letter, then direction and bit
// number, then inversion. A bit byte of 0x0E prints "Out-2" and TEXT_059, since 0x04 selects the
// output, the low two bits give 2 and 0x08 is set. An actuator diagnostics record prints the
// address alone.
void ConfigurationPrint::PrintSlaveAddress(AsiAddressWord word, const DeviceRecord* record)
{
    X = Inch(kValueInch);
    QString address = QString::number(word.Address());
    if (word.Kind() == AsiAddressWord::kASlave)
        address += QLatin1Char('A');
    else if (word.Kind() == AsiAddressWord::kBSlave)
        address += QLatin1Char('B');
    PrintLine(address, false);
    if (!record || record->Type() != kTypeActuatorDiagnostics) {
        X = Inch(kBitInch);
        PrintLine(QLatin1String((word.bit & 0x04) ? "Out-" : "In-") + QString::number(word.bit & 0x03), false);
        X = Inch(kInversionInch);
        PrintLine(Text((word.bit & 0x08) ? "TEXT_059" : "TEXT_060"), false);
    }
    // The columns above did not advance; this empty line ends the row and allows the page break.
    PrintLine(QString(), true);
    X = Inch(kSectionInch);
}

void ConfigurationPrint::Rule()
{
    if (!Measuring)
        canvas_.Line(Inch(kSectionInch), Y, canvas_.PageSize().width() - Inch(0.5), Y);
}

// ----------------------------------------------------------------------------------------
// The documents

void ConfigurationPrint::PrintConfigurationText(OASiKonfiguration& model)
{
    // Kept for the header and for looking up names and the output mode. It is cleared on both ways
    // out, so no pointer to the caller's model outlives the call.
    model_ = &model;
    DateTime = sources_.now ? sources_.now() : QString();
    Title = Text("TEXT_024");
    if (!canvas_.BeginDoc(Title)) {
        model_ = nullptr;
        return;
    }
    PageHeader = true;
    ProtocolPrint = false;
    PageNumber = 1;
    const QString fontName = canvas_.FontName();
    const double fontSize = canvas_.FontSize();
    canvas_.SetFont(QStringLiteral("Courier New"), 8);
    // Read before the header, because every Inch result is 0 while Unit is 0.
    Unit = canvas_.PixelsPerInch();
    PrintPageHeader();
    for (int slot = 0; slot < image::kSlots; ++slot) {
        const DeviceRecord* record = model.GetDevice(slot);
        const DeviceNameRecord* name = model.GetDeviceName(slot);
        if (!record || !name || record->Type() == kTypeEmpty)
            continue;
        // A section that does not fit on the rest of the page starts on a new one.
        const int startX = X;
        const int startY = Y;
        // The dry run moves X and Y just as printing does, so Y ends at the bottom of the section.
        // The cursor is then put back. A section longer than a whole page still starts on a new
        // page and is broken further by PrintLine.
        Measuring = true;
        PrintDevice(slot, *record, *name);
        Measuring = false;
        const int end = Y;
        X = startX;
        Y = startY;
        if (end > UsableBottom())
            NewPage();
        PrintDevice(slot, *record, *name);
    }
    // Gives the canvas back the font it had before the document.
    canvas_.SetFont(fontName, fontSize);
    canvas_.EndDoc();
    PageHeader = false;
    model_ = nullptr;
}

void ConfigurationPrint::PrintProtocol(const QString& title, const QString& ident, const QStringList& lines)
{
    Title = title;
    ProtocolIdent = ident;
    if (!canvas_.BeginDoc(Title))
        return;
    PageHeader = true;
    // Set before the header is printed, which then shows ProtocolIdent in place of the
    // configuration rows.
    ProtocolPrint = true;
    PageNumber = 1;
    const QString fontName = canvas_.FontName();
    const double fontSize = canvas_.FontSize();
    canvas_.SetFont(QStringLiteral("Courier New"), 9);
    Unit = canvas_.PixelsPerInch();
    PrintPageHeader();
    for (const QString& line : lines) {
        // Set for each line, since PrintLine does not return X to a fixed column on its own.
        X = Inch(kSectionInch);
        PrintLine(line, true);
    }
    canvas_.SetFont(fontName, fontSize);
    canvas_.EndDoc();
    PageHeader = false;
    ProtocolPrint = false;
}

// ----------------------------------------------------------------------------------------
// One block

void ConfigurationPrint::PrintDevice(int slot, const DeviceRecord& r, const DeviceNameRecord& n)
{
    const int type = r.Type();
    X = Inch(kSectionInch);
    PrintLine(QString(), true);
    Rule();
    Y += LineHeight() / 4;
    X = Inch(kSectionInch);
    // The number is the slot plus kFirstDeviceIndex, the same one InputText prints for a link, so
    // a reader can follow "[n]" from an input to its block.
    PrintLine(QLatin1Char('[') + QString::number(slot + image::kFirstDeviceIndex) + QLatin1Char(']'), false);
    X = Inch(kLabelInch);
    PrintLine(sources_.kindText ? sources_.kindText(r, n) : QString(), true);
    Y += LineHeight() / 4;
    Rule();
    Y += LineHeight() / 4;

    Row(kLabelInch, Caption("L_BEZEICHNER"), QLatin1Char('"') + vistel::ui::FromCp1252(n.Name()) + QLatin1Char('"'));

    // The symbol stands to the right of the rows and does not move Y, so the measuring run can
    // skip it.
    if (!Measuring && sources_.symbol) {
        const QImage symbol = sources_.symbol(r, n);
        if (!symbol.isNull() && symbol.width() > 0) {
            const int width = Inch(0.5);
            // Half an inch wide with the picture's proportions kept; the width test above prevents
            // a division by zero.
            const int height = static_cast<int>(double(width) * symbol.height() / symbol.width());
            DrawBitmapScaled(canvas_, QRect(Inch(kSymbolInch), Y, width, height), symbol);
        }
    }

    if (IsTwoChannelSafetyInput(type)) {
        const char* kind = type == 20   ? "TEXT_017"
                           : type == 21 ? "TEXT_019"
                           : type == 22 ? "TEXT_018"
                           : type == 24 ? "TEXT_048"
                           : type == 25 ? "TEXT_049"
                                        : "TEXT_086";
        Row(kLabelInch, Caption("SFGDLG_L_ART"), Text(kind));
    }

    // Muting blocks list channel and inputs before their options; the other types start with the
    // options.
    if (type == kTypeMuting) {
        Channel(r);
        Inputs(r);
        Options(r);
    } else {
        Options(r);
        Channel(r);
        Addresses(r);
        if (type == kTypeEdmTwoSlaves)
            AddressRow(Text("TEXT_089") + QLatin1Char(':'), AddressAt(r, 14), &r);
        Inputs(r);
    }
    Times(r);
    if (type == kTypeMonitorInput) {
        static const char* const kInputs[4] = {"1.Y1", "1.Y2", "2.Y1", "2.Y2"};
        X = Inch(kLabelInch);
        PrintLine(Text("TEXT_043"), false);
        X = Inch(kValueInch);
        // Bits 1 and 2 of byte 13 select the input and bit 0 the inversion. A value of 5 gives
        // index 2, so "2.Y1" with TEXT_059.
        PrintLine(QLatin1String(kInputs[(r[13] >> 1) & 0x03]), false);
        X = Inch(kInversionInch);
        PrintLine(Text((r[13] & 0x01) ? "TEXT_059" : "TEXT_060"), true);
    }
    Outputs(r);
    if (type == kTypeActuatorDiagnostics) {
        const int diagnosisType = sources_.diagnosisType ? sources_.diagnosisType(r) : -1;
        Row(kLabelInch, Text("L_STD_DIAGNOSETYPEN"),
            Text("TEXT_088") + QLatin1Char(' ') +
                (diagnosisType < 1 ? QStringLiteral("--") : QString::number(diagnosisType)));
    }
    X = Inch(kSectionInch);
}

void ConfigurationPrint::Options(const DeviceRecord& r)
{
    const int type = r.Type();
    if (type == kTypeDeactivated || type == kTypeNoOperation) {
        // Bit 5 is the value TRUE; the catalogue names the TRUE constant with image 42.
        Row(kLabelInch, Caption("L_WERT"), Text((r[1] & 0x20) ? "ICON_0042" : "ICON_0041"));
    } else if (OneOf(type, {20, 21, 22, 24, 30})) {
        // Stays -1 for values of byte 1 not listed below, and then neither row is printed.
        int test = -1;
        bool acknowledge = false;
        switch (r[1]) {
            // Values 1 and 3 have no acknowledge address; 5, 13 and 7 take it from bytes 6 and 7.
            // So 7 prints TEXT_011 for the test and then an address row, while 1 prints TEXT_012
            // in both rows.
            case 1: test = 0; break;
            case 3: test = 1; break;
            case 5:
            case 13: test = 0, acknowledge = true; break;
            case 7: test = 1, acknowledge = true; break;
            default: break;
        }
        if (test >= 0) {
            Row(kLabelInch, Caption("CB_ANLAUFTEST"), Text(test ? "TEXT_011" : "TEXT_012"));
            if (acknowledge)
                AddressRow(Caption("CB_VORORT"), AddressAt(r, 6), &r);
            else
                Row(kLabelInch, Caption("CB_VORORT"), Text("TEXT_012"));
        }
    } else if (type == kTypePriorityInput) {
        // The values are crossed with the input numbers: 1 prints "In-2" and 2 prints "In-1".
        // Other values print no row.
        if (r[1] == 1 || r[1] == 2)
            Row(kLabelInch, Caption("L_KONTAKT"), QLatin1String(r[1] == 1 ? "In-2" : "In-1"));
    } else if (OneOf(type, {60, 62, 63, 66})) {
        Row(kLabelInch, Text("TEXT_034"), Text((r[1] & 0x01) ? "TEXT_035" : "TEXT_011"));
    } else if (type == kTypeMuting && sources_.mutingEnabled) {
        MutingOptions(r);
    }
}

void ConfigurationPrint::MutingOptions(const DeviceRecord& r)
{
    // Byte 1 packs several settings. For 0x62 the low bits give mode 2, hence four sensors and
    // RB_MUTING_MODE_2; bits 4 and 5 give 2, hence RB_ENABLE_DYNAMIC; 0x40 adds the
    // CB_MUTING_FOLLOW row, while 0x80 and 0x08 are clear.
    const int mode = r[1] & 0x03;
    const int sensors = mode == 0 ? 2 : 4;
    static const char* const kSensors[4] = {"L_SENSOR_1", "L_SENSOR_2", "L_SENSOR_3", "L_SENSOR_4"};
    for (int i = 0; i < sensors; ++i)
        AddressRow(Caption(kSensors[i]), TDeviceMutingDlg::GetSensorAddress(r, i), &r);
    Row(kLabelInch, Caption("TS_MUTING_MODES") + QLatin1Char(':'), Caption(mode == 0 ? "GB_MODE_PAR" : "GB_MODE_SEQ"));
    static const char* const kModes[3] = {"RB_MUTING_MODE_1", "RB_MUTING_MODE_2", "RB_MUTING_MODE_3"};
    // Mode is 1 to 3 here, so the index stays within the three captions.
    if (mode != 0)
        Row(kLabelInch, QString(), Caption(kModes[mode - 1]));
    if (sensors == 4) {
        if (r[1] & 0x40)
            Row(kLabelInch, QString(), Caption("CB_MUTING_FOLLOW"));
        if (r[1] & 0x80)
            Row(kLabelInch, QString(), Caption("CB_MUTING_ENDE"));
    }
    Row(kLabelInch, Caption("GB_ENABLE") + QLatin1Char(':'),
        Caption(((r[1] >> 4) & 0x03) == 2 ? TextKey("RB_ENABLE_DYNAMIC") : TextKey("RB_ENABLE_NOTUSED")));
    if (r[1] & 0x08)
        Row(kLabelInch, Caption("GB_TIMEOUT") + QLatin1Char(':'), Caption("CB_MUTING_BREAK"));
}

void ConfigurationPrint::Channel(const DeviceRecord& r)
{
    // The low byte of the mask stands for channel 1 and the high byte for channel 2: 0x0100 prints
    // "2", 0x0101 prints "1 / 2" and 0 a dash.
    const std::uint16_t mask = r.Mask();
    QString value = QStringLiteral("-");
    if ((mask & 0x00FF) && (mask & 0xFF00))
        value = QStringLiteral("1 / 2");
    else if (mask & 0x00FF)
        value = QStringLiteral("1");
    else if (mask & 0xFF00)
        value = QStringLiteral("2");
    Row(kLabelInch, Text("TEXT_010"), value);
}

void ConfigurationPrint::Addresses(const DeviceRecord& r)
{
    const int type = r.Type();
    if (HasSafeAddress(type)) {
        Row(kLabelInch, Caption("L_ADRESSE"), QString::number(r[4]));
    } else if (HasStandardAddress(type)) {
        // The word lies in bytes 6 and 7. Address 0 leaves the row out, unlike the header, which
        // prints a dash for it.
        const AsiAddressWord word = AddressAt(r, 6);
        if (word.Address() != 0)
            AddressRow(Caption("L_ADRESSE"), word, &r);
    }
}

QString ConfigurationPrint::InputText(int value) const
{
    // Block numbers are tested first, then system signals 1 to 31. The name stays empty when there
    // is no model or no name record.
    if (value >= image::kFirstDeviceIndex && value < image::kFirstDeviceIndex + image::kSlots) {
        QString name;
        if (model_)
            if (const DeviceNameRecord* n = model_->GetDeviceName(value - image::kFirstDeviceIndex))
                name = vistel::ui::FromCp1252(n->Name());
        return QLatin1Char('[') + QString::number(value) + QStringLiteral("] - ") + name;
    }
    if (value >= 1 && value <= 31) {
        QString label = sources_.systemLabel ? sources_.systemLabel(value) : QString();
        // Signals 16 to 31 get TEXT_059 appended, the text PrintSlaveAddress prints for a set
        // inversion bit.
        if (value >= 16)
            label += QStringLiteral("  ") + Text("TEXT_059");
        return label;
    }
    // A link that names no block nor signal is shown as it stands.
    return QLatin1Char('[') + QString::number(value) + QLatin1Char(']');
}

void ConfigurationPrint::Inputs(const DeviceRecord& r)
{
    struct Input {
        int byte;
        QString label;
    };
    std::vector<Input> inputs;
    switch (r.Type()) {
        case kTypeButton: inputs = {{8, Text("TEXT_044") + QLatin1Char(':')}}; break;
        case kTypeOrGate:
        case kTypeAndGate: {
            // The six gate inputs are not contiguous: bytes 10 and 11 are left out. Labels follow
            // the position in this list, so with byte 9 at zero the rows read 1, 3 and so on.
            const int bytes[6] = {8, 9, 12, 13, 14, 15};
            for (int i = 0; i < 6; ++i)
                inputs.push_back({bytes[i], Text("TEXT_043") + QLatin1Char(' ') + QString::number(i + 1) + QLatin1Char(':')});
            break;
        }
        case kTypeFlipFlop:
            inputs = {{8, Text("TEXT_045") + QLatin1Char(':')}, {9, Text("TEXT_046") + QLatin1Char(':')}};
            break;
        case kTypeDelayTimer:
        case kTypeEdgeToPulse: inputs = {{8, Text("TEXT_043") + QLatin1Char(':')}}; break;
        case kTypeMuting:
            inputs = {{8, Text(TextKey("ASSIGN_SCIN")) + QLatin1Char(':')},
                      {9, Text(TextKey("ICON_0061")) + QLatin1Char(':')}};
            break;
        default: return;
    }
    for (const Input& input : inputs)
        if (r[input.byte] != 0)
            Row(kLabelInch, input.label, InputText(r[input.byte]));
}

QString ConfigurationPrint::TimeText(unsigned ticks) const
{
    if (ticks == kInfinite)
        return Text("TEXT_013");
    // One tick is 5 ms, so 200 ticks print as "1.000 s".
    return SecondsText(ticks * 0.005);
}

QString ConfigurationPrint::SecondsText(double seconds) const
{
    return QString::asprintf("%1.3f", seconds) + QStringLiteral(" s");
}

// Prints the time rows of a block. The units differ by field: r.Time() counts 5 ms ticks, some
// single bytes count tenths of a second, and others have their own scale. A type not listed has no
// time rows.
void ConfigurationPrint::Times(const DeviceRecord& r)
{
    const int type = r.Type();
    switch (type) {
        case kTypeDependentInput: Row(kLabelInch, Caption("L_SYNCZEIT"), TimeText(r.Time())); break;
        case kTypeSlowActionInput:
        case kTypeFilteredInput:
            Row(kLabelInch, Caption("L_SYNCZEIT"), TimeText(r.Time()));
            // Byte 13 counts tenths of a second here, so 15 prints as "1.500 s".
            Row(kLabelInch, Caption("L_PRELLZEIT"), SecondsText(r[13] * 0.1));
            // The upper limit guards the index into the three captions; a larger byte 14 prints
            // neither the mode nor the L_TOLZEIT row.
            if (type == kTypeFilteredInput && r[14] <= 2) {
                static const char* const kModes[3] = {"RB_TOL", "RB_BREAK", "RB_NOBREAK"};
                Row(kLabelInch, Caption(kModes[r[14]]), QString());
                if (r[14] != 0)
                    Row(kLabelInch, Caption("L_TOLZEIT"), SecondsText(r[15] * 0.1));
            }
            break;
        case kTypeButton: Row(kLabelInch, Caption("L_ZEIT"), TimeText(r.Time())); break;
        case kTypeMutingRestart:
            if (sources_.mutingEnabled)
                Row(kLabelInch, Caption("L_MUTING_RESTART_TIME_TO_ERROR"), TimeText(r.Time()));
            break;
        case kTypeDelayTimer:
        case kTypeDoorLock: Row(kLabelInch, Text("TEXT_002"), TimeText(r.Time())); break;
        case kTypeEdgeToPulse: Row(kLabelInch, Text("TEXT_037"), TimeText(r.Time())); break;
        case kTypeMuting:
            if (!sources_.mutingEnabled)
                break;
            // These single bytes count units of 4 ticks, or 20 ms: 50 becomes 200 ticks and prints
            // "1.000 s". The largest, 255 * 4 = 1020, cannot reach kInfinite. The two word fields
            // below are plain ticks and can.
            Row(kLabelInch, Caption("L_MUTING_TOL_TIME"), TimeText(r[15] * 4u));
            if ((r[1] & 0x03) == 0)
                Row(kLabelInch, Caption("L_MUTING_MAX_TIME_DELTA"), TimeText(r[14] * 4u));
            Row(kLabelInch, Caption("L_MUTING_EXTENSION"), TimeText(Word(r, 12)));
            Row(kLabelInch, Caption("L_MUTING_TIMEOUT"), TimeText(Word(r, 10)));
            break;
        case kTypeEdm:
        case kTypeEdmChannelTwo:
            // The same 5 ms tick as in TimeText, but shown in milliseconds: 20 ticks print as "100
            // ms".
            Row(kLabelInch, Text("TEXT_001"), QString::number(r.Time() * 5u) + QStringLiteral(" ms"));
            break;
        case kTypeOutputDelayedRelay:
        case kTypeOutputTwoRelays: Row(kLabelInch, Text("TEXT_000"), TimeText(r.Time())); break;
        case kTypeDoorLockDelayedRelay:
            Row(kLabelInch, Text("LB_TOFF_DELAY"), TimeText(r.Time()));
            // Byte 13 holds whole seconds for this type, not tenths.
            Row(kLabelInch, Text("TEXT_072"), SecondsText(r[13]));
            break;
        default: break;
    }
}

void ConfigurationPrint::Outputs(const DeviceRecord& r)
{
    const int type = r.Type();
    if (!IsOutput(type))
        return;
    const bool dependent = model_ && model_->GetOutputMode() == kOutputModeDependent;
    // An output with the mask ossd::kOne prints nothing further unless the output mode is the
    // dependent one. Without a model the mode counts as not dependent.
    if (r.Mask() == ossd::kOne && !dependent)
        return;
    const int kind = r[4];
    if (kind == 3 || kind == 12) {
        // The low five bits of byte 8 are the address and 0x20 selects the second circuit: 0x25
        // prints "5 (ASI-2)".
        Row(kLabelInch, Text(kind == 3 ? "TEXT_083" : "TEXT_084"),
            QString::number(r[8] & 0x1F) + QStringLiteral(" (ASI-") + QString::number((r[8] & 0x20) ? 2 : 1) +
                QLatin1Char(')'));
    }
    if (kind != 3)
        return;
    // Each row pairs the byte that names the source block with the byte that holds its level.
    const struct {
        int source;
        int level;
        const char* caption;
    } sources[] = {{9, 14, "TS_UNLOCK"}, {12, 15, "TS_RESTART"}};
    for (const auto& s : sources) {
        const int level = r[s.level];
        int signal = 0;
        // Levels 1 to 3 map to themselves and 5 to 7 close the gap at 4, so level 5 prints HS_4.
        // Level 0, 4 or anything above 7 gives no row.
        if (level >= 1 && level <= 3)
            signal = level;
        else if (level >= 5 && level <= 7)
            signal = level - 1;
        if (signal == 0)
            continue;
        const int source = r[s.source];
        QString name;
        if (model_ && source >= image::kFirstDeviceIndex && source < image::kFirstDeviceIndex + image::kSlots)
            if (const DeviceNameRecord* n = model_->GetDeviceName(source - image::kFirstDeviceIndex))
                name = vistel::ui::FromCp1252(n->Name());
        Row(kLabelInch, Caption(s.caption) + QLatin1Char(':'),
            QLatin1Char('[') + QString::number(source) + QStringLiteral("] - \"") + name + QStringLiteral("\" -> ") +
                Text(QStringLiteral("HS_%1").arg(signal)));
    }
}

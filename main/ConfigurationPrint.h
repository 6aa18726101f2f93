#pragma once
// The configuration printed as text, and the page machinery it shares with the printout of
// the configuration protocol: lines at fixed horizontal positions in inches, a page header
// with the logo and the page number, a new page when a line passes the usable bottom.
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

#include "ConfigurationImage.h"

class OASiKonfiguration;
class QPrinter;

// Where the printout draws: a printer page, or a recorder in the tests. Positions are
// pixels from the page's top left corner.
class PrintCanvas {
public:
    virtual ~PrintCanvas() = default;
    virtual bool BeginDoc(const QString& title) = 0;
    virtual void EndDoc() = 0;
    virtual void NewPage() = 0;
    virtual QSize PageSize() const = 0;
    // Pixels per inch of the canvas font.
    virtual int PixelsPerInch() const = 0;
    virtual void SetFont(const QString& family, double points) = 0;
    virtual QString FontName() const = 0;
    virtual double FontSize() const = 0;
    virtual int TextHeight(const QString& text) const = 0;
    // `y` is the top of the text.
    virtual void TextOut(int x, int y, const QString& text) = 0;
    virtual void Line(int x1, int y1, int x2, int y2) = 0;
    virtual void DrawImage(const QRect& target, const QImage& image) = 0;
};

// A canvas on a printer (or a PDF file); the printer is used with the full page.
class PrinterCanvas : public PrintCanvas {
public:
    explicit PrinterCanvas(QPrinter& printer);
    bool BeginDoc(const QString& title) override;
    void EndDoc() override;
    void NewPage() override;
    QSize PageSize() const override;
    int PixelsPerInch() const override;
    void SetFont(const QString& family, double points) override;
    QString FontName() const override;
    double FontSize() const override;
    int TextHeight(const QString& text) const override;
    void TextOut(int x, int y, const QString& text) override;
    void Line(int x1, int y1, int x2, int y2) override;
    void DrawImage(const QRect& target, const QImage& image) override;

private:
    QPrinter& printer_;
    QPainter painter_;
    QFont font_;
};

// What the printout takes from the windows around it.
struct PrintSources {
    // Text of a key in the current language; control names give the captions of the forms.
    std::function<QString(const QString& key)> text;
    // The block's kind text as the trees show it.
    std::function<QString(const DeviceRecord& record, const DeviceNameRecord& name)> kindText;
    // The block's symbol; a null image draws nothing.
    std::function<QImage(const DeviceRecord& record, const DeviceNameRecord& name)> symbol;
    // Label of a system signal 1 to 31.
    std::function<QString(int signal)> systemLabel;
    // Diagnosis type of an actuator diagnosis block, below 1 for none.
    std::function<int(const DeviceRecord& record)> diagnosisType;
    // Date and time stamp of the printout.
    std::function<QString()> now;
    bool mutingEnabled = false;
    QImage logo;
};

class ConfigurationPrint {
public:
    ConfigurationPrint(PrintCanvas& canvas, PrintSources sources);

    // The whole configuration: the general sections, then one section per block.
    void PrintConfigurationText(OASiKonfiguration& model);
    // The protocol's lines under a header with its identity line.
    void PrintProtocol(const QString& title, const QString& ident, const QStringList& lines);

    void PrintLine(const QString& text, bool advance);
    void PrintPageHeader();
    void PrintSlaveAddress(AsiAddressWord word, const DeviceRecord* record);
    // A picture that cannot be drawn is left out; the text goes on.
    static void DrawBitmapScaled(PrintCanvas& canvas, const QRect& target, const QImage& bitmap);

    // The built-in logo of the page header.
    static QImage Logo();

    // Print state.
    int Unit = 0;
    int X = 0;
    int Y = 0;
    bool Measuring = false;
    bool PageHeader = false;
    bool ProtocolPrint = false;
    int PageNumber = 1;
    QString Title;
    QString DateTime;
    QString ProtocolIdent;

    int Inch(double inches) const { return static_cast<int>(inches * Unit); }
    int LineHeight() const;
    int UsableBottom() const;

private:
    void PrintDevice(int slot, const DeviceRecord& r, const DeviceNameRecord& n);
    void Row(double labelInch, const QString& label, const QString& value);
    void AddressRow(const QString& label, AsiAddressWord word, const DeviceRecord* record);
    void Rule();
    void NewPage();
    QString Text(const char* key) const;
    QString Text(const QString& key) const;
    QString Caption(const char* control) const;
    QString TimeText(unsigned ticks) const;
    QString SecondsText(double seconds) const;
    QString InputText(int value) const;
    void Options(const DeviceRecord& r);
    void MutingOptions(const DeviceRecord& r);
    void Channel(const DeviceRecord& r);
    void Addresses(const DeviceRecord& r);
    void Inputs(const DeviceRecord& r);
    void Times(const DeviceRecord& r);
    void Outputs(const DeviceRecord& r);

    PrintCanvas& canvas_;
    PrintSources sources_;
    OASiKonfiguration* model_ = nullptr;
    bool inHeader_ = false;
};

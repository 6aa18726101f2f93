/*
 * Edits the display settings through check boxes, two number fields and a radio group. Execute
 * lends the caller's settings to the dialog for the length of the modal run. Showing the dialog
 * copies them into the controls, and OK writes the controls back, so a cancelled run leaves the
 * caller's values alone. The default box governs the two number fields: while it is checked they
 * are locked and hold the standard spacing.
 */
#include "TAnzeigeDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include <charconv>
#include <string>

#include "Controls.h"
#include "Form.h"

namespace {

QCheckBox* MakeCheckBox(QWidget* parent, const char* name, const QString& text)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

}  // namespace

TAnzeigeDlg::TAnzeigeDlg(QWidget* owner) : TOKHelpRightDlg(owner)
{
    setObjectName(QStringLiteral("AnzeigeDlg"));
    setWindowTitle(QStringLiteral("Anzeigeoptionen"));
    HelpContext = 8000;

    auto* layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    PC_OPTIONS = new QTabWidget(ClientArea());
    PC_OPTIONS->setObjectName(QStringLiteral("PC_OPTIONS"));
    layout->addWidget(PC_OPTIONS);

    // The page is made without a parent; addTab below hands it to the tab widget, which then owns
    // it.
    TS_DISPLAY = new QWidget;
    TS_DISPLAY->setObjectName(QStringLiteral("TS_DISPLAY"));
    TS_DISPLAY->setProperty("HelpContext", 2004);
    auto* display = new QVBoxLayout(TS_DISPLAY);
    RG_ANZEIGE_OPTIONEN = new QGroupBox(TS_DISPLAY);
    RG_ANZEIGE_OPTIONEN->setObjectName(QStringLiteral("RG_ANZEIGE_OPTIONEN"));
    RG_ANZEIGE_OPTIONEN->setTitle(QStringLiteral("Bausteinbeschriftung"));
    auto* labels = new QVBoxLayout(RG_ANZEIGE_OPTIONEN);
    CB_INDEX = MakeCheckBox(RG_ANZEIGE_OPTIONEN, "CB_INDEX", QStringLiteral("Bausteinindex"));
    CB_ADRESSE = MakeCheckBox(RG_ANZEIGE_OPTIONEN, "CB_ADRESSE", QStringLiteral("Adresse"));
    CB_USER_NAME = MakeCheckBox(RG_ANZEIGE_OPTIONEN, "CB_USER_NAME", QStringLiteral("Bezeichner"));
    CB_NAME = MakeCheckBox(RG_ANZEIGE_OPTIONEN, "CB_NAME", QStringLiteral("Bausteinname"));
    for (QCheckBox* box : {CB_INDEX, CB_ADRESSE, CB_USER_NAME, CB_NAME})
        labels->addWidget(box);
    display->addWidget(RG_ANZEIGE_OPTIONEN);

    GroupBox1 = new QGroupBox(TS_DISPLAY);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* diagram = new QGridLayout(GroupBox1);
    CB_PLAN = MakeCheckBox(GroupBox1, "CB_PLAN", QStringLiteral("Schaltplandarstellung"));
    L_RASTER_X = new QLabel(QStringLiteral("Raster horizontal:"), GroupBox1);
    L_RASTER_X->setObjectName(QStringLiteral("L_RASTER_X"));
    L_RASTER_Y = new QLabel(QStringLiteral("Raster vertikal:"), GroupBox1);
    L_RASTER_Y->setObjectName(QStringLiteral("L_RASTER_Y"));
    ME_RASTER_X = new QLineEdit(GroupBox1);
    ME_RASTER_X->setObjectName(QStringLiteral("ME_RASTER_X"));
    // The two masks differ in their blank character, a space here and an underscore for the
    // vertical field. ReadMaskedNumber removes both, so a change of mask must keep to these two.
    vistel::ui::SetEditMask(ME_RASTER_X, QStringLiteral("!999;0; "));
    ME_RASTER_X->setMaxLength(3);
    ME_RASTER_Y = new QLineEdit(GroupBox1);
    ME_RASTER_Y->setObjectName(QStringLiteral("ME_RASTER_Y"));
    vistel::ui::SetEditMask(ME_RASTER_Y, QStringLiteral("!999;0;_"));
    ME_RASTER_Y->setMaxLength(3);
    for (QLineEdit* edit : {ME_RASTER_X, ME_RASTER_Y})
        edit->setFixedWidth(48);
    L_RASTER_X->setBuddy(ME_RASTER_X);
    L_RASTER_Y->setBuddy(ME_RASTER_Y);
    CB_RASTER_DEFAULT = MakeCheckBox(GroupBox1, "CB_RASTER_DEFAULT", QStringLiteral("Standardeinstellung:"));
    CB_RASTER_DEFAULT->setLayoutDirection(Qt::RightToLeft);
    diagram->addWidget(CB_PLAN, 0, 0, 1, 2);
    diagram->addWidget(L_RASTER_X, 1, 0);
    diagram->addWidget(ME_RASTER_X, 1, 1, Qt::AlignLeft);
    diagram->addWidget(L_RASTER_Y, 2, 0);
    diagram->addWidget(ME_RASTER_Y, 2, 1, Qt::AlignLeft);
    diagram->addWidget(CB_RASTER_DEFAULT, 3, 0, 1, 2, Qt::AlignLeft);
    display->addWidget(GroupBox1);
    display->addStretch();
    PC_OPTIONS->addTab(TS_DISPLAY, QStringLiteral("Anzeige"));

    TS_PRINTER = new QWidget;
    TS_PRINTER->setObjectName(QStringLiteral("TS_PRINTER"));
    TS_PRINTER->setProperty("HelpContext", 2005);
    auto* printer = new QVBoxLayout(TS_PRINTER);
    RG_ZOOM = new vistel::ui::RadioGroup(TS_PRINTER);
    RG_ZOOM->setObjectName(QStringLiteral("RG_ZOOM"));
    RG_ZOOM->setTitle(QStringLiteral("Skalierung beim Drucken"));
    RG_ZOOM->SetItems({QStringLiteral("Originalgröße (100%)"), QStringLiteral("aktuelle Zoomstufe"),
                       QStringLiteral("auf Seitenbreite skalieren"), QStringLiteral("auf Seitenhöhe skalieren"),
                       QStringLiteral("auf ganze Seite skalieren")});
    // Index 4 is the same choice as the default PrinterScaleMode; the item order is the meaning of
    // the stored number, so items must not be rearranged.
    RG_ZOOM->SetItemIndex(4);
    printer->addWidget(RG_ZOOM);
    printer->addStretch();
    PC_OPTIONS->addTab(TS_PRINTER, QStringLiteral("Drucker"));

    vistel::ui::OnClick(CB_RASTER_DEFAULT, [this] { CB_RASTER_DEFAULTClick(); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
}

int TAnzeigeDlg::Execute(DisplaySettings& settings)
{
    // The pointer must be set before ShowModal, because the show event reads the settings from it.
    // It is cleared afterwards so that the dialog keeps no reference to the caller's object.
    settings_ = &settings;
    const int result = ShowModal();
    settings_ = nullptr;
    return result;
}

void TAnzeigeDlg::showEvent(QShowEvent* event)
{
    // A spontaneous show event comes from the window system, for example when a minimised window
    // returns. Reloading then would discard what the user has already entered.
    if (!event->spontaneous())
        FormShow();
    TOKHelpRightDlg::showEvent(event);
}

void TAnzeigeDlg::FormShow()
{
    PC_OPTIONS->setCurrentWidget(TS_DISPLAY);
    if (!settings_)
        return;
    const std::uint32_t flags = settings_->ViewFlags;
    CB_INDEX->setChecked(flags & kViewNumber);
    CB_ADRESSE->setChecked(flags & kViewAddress);
    CB_USER_NAME->setChecked(flags & kViewName);
    CB_NAME->setChecked(flags & kViewKind);
    CB_PLAN->setChecked(flags & kViewDiagram);
    // The box and the flag have opposite senses: the box is checked when the own-raster bit is
    // missing.
    CB_RASTER_DEFAULT->setChecked(!(flags & kViewOwnRaster));
    ME_RASTER_X->setText(QString::number(settings_->RasterHor));
    ME_RASTER_Y->setText(QString::number(settings_->RasterVer));
    RG_ZOOM->SetItemIndex(settings_->PrinterScaleMode);
    // Must follow the two setText calls. With the default box checked it replaces the loaded
    // spacing by 100 and 50 and locks the fields; otherwise it just unlocks them.
    CB_RASTER_DEFAULTClick();
}

void TAnzeigeDlg::CB_RASTER_DEFAULTClick()
{
    const bool standard = CB_RASTER_DEFAULT->isChecked();
    ME_RASTER_X->setEnabled(!standard);
    ME_RASTER_Y->setEnabled(!standard);
    L_RASTER_X->setEnabled(!standard);
    L_RASTER_Y->setEnabled(!standard);
    if (standard) {
        ME_RASTER_X->setText(QString::number(kDefaultRasterHor));
        ME_RASTER_Y->setText(QString::number(kDefaultRasterVer));
    }
}

void TAnzeigeDlg::OKBtnClick()
{
    if (!settings_)
        return;
    // The word is built from zero, so it holds just the bits of these six boxes. Settings of 31
    // check the four label boxes and the default spacing, and confirming them unchanged stores 15.
    std::uint32_t flags = 0;
    if (CB_INDEX->isChecked())
        flags |= kViewNumber;
    if (CB_ADRESSE->isChecked())
        flags |= kViewAddress;
    if (CB_USER_NAME->isChecked())
        flags |= kViewName;
    if (CB_NAME->isChecked())
        flags |= kViewKind;
    if (CB_PLAN->isChecked())
        flags |= kViewDiagram;
    if (!CB_RASTER_DEFAULT->isChecked())
        flags |= kViewOwnRaster;
    settings_->ViewFlags = flags;
    // In the default case the locked fields already hold 100 and 50, so no separate branch is
    // needed. An empty or unreadable field also gives the standard value.
    settings_->RasterHor = ReadMaskedNumber(ME_RASTER_X, kDefaultRasterHor);
    settings_->RasterVer = ReadMaskedNumber(ME_RASTER_Y, kDefaultRasterVer);
    settings_->TreeLevel = 0xFFFF;
    const int zoom = RG_ZOOM->ItemIndex();
    // A negative index means no choice was made and is stored as 4, whole page.
    settings_->PrinterScaleMode = zoom < 0 ? 4 : zoom;
}

// Blanks are dropped wherever they stand, so "1 2" reads as 12. What remains must be a number from
// its first to its last character: "50x", an empty text and a value too large for int give the
// fallback.
int TAnzeigeDlg::ReadMaskedNumber(const QString& text, int fallback)
{
    std::string digits;
    for (QChar c : text)
        if (c != QLatin1Char(' '))
            digits += static_cast<char>(c.unicode() < 128 ? c.unicode() : '?');
    int value = 0;
    const char* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, value);
    if (digits.empty() || error != std::errc() || stop != end)
        return fallback;
    return value;
}

// Removes the underscores and leaves the blanks to the text version, so "5__" and "5" followed by
// two blanks both read as 5.
int TAnzeigeDlg::ReadMaskedNumber(const QLineEdit* edit, int fallback)
{
    if (!edit)
        return fallback;
    // The edit's own blank character stands for an empty position, like a blank.
    QString text = edit->text();
    text.remove(QLatin1Char('_'));
    return ReadMaskedNumber(text, fallback);
}

/*
 * Shows and edits a monitor's general data: title, operating mode, AS-i output, bus address table,
 * diagnosis base address and two global signals. Execute copies the model's image into Copy and
 * the signal words into Signals; showing the dialog then runs FormShow, which fills the pages. The
 * handlers work on Copy, so an address taken on one page changes what the others offer, and pages
 * reload when they come to the front. OK stores both signal pages, checks the entries and calls
 * WriteBack, which is undone when the model refuses the function range. Signal pages must be
 * loaded before they are stored, because storing an unticked page clears its word.
 */
#include "TBMDLG.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cstring>
#include <tuple>

#include "AddressGroup.h"
#include "AddressSelection.h"
#include "Controls.h"
#include "ConfigurationImage.h"
#include "Cp1252.h"
#include "TextKey.h"
#include "Language.h"
#include "DialogHost.h"
#include "Form.h"

using namespace vistel::ui;

// The one dialog of the run: set by CreateBusInfoDialog and reset by the destructor, so whoever
// deletes the object leaves no stale pointer here.
TBMDLG* BMDLG = nullptr;

namespace {

constexpr int kHelpContext = 2000;
// One byte less than the title field. It limits the input line and cuts the converted bytes again
// in WriteBack.
constexpr int kMaxTitle = static_cast<int>(image::kTitleSize) - 1;
// The two values OutputKind takes while an output exists; 0 means no output. They are the kinds
// exchanged with the model through GetOutputKind and SetOutputKind.
constexpr int kOutputActuator = 3;
constexpr int kOutputInputSlave = 12;
constexpr int kFlagAllDevices = 0x04;
// Grid geometry inside the scroll box: rows 15 pixels apart and square boxes, both grown to
// what the style needs to draw a box whole.
constexpr int kRowHeight = 15;
constexpr int kRowTop = 5;
constexpr int kBoxSize = 13;
constexpr int kGridWidth = 260;

// The tab images of the signal pages: inactive and active.
QIcon StateIcon(bool active)
{
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::darkGray);
    painter.setBrush(active ? QColor(0, 170, 0) : QColor(200, 200, 200));
    painter.drawEllipse(1, 1, 10, 10);
    return QIcon(pixmap);
}

// The lists of a signal page: the dialog's copy decides what is offered.
class SignalRules : public AddressRules {
public:
    // Holds a reference to the dialog rather than a copy of its data, so a query sees Copy,
    // OutputKind and OutputAddress as they stand at that moment.
    explicit SignalRules(const TBMDLG& dialog) : dialog_(dialog) {}

    // Hands the request on to the same list builder that FillOutputAddressList uses for the
    // output, there with outputList set, so both lists are judged against one working copy.
    QStringList AddressItems(const ListRequest& request) const override
    {
        bmdlg::SignalListQuery query;
        query.kind = request.kind;
        query.current = request.current;
        query.currentCircuit2 = request.currentCircuit2;
        QStringList items;
        for (const std::string& item : bmdlg::SignalAddressItems(dialog_.Copy, query))
            items << QString::fromStdString(item);
        return items;
    }
    // The mask is computed from the slave code the copy holds for this address, taken from the
    // second circuit's table when circuit2 is set. The dialog's own input-slave output in circuit
    // 1 overrides the result: with OutputAddress 7, a request for address 7 returns 1 whatever was
    // computed.
    int SlaveTypeMask(int address, bool circuit2) const override
    {
        const bmdlg::BusCopy& copy = dialog_.Copy;
        const int code = circuit2 ? copy.Code2(address) : copy.Code(address);
        int mask = addr::SlaveTypeMask(true, dialog_.Configuration, copy.base, address, copy.count, code,
                                       AsiAddressWord{0, 0});
        if (dialog_.OutputKind == kOutputInputSlave && !dialog_.OutputCircuit2 && address == dialog_.OutputAddress)
            mask = 1;
        return mask;
    }
    // The trimming depends on the slave code in the copy as well as on the monitor's own base and
    // count, so the same address can give another bit list after a change on the bus page.
    BitTrim TrimBits(int kind, int address, bool circuit2) const override
    {
        const bmdlg::BusCopy& copy = dialog_.Copy;
        const int code = circuit2 ? copy.Code2(address) : copy.Code(address);
        const addr::BitListTrim trim = addr::AdjustBitList(kind, address, code, copy.base, copy.count);
        BitTrim result;
        result.offset = trim.offset;
        result.dropLast = trim.dropLast;
        return result;
    }

private:
    const TBMDLG& dialog_;
};

// Builds the names of one signal page's controls from its prefix: ACK gives COB_ACK_STD_ADRESSE
// for the address list, ERR gives COB_ERR_STD_ADRESSE.
AddressGroupNames SignalNames(const QString& prefix)
{
    AddressGroupNames n;
    n.slaveTypePanel = QStringLiteral("P_%1_SLAVETYP").arg(prefix);
    n.slaveTypeLabel = QStringLiteral("L_%1_SLAVETYP").arg(prefix);
    n.standard = QStringLiteral("RB_%1_STANDARDSLAVE").arg(prefix);
    n.a = QStringLiteral("RB_%1_ASLAVE").arg(prefix);
    n.b = QStringLiteral("RB_%1_BSLAVE").arg(prefix);
    n.addressPanel = QStringLiteral("P_%1_STD_ADRESSE").arg(prefix);
    n.addressLabel = QStringLiteral("L_%1_STD_ADRESSE").arg(prefix);
    n.address = QStringLiteral("COB_%1_STD_ADRESSE").arg(prefix);
    n.bitLabel = QStringLiteral("L_%1_BIT_ADRESSE").arg(prefix);
    n.bit = QStringLiteral("COB_%1_BIT_ADRESSE").arg(prefix);
    n.invert = QStringLiteral("CB_%1_INVERT").arg(prefix);
    return n;
}

// Sets the object name and hands the same pointer back with its type kept, so a widget can be
// created, named and assigned to its member in one expression.
template <typename T>
T* Named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Reads the number back out of the list item's text. The callers treat 0 as "no address".
int ParsedAddress(const QComboBox* combo)
{
    return addr::ParseAddressItem(combo->currentText().toStdString()).address;
}

}  // namespace

// Builds the pages in tab order and connects PageChanged afterwards. Adding the first tab already
// changes the current index, and the handler would then run while pages and controls are still
// unset.
TBMDLG::TBMDLG(QWidget* owner) : TOKHelpRightDlg(owner)
{
    setObjectName(QStringLiteral("BMDLG"));
    setWindowTitle(QStringLiteral("Monitor-/Businformation"));
    HelpContext = kHelpContext;

    auto* client = new QVBoxLayout(ClientArea());
    client->setContentsMargins(0, 0, 0, 0);
    PC_INFO = Named(new QTabWidget(ClientArea()), "PC_INFO");
    client->addWidget(PC_INFO);
    BuildMonitorPage();
    BuildBusPage();
    BuildDiagnosisPage();
    connect(PC_INFO, &QTabWidget::currentChanged, this, [this](int index) { PageChanged(index); });

    // OK runs the checks first; only complete entries end the dialog.
    disconnect(OKBtn, nullptr, this, nullptr);
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
}

// The comparison matters when a second instance exists: deleting that one must not clear the
// pointer to the dialog in use.
TBMDLG::~TBMDLG()
{
    if (BMDLG == this)
        BMDLG = nullptr;
}

// Creates the controls of the first page without values; FormShow fills them from the model. The
// handlers connected here depend on one another: mode leads to output, output to connection,
// connection to the address list.
void TBMDLG::BuildMonitorPage()
{
    TS_MONITOR = Named(new QWidget, "TS_MONITOR");
    PC_INFO->addTab(TS_MONITOR, QStringLiteral("&Monitorinformation"));
    auto* page = new QVBoxLayout(TS_MONITOR);

    BMDLG_GB_TITEL = Named(new QGroupBox(QStringLiteral("Titel der Konfiguration"), TS_MONITOR), "BMDLG_GB_TITEL");
    auto* title = new QVBoxLayout(BMDLG_GB_TITEL);
    M_TITEL = Named(new QLineEdit(BMDLG_GB_TITEL), "M_TITEL");
    M_TITEL->setMaxLength(kMaxTitle);
    M_TITEL->setValidator(new Cp1252Validator(M_TITEL));
    title->addWidget(M_TITEL);
    page->addWidget(BMDLG_GB_TITEL);

    BMDLG_GB_DOWNLOAD_TIME = Named(new QGroupBox(QStringLiteral("Downloadzeit"), TS_MONITOR), "BMDLG_GB_DOWNLOAD_TIME");
    auto* download = new QHBoxLayout(BMDLG_GB_DOWNLOAD_TIME);
    LB_DOWNLOAD_TIME = Named(new QLabel(BMDLG_GB_DOWNLOAD_TIME), "LB_DOWNLOAD_TIME");
    LB_CODE = Named(new QLabel(BMDLG_GB_DOWNLOAD_TIME), "LB_CODE");
    download->addWidget(LB_DOWNLOAD_TIME, 1);
    download->addWidget(LB_CODE);
    page->addWidget(BMDLG_GB_DOWNLOAD_TIME);

    auto* lower = new QHBoxLayout;
    BMDLG_RG_MODUS = Named(new RadioGroup(TS_MONITOR), "BMDLG_RG_MODUS");
    BMDLG_RG_MODUS->setTitle(QStringLiteral("Betriebsmodus"));
    // The order of the items is the mode's value: FormShow sets the index from GetOutputMode and
    // OK passes it to SetOutputMode unchanged. Reordering the captions would store a different
    // mode.
    BMDLG_RG_MODUS->SetItems({QStringLiteral("&eine Abschalteinheit"), QStringLiteral("zwei &unabhangige Abschalteinheiten"),
                              QStringLiteral("zwei &abhangige Abschalteinheiten")});
    connect(BMDLG_RG_MODUS, &RadioGroup::ItemClicked, this, [this](int) { BMDLG_RG_MODUSClick(); });
    lower->addWidget(BMDLG_RG_MODUS, 0, Qt::AlignTop);

    auto* right = new QVBoxLayout;
    GB_AUSGANG = Named(new QGroupBox(QStringLiteral("AS-i Ausgang"), TS_MONITOR), "GB_AUSGANG");
    auto* output = new QGridLayout(GB_AUSGANG);
    CB_AUSGANG = Named(new QCheckBox(QStringLiteral("vorhanden"), GB_AUSGANG), "CB_AUSGANG");
    CB_CONNECTED = Named(new QCheckBox(QStringLiteral("mit AS-i Eingang verbunden"), GB_AUSGANG), "CB_CONNECTED");
    RB_AKTOR = Named(new QRadioButton(QStringLiteral("&Aktor"), GB_AUSGANG), "RB_AKTOR");
    RB_SCIN = Named(new QRadioButton(QStringLiteral("&Eingangsslave"), GB_AUSGANG), "RB_SCIN");
    // Without an output neither kind is ticked, which exclusive buttons cannot show.
    RB_AKTOR->setAutoExclusive(false);
    // With auto-exclusion off on both buttons, a click on the ticked one unticks it. The click
    // handler below makes up for that.
    RB_SCIN->setAutoExclusive(false);
    L_ACTOR_ADRESSE = Named(new QLabel(QStringLiteral("Adresse:"), GB_AUSGANG), "L_ACTOR_ADRESSE");
    COB_AKTOR_ADRESSE = Named(new QComboBox(GB_AUSGANG), "COB_AKTOR_ADRESSE");
    COB_AKTOR_ADRESSE->setMinimumContentsLength(4);
    L_ACTOR_ADRESSE->setBuddy(COB_AKTOR_ADRESSE);
    output->addWidget(CB_AUSGANG, 0, 0, 1, 2);
    output->addWidget(CB_CONNECTED, 1, 0, 1, 2);
    output->addWidget(RB_AKTOR, 2, 0);
    output->addWidget(RB_SCIN, 2, 1);
    output->addWidget(L_ACTOR_ADRESSE, 3, 0, 1, 2);
    output->addWidget(COB_AKTOR_ADRESSE, 4, 0);
    right->addWidget(GB_AUSGANG);
    OnClick(CB_AUSGANG, [this] { CB_AUSGANGClick(); });
    OnClick(CB_CONNECTED, [this] { CB_CONNECTEDClick(); });
    for (QRadioButton* b : {RB_AKTOR, RB_SCIN})
        OnClick(b, [this, b] {
            QRadioButton* other = b == RB_AKTOR ? RB_SCIN : RB_AKTOR;
            // A click on the ticked button has just cleared it, so with the other one clear as
            // well it is ticked again. A click on the unticked button skips this and clears the
            // other below.
            if (!b->isChecked() && !other->isChecked())
                b->setChecked(true);  // one kind stays ticked
            if (b->isChecked())
                other->setChecked(false);
            RB_AKTOR_SCINClick();
        });
    OnUserSelect(COB_AKTOR_ADRESSE, [this] { COB_AKTOR_ADRESSEChange(); });

    BMDLG_GB_RANGE = Named(new QGroupBox(QStringLiteral("Funktionsumfang"), TS_MONITOR), "BMDLG_GB_RANGE");
    auto* range = new QHBoxLayout(BMDLG_GB_RANGE);
    BMDLG_RB_BASIS = Named(new QRadioButton(QStringLiteral("&Basis"), BMDLG_GB_RANGE), "BMDLG_RB_BASIS");
    BMDLG_RB_ENHANCED = Named(new QRadioButton(QStringLiteral("&Erweitert"), BMDLG_GB_RANGE), "BMDLG_RB_ENHANCED");
    CB_VERSION = Named(new QCheckBox(QStringLiteral("Fur Monitorversion < 2.0"), BMDLG_GB_RANGE), "CB_VERSION");
    // Hidden, yet its state counts: FormShow ticks it from the model's legacy target,
    // CB_VERSIONClick locks other controls by it, and OK passes it to SetFunctionRange.
    CB_VERSION->setVisible(false);
    range->addWidget(BMDLG_RB_BASIS);
    range->addWidget(BMDLG_RB_ENHANCED);
    range->addWidget(CB_VERSION);
    range->addStretch(1);
    OnClick(CB_VERSION, [this] { CB_VERSIONClick(); });
    right->addWidget(BMDLG_GB_RANGE);
    right->addStretch(1);
    lower->addLayout(right, 1);
    page->addLayout(lower);
    page->addStretch(1);
}

// Lays out addresses 1 to 31 in two halves of 16 rows. Row 0 of the left half has no address and
// holds the column heads, which FormShow places; row 0 of the right half is address 16.
void TBMDLG::BuildBusPage()
{
    TS_BUS = Named(new QWidget, "TS_BUS");
    PC_INFO->addTab(TS_BUS, QStringLiteral("&Businformation"));
    auto* page = new QVBoxLayout(TS_BUS);
    BMDLG_GB_SLAVES = Named(new QGroupBox(QStringLiteral("Adressbelegung"), TS_BUS), "BMDLG_GB_SLAVES");
    auto* slaves = new QVBoxLayout(BMDLG_GB_SLAVES);
    ScrollBox = Named(new QScrollArea(BMDLG_GB_SLAVES), "ScrollBox");
    const QSize drawn = QCheckBox().sizeHint();
    // The largest of the minimum and the style's own width and height keeps the box square and
    // whole. With a hint of 13 by 13 the box is 13, the row 15 and the grid 16 * 15 + 2 * 5 = 250
    // pixels high.
    const int boxSize = std::max({kBoxSize, drawn.width(), drawn.height()});
    const int rowHeight = std::max(kRowHeight, boxSize + 2);
    const int gridHeight = 16 * rowHeight + 2 * kRowTop;
    auto* grid = new QWidget;
    grid->setFixedSize(kGridWidth, gridHeight);
    ScrollBox->setWidget(grid);
    // The frame is added on both sides so that the viewport itself is as large as the grid and
    // needs no scroll bars at the minimum size.
    ScrollBox->setMinimumSize(kGridWidth + 2 * ScrollBox->frameWidth(), gridHeight + 2 * ScrollBox->frameWidth());
    ScrollBox->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    LB_NOTUSED_SC = Named(new QLabel(QStringLiteral("sicher"), grid), "LB_NOTUSED_SC");
    LB_NOTUSED_NTC = Named(new QLabel(QStringLiteral("standard"), grid), "LB_NOTUSED_NTC");
    const int half = kGridWidth / 2;
    for (int a = 1; a <= 31; ++a) {
        // Integer division picks the half and the remainder the row. At a row height of 15,
        // address 17 lands at left 130 and top 1 * 15 + 5 = 20, address 15 at left 0 and top 230.
        const int left = half * (a / 16);
        const int top = (a % 16) * rowHeight + kRowTop;
        GridLine& line = Grid[a];
        line.label = new QLabel(QString::number(a), grid);
        line.label->setObjectName(QStringLiteral("LB_ADDRESS_%1").arg(a));
        line.label->setGeometry(left + 10, top, 30, boxSize);
        line.safe = new QCheckBox(grid);
        line.safe->setObjectName(QStringLiteral("CB_SAFE_%1").arg(a));
        line.safe->setGeometry(left + 50, top, boxSize, boxSize);
        line.standard = new QCheckBox(grid);
        line.standard->setObjectName(QStringLiteral("CB_STANDARD_%1").arg(a));
        line.standard->setGeometry(left + 90, top, boxSize, boxSize);
        for (QCheckBox* box : {line.safe, line.standard}) {
            // Without a filled background the palette colour that eventFilter sets on focus would
            // not be painted.
            box->setAutoFillBackground(true);
            box->installEventFilter(this);
        }
        // Any way of ticking counts, the accessibility action as well as the mouse; the
        // guard keeps out what the dialog sets itself.
        connect(line.safe, &QCheckBox::toggled, this, [this, a] { CheckClick(a, true); });
        connect(line.standard, &QCheckBox::toggled, this, [this, a] { CheckClick(a, false); });
    }
    slaves->addWidget(ScrollBox, 1);
    auto* buttons = new QHBoxLayout;
    SearchBtn = Named(new QPushButton(QStringLiteral("&Suchen"), BMDLG_GB_SLAVES), "SearchBtn");
    SearchBtn->setAutoDefault(false);
    connect(SearchBtn, &QPushButton::clicked, this, [this] { SearchBtnClick(); });
    buttons->addStretch(1);
    buttons->addWidget(SearchBtn);
    slaves->addLayout(buttons);
    page->addWidget(BMDLG_GB_SLAVES);
}

// Builds the base address controls and the two signal pages. Signals[0] belongs to the first inner
// tab and Signals[1] to the second; SignalPageChanged uses the tab index directly as the page
// number, so both orders must stay alike.
void TBMDLG::BuildDiagnosisPage()
{
    TS_DIAGNOSE = Named(new QWidget, "TS_DIAGNOSE");
    PC_INFO->addTab(TS_DIAGNOSE, QStringLiteral("Diagnose/Service"));
    auto* page = new QVBoxLayout(TS_DIAGNOSE);

    BMDLG_GB_ASI = Named(new QGroupBox(QStringLiteral("AS-Interface - Diagnose"), TS_DIAGNOSE), "BMDLG_GB_ASI");
    auto* asi = new QGridLayout(BMDLG_GB_ASI);
    BMDLG_LB_BASIS = Named(new QLabel(QStringLiteral("Monitor - Basisadresse:"), BMDLG_GB_ASI), "BMDLG_LB_BASIS");
    BMDLG_COB_ADRESSE = Named(new QComboBox(BMDLG_GB_ASI), "BMDLG_COB_ADRESSE");
    BMDLG_COB_ADRESSE->setMinimumContentsLength(4);
    BMDLG_LB_BASIS->setBuddy(BMDLG_COB_ADRESSE);
    OnUserSelect(BMDLG_COB_ADRESSE, [this] { BMDLG_COB_ADRESSEChange(); });
    BMDLG_LB_SIMULATE = Named(new QLabel(QStringLiteral("Slaves simulieren:"), BMDLG_GB_ASI), "BMDLG_LB_SIMULATE");
    auto* simulate = new QWidget(BMDLG_GB_ASI);
    auto* simulateRow = new QHBoxLayout(simulate);
    simulateRow->setContentsMargins(0, 0, 0, 0);
    RB_SIM_0 = Named(new QRadioButton(QStringLiteral("&0"), simulate), "RB_SIM_0");
    RB_SIM_1 = Named(new QRadioButton(QStringLiteral("&1"), simulate), "RB_SIM_1");
    RB_SIM_3 = Named(new QRadioButton(QStringLiteral("&3"), simulate), "RB_SIM_3");
    for (QRadioButton* b : {RB_SIM_0, RB_SIM_1, RB_SIM_3}) {
        simulateRow->addWidget(b);
        OnClick(b, [this] { BMDLG_CB_SIMULATEClick(); });
    }
    simulateRow->addStretch(1);
    // Ticked before its handler can matter: SelectedSimulation reads these buttons and one of the
    // three must stand for the count.
    RB_SIM_0->setChecked(true);
    BMDLG_RG_AUSWAHL = Named(new RadioGroup(BMDLG_GB_ASI), "BMDLG_RG_AUSWAHL");
    BMDLG_RG_AUSWAHL->setTitle(QStringLiteral("Datenauswahl"));
    // Index 1 corresponds to kFlagAllDevices in the model's flags, index 0 to the flag being
    // clear; FormShow and WriteBack translate between the two.
    BMDLG_RG_AUSWAHL->SetItems({QStringLiteral("&nach Freigabekreisen sortiert"), QStringLiteral("&alle Devices")});
    asi->addWidget(BMDLG_LB_BASIS, 0, 0);
    asi->addWidget(BMDLG_COB_ADRESSE, 0, 1);
    asi->addWidget(BMDLG_LB_SIMULATE, 1, 0);
    asi->addWidget(simulate, 1, 1);
    asi->addWidget(BMDLG_RG_AUSWAHL, 0, 2, 2, 1);
    asi->setColumnStretch(2, 1);
    page->addWidget(BMDLG_GB_ASI);

    BMDLG_GB_GLOBAL = Named(new QGroupBox(QStringLiteral("Globale ..."), TS_DIAGNOSE), "BMDLG_GB_GLOBAL");
    auto* global = new QVBoxLayout(BMDLG_GB_GLOBAL);
    PC_GLOBAL = Named(new QTabWidget(BMDLG_GB_GLOBAL), "PC_GLOBAL");
    global->addWidget(PC_GLOBAL);
    page->addWidget(BMDLG_GB_GLOBAL);
    page->addStretch(1);

    // Creates one signal page and returns its parts as a tuple, since the dialog keeps them in
    // separate members. The inner layout is returned as well, because the error page adds its edge
    // buttons to it.
    auto makePage = [this](const char* pageName, const QString& caption, const char* activateName,
                           const char* groupName, const QString& groupCaption, const QString& prefix, bool invert) {
        auto* tab = Named(new QWidget, pageName);
        PC_GLOBAL->addTab(tab, StateIcon(false), caption);
        auto* column = new QVBoxLayout(tab);
        auto* activate = Named(new QCheckBox(QStringLiteral("Aktivieren:"), tab), activateName);
        activate->setLayoutDirection(Qt::RightToLeft);  // the caption stands left of the box
        // The box is laid out right to left, which would mirror a plain left alignment to the
        // right edge; AlignAbsolute keeps it on the left.
        column->addWidget(activate, 0, Qt::AlignLeft | Qt::AlignAbsolute);
        auto* box = Named(new QGroupBox(groupCaption, tab), groupName);
        auto* inside = new QVBoxLayout(box);
        auto* group = new AddressGroup(SignalNames(prefix), true, invert, box);
        // The group asks these rules for its lists, so its offers follow the dialog's working copy
        // and not the model.
        group->SetRules(std::make_shared<SignalRules>(*this));
        inside->addWidget(group);
        column->addWidget(box);
        column->addStretch(1);
        return std::make_tuple(tab, activate, box, group, inside);
    };
    QVBoxLayout* errorInside = nullptr;
    std::tie(TS_HALT, CB_ACK_ACTIVATE, BMDLG_GB_HALT, HaltGroup, std::ignore) =
        makePage("TS_HALT", QStringLiteral("Diagnosehalt"), "CB_ACK_ACTIVATE", "BMDLG_GB_HALT",
                 QStringLiteral(" Halt bei: "), QStringLiteral("ACK"), true);
    std::tie(TS_FEHLER, CB_ERR_ACTIVATE, BMDLG_GB_ERR, ErrorGroup, errorInside) =
        makePage("TS_FEHLER", QStringLiteral("Fehlerentriegelung"), "CB_ERR_ACTIVATE", "BMDLG_GB_ERR",
                 QStringLiteral(" Entriegelung bei: "), QStringLiteral("ERR"), false);
    // The error page is made with the invert argument false and has these two buttons instead.
    // Their choice is not part of the group: StorePage puts it into the word after the group has
    // stored its part.
    auto* edge = new QWidget(BMDLG_GB_ERR);
    auto* edgeRow = new QHBoxLayout(edge);
    edgeRow->setContentsMargins(0, 0, 0, 0);
    LB_FLANKE = Named(new QLabel(QStringLiteral("Flanke:"), edge), "LB_FLANKE");
    RB_ERR_POSITIV = Named(new QRadioButton(QStringLiteral("&positv"), edge), "RB_ERR_POSITIV");
    RB_ERR_NEGATIV = Named(new QRadioButton(QStringLiteral("&negativ"), edge), "RB_ERR_NEGATIV");
    RB_ERR_POSITIV->setChecked(true);
    edgeRow->addWidget(LB_FLANKE);
    edgeRow->addWidget(RB_ERR_POSITIV);
    edgeRow->addWidget(RB_ERR_NEGATIV);
    edgeRow->addStretch(1);
    errorInside->addWidget(edge);

    // The words start empty and are filled by Execute. The last value is the signal's position in
    // the image, where StorePage writes the word's two bytes.
    Signals[0] = SignalPage{TS_HALT, CB_ACK_ACTIVATE, HaltGroup, {0, 0}, image::kGlobalSignalHalt};
    Signals[1] = SignalPage{TS_FEHLER, CB_ERR_ACTIVATE, ErrorGroup, {0, 0}, image::kGlobalSignalUnlock};
    for (int p = 0; p < 2; ++p) {
        OnClick(Signals[p].activate, [this, p] { CB_ACTIVATEClick(p); });
        for (QRadioButton* b : {Signals[p].group->RB_ASLAVE, Signals[p].group->RB_BSLAVE})
            OnClick(b, [this, p] { SignalKindClicked(p); });
    }
    // Connected after both tabs and both Signals entries exist, since the handler stores the page
    // that is being left.
    connect(PC_GLOBAL, &QTabWidget::currentChanged, this, [this](int index) { SignalPageChanged(index); });
}

// ----------------------------------------------------------------------------------------
// Execute and OK

int TBMDLG::Execute(OASiKonfiguration* configuration, bool newConfiguration, bool fromDeviceDialog)
{
    Configuration = configuration;
    NewConfiguration = newConfiguration;
    FromDeviceDialog = fromDeviceDialog;
    if (Configuration == nullptr)
        return mrCancel;
    OASiKonfiguration& model = *Configuration;
    const DialogHost& host = DialogServices();
    // While the diagnosis runs, or when the host is read-only, the dialog can be looked at but not
    // confirmed.
    OKBtn->setEnabled(!host.DiagnosisRunning() && !host.ReadOnly());

    // Starts from a fresh copy, so nothing from an earlier, cancelled run remains. Image, base and
    // count must be in place before Rebuild and MarkOwnRange, which work on this copy.
    Copy = bmdlg::BusCopy{};
    Copy.image = model.Image();
    Copy.base = model.GetMonitorBaseAddress();
    Copy.count = model.GetMonitorAddressCount();
    Signals[0].word = *model.GetGlobalSignal(1);
    Signals[1].word = *model.GetGlobalSignal(2);
    bmdlg::Rebuild(model, Copy);
    // A range stored earlier carries the mark's code 5: it is the mark's to take back.
    bmdlg::MarkOwnRange(Copy, true);

    // Showing the dialog triggers showEvent and with it FormShow, so Configuration, Copy and
    // Signals have to be complete by now.
    const int result = ShowDialog();
    // The model remembers the input-slave output of the last rebuild; the dialog's copy must
    // not be what it remembers afterwards.
    scratch_ = model.Image();
    // Done on a scratch copy and after Cancel as well as OK, so the model's image itself is not
    // handed to the rebuild.
    model.RebuildSlaveTable(&scratch_);
    // From here on the handlers keep their messages to themselves until the next showEvent.
    active_ = false;
    return result == mrOk ? mrOk : mrCancel;
}

// Stores, checks, writes and closes, in that order. Each early return leaves the modal result
// unset and so keeps the dialog open with the user's entries.
void TBMDLG::OKBtnClick()
{
    OASiKonfiguration& model = *Configuration;
    // Both signal pages are stored first, also when they are not in front: CheckEntries judges
    // Copy, and a signal edited on the visible page would otherwise be missing from it.
    StorePage(0);
    StorePage(1);
    const bmdlg::OkCheck check = bmdlg::CheckEntries(Copy, M_TITEL->text());
    QString message;
    if (check.titleMissing) {
        message = DialogText("TEXT_027");
        PC_INFO->setCurrentWidget(TS_MONITOR);
    }
    // Both faults go into one message, separated by a blank line. When both occur the bus page is
    // selected last and stays in front.
    if (check.noSlave) {
        if (!message.isEmpty())
            message += QStringLiteral("\n\n");
        message += DialogText("TEXT_028");
        PC_INFO->setCurrentWidget(TS_BUS);
    }
    if (!message.isEmpty()) {
        DialogMessage(message, DialogType::Error, mbOK);
        return;  // retry: the dialog stays open
    }
    // The function range is judged on what OK stores (the AS-i output counts), so the
    // entries go in first and come out again when the model refuses the range.
    const ConfigurationImage before = model.Image();
    const int address = model.GetOutputAddress();
    const int kind = model.GetOutputKind();
    const bool circuit2 = model.GetOutputSecondCircuit();
    WriteBack();
    if (model.SetFunctionRange(CB_VERSION->isChecked(), BMDLG_RB_ENHANCED->isChecked()) != 0) {
        // The output cache back to what it held, then every byte as it was.
        model.SetOutputAddress(address);
        model.SetOutputKind(kind);
        model.SetOutputSecondCircuit(circuit2);
        model.Image() = before;
        return;
    }
    // The mode last: its change rebuilds the working windows.
    if (!FromDeviceDialog && BMDLG_RG_MODUS->ItemIndex() >= 0)
        model.SetOutputMode(BMDLG_RG_MODUS->ItemIndex());
    // Reached when the entries are complete and the range was accepted; this is what ends the
    // modal loop.
    SetModalResult(mrOk);
}

// Carries the dialog's state into the model's image. It validates nothing itself: OKBtnClick
// checks beforehand and restores the image and the output values afterwards if the function range
// is refused.
void TBMDLG::WriteBack()
{
    OASiKonfiguration& model = *Configuration;
    // A title left as it was keeps its bytes, also those the code page does not assign.
    const std::optional<std::string> typed = ToCp1252(M_TITEL->text());
    // The loaded bytes are used in two cases: the text is unchanged, or it cannot be converted to
    // the code page. Otherwise the converted text goes in.
    const std::string title = M_TITEL->text() == loadedTitle_ || !typed ? loadedTitleBytes_ : *typed;
    model.SetTitle(title.substr(0, kMaxTitle));
    model.SetMonitorBaseAddress(Copy.base);
    model.SetMonitorAddressCount(Copy.count);
    // Clears the one flag before setting it anew, so the other flags keep their values: 0x05
    // becomes 0x01, and 0x05 again if index 1 is selected.
    const int flags = model.GetFlags() & ~kFlagAllDevices;
    model.SetFlags(flags | (BMDLG_RG_AUSWAHL->ItemIndex() == 1 ? kFlagAllDevices : 0));
    // Both slave tables are taken over whole, including the marks for the monitor's own range and
    // for the AS-i output that the handlers keep up to date in Copy.
    std::memcpy(model.Image().data() + image::kSlaveTable1, Copy.image.data() + image::kSlaveTable1,
                image::kSlaveTableSize);
    std::memcpy(model.Image().data() + image::kSlaveTable2, Copy.image.data() + image::kSlaveTable2,
                image::kSlaveTableSize);
    *model.GetGlobalSignal(1) = Signals[0].word;
    *model.GetGlobalSignal(2) = Signals[1].word;
    // The AS-i output before the mode (OKBtnClick): one switch-off unit takes the output
    // block off OSSD 2, after which the accessors would no longer find it.
    const int address = ParsedAddress(COB_AKTOR_ADRESSE);
    model.SetOutputAddress(address);
    // Without an address, kind and circuit are stored as 0 and false, so no half-defined output is
    // left behind.
    model.SetOutputKind(address != 0 ? OutputKind : 0);
    model.SetOutputSecondCircuit(address != 0 && OutputCircuit2);
}

// Refuses to close on mrRetry; other results pass.
bool TBMDLG::CanClose(int result) { return result != mrRetry; }

// Centres the dialog on the main window, if there is one, and loads the controls. active_ is set
// after FormShow so that the handlers called during loading show no messages.
void TBMDLG::showEvent(QShowEvent* event)
{
    TOKHelpRightDlg::showEvent(event);
    if (QWidget* main = DialogServices().Main())
        move(main->geometry().center() - rect().center());
    FormShow();
    active_ = true;
}

// Watches the grid's check boxes. The palette's window colour changes on focus in and goes back to
// the button colour on focus out; the event itself is passed on to the base class.
bool TBMDLG::eventFilter(QObject* watched, QEvent* event)
{
    // The grid box with the focus stands out.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        if (auto* box = qobject_cast<QCheckBox*>(watched)) {
            QPalette palette = box->palette();
            palette.setColor(QPalette::Window, event->type() == QEvent::FocusIn
                                                   ? palette.color(QPalette::HighlightedText)
                                                   : palette.color(QPalette::Button));
            box->setPalette(palette);
        }
    }
    return TOKHelpRightDlg::eventFilter(watched, event);
}

// ----------------------------------------------------------------------------------------
// Showing

void TBMDLG::FormShow()
{
    if (Configuration == nullptr)
        return;
    OASiKonfiguration& model = *Configuration;
    active_ = false;
    // No page counts as shown while loading, so nothing is stored from controls that still hold
    // values of the previous run.
    shownPage_ = -1;
    // Kept both as bytes and as text: WriteBack compares the text to see whether the title was
    // edited and, if not, writes the original bytes.
    loadedTitleBytes_ = model.GetTitle();
    loadedTitle_ = FromCp1252(loadedTitleBytes_);
    M_TITEL->setText(loadedTitle_);
    LB_DOWNLOAD_TIME->setText(DownloadTimeText(GlobalTranslator, model.Image().data() + image::kDownloadTime));
    LB_CODE->setText(QString::fromStdString(model.GetMonitorCrcText()));
    BMDLG_RG_MODUS->SetItemIndex(model.GetOutputMode());
    BMDLG_RG_MODUS->setEnabled(!FromDeviceDialog);
    BMDLG_RG_AUSWAHL->SetItemIndex((model.GetFlags() & kFlagAllDevices) != 0 ? 1 : 0);
    (model.IsEnhancedRange() ? BMDLG_RB_ENHANCED : BMDLG_RB_BASIS)->setChecked(true);
    CB_VERSION->setChecked(model.IsLegacyTarget());
    // Run by hand to lock or release the range and signal controls. CB_AUSGANGClick below sets the
    // two range buttons again, once the output is known.
    CB_VERSIONClick();

    // The diagnosis thread owns the link while it runs: no query then.
    const bool searchable =
        !DialogServices().DiagnosisRunning() && model.QueryStatus(0, false, true) == OASiKonfiguration::kResultOk;
    SearchBtn->setEnabled(searchable);

    (Signals[1].word.IsInverted() ? RB_ERR_NEGATIV : RB_ERR_POSITIV)->setChecked(true);
    const QString label = DialogText("TEXT_040");
    const QString safe = DialogText("TEXT_042");
    const QString standard = DialogText("TEXT_041");
    for (int a = 1; a <= 31; ++a) {
        Grid[a].label->setToolTip(label);
        Grid[a].safe->setToolTip(safe);
        Grid[a].standard->setToolTip(standard);
    }
    // The heads must have the size of their text before they are placed, since their position is
    // derived from the width: 30 pixels wide gives 50 - 18 = 32 for the first, 40 wide gives 90 -
    // 12 = 78 for the second.
    LB_NOTUSED_SC->adjustSize();
    LB_NOTUSED_NTC->adjustSize();
    LB_NOTUSED_SC->move(static_cast<int>(50 - 0.6 * LB_NOTUSED_SC->width()), kRowTop - 3);
    LB_NOTUSED_NTC->move(static_cast<int>(90 - 0.3 * LB_NOTUSED_NTC->width()), kRowTop - 3);

    OutputAddress = model.GetOutputAddress();
    OutputKind = model.GetOutputKind();
    OutputCircuit2 = model.GetOutputSecondCircuit();
    CB_AUSGANG->setChecked(OutputAddress > 0);
    RB_AKTOR->setChecked(OutputKind == kOutputActuator);
    RB_SCIN->setChecked(OutputKind == kOutputInputSlave);
    // Output first, mode second: with a single switch-off unit the mode handler unticks the output
    // again and runs this handler once more.
    CB_AUSGANGClick();
    BMDLG_RG_MODUSClick();
    TS_BUSShow();
    // Loads both signal words into their pages even if the user does not open the diagnosis page.
    // OK stores both pages, and an unloaded, unticked page would clear its signal.
    TS_DIAGNOSEShow();

    {
        // Blocks PageChanged during the selection; the pages have just been loaded. The two
        // remembered indices are therefore set by hand afterwards.
        const QSignalBlocker quiet(PC_INFO);
        PC_INFO->setCurrentWidget(FromDeviceDialog ? TS_BUS : TS_MONITOR);
    }
    shownPage_ = PC_INFO->currentIndex();
    shownSignalPage_ = PC_GLOBAL->currentIndex();
    if (!FromDeviceDialog)
        M_TITEL->setFocus();
}

// Leaving the diagnosis page stores both signals first, so the page that comes up already sees
// their addresses in Copy. The new page is then refilled from it; for the monitor page that means
// the output's address list.
void TBMDLG::PageChanged(int index)
{
    if (shownPage_ == PC_INFO->indexOf(TS_DIAGNOSE)) {
        StorePage(0);
        StorePage(1);
    }
    shownPage_ = index;
    QWidget* page = PC_INFO->widget(index);
    if (page == TS_BUS)
        TS_BUSShow();
    else if (page == TS_DIAGNOSE)
        TS_DIAGNOSEShow();
    else if (page == TS_MONITOR)
        CB_CONNECTEDClick();
}

// Stores the signal page being left. The check skips an index that is neither 0 nor 1, as Signals
// has two entries.
void TBMDLG::SignalPageChanged(int index)
{
    if (shownSignalPage_ == 0 || shownSignalPage_ == 1)
        StorePage(shownSignalPage_);
    shownSignalPage_ = index;
}

// ----------------------------------------------------------------------------------------
// Monitor page

void TBMDLG::BMDLG_RG_MODUSClick()
{
    if (BMDLG_RG_MODUS->ItemIndex() != kOutputModeSingle) {
        // From a block dialog the range stays: an output would make it enhanced.
        CB_AUSGANG->setEnabled(!FromDeviceDialog || Configuration->IsEnhancedRange());
        return;
    }
    CB_AUSGANG->setChecked(false);
    CB_AUSGANGClick();
    CB_AUSGANG->setEnabled(false);
}

// Enables the output's controls and adjusts the function range: an output forces the enhanced
// range and locks the basic one. The controls must be enabled before CB_CONNECTEDClick, which
// tells from their state whether an output exists.
void TBMDLG::CB_AUSGANGClick()
{
    const bool on = CB_AUSGANG->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{CB_CONNECTED, RB_AKTOR, RB_SCIN, L_ACTOR_ADRESSE, COB_AKTOR_ADRESSE})
        w->setEnabled(on);
    if (on)
        BMDLG_RB_ENHANCED->setChecked(true);
    // A block dialog waits for this one: its range cannot change under it.
    BMDLG_RB_BASIS->setEnabled(!on && !CB_VERSION->isChecked() && !FromDeviceDialog);
    BMDLG_RB_ENHANCED->setEnabled(!CB_VERSION->isChecked() && !FromDeviceDialog);
    // An output without an address starts as connected to the monitor's own circuit. A stored one
    // at address 9 in the second circuit shows the box unticked.
    CB_CONNECTED->setChecked(on && (OutputAddress == 0 || !OutputCircuit2));
    CB_CONNECTEDClick();
}

// Derives the circuit from the box, refills the address list for it, or drops the output when the
// controls are disabled. Both ways end in COB_AKTOR_ADRESSEChange, which brings the result into
// Copy.
void TBMDLG::CB_CONNECTEDClick()
{
    const QString address = DialogText("CB_ADRESSE");
    // Tests the box and its parents up to the dialog, leaving the dialog's own enabled state out
    // of it.
    if (CB_CONNECTED->isEnabledTo(this)) {
        if (CB_CONNECTED->isChecked()) {
            if (!RB_SCIN->isChecked())
                RB_AKTOR->setChecked(true);
            OutputCircuit2 = false;
            L_ACTOR_ADRESSE->setText(address + QStringLiteral(" (AS-i):"));
        } else {
            OutputCircuit2 = true;
            L_ACTOR_ADRESSE->setText(address + QStringLiteral(" (AS-iS):"));
        }
        FillOutputAddressList();
    } else {
        OutputAddress = 0;
        OutputCircuit2 = false;
        for (QRadioButton* b : {RB_AKTOR, RB_SCIN}) {
            b->setChecked(false);
            b->setEnabled(false);
        }
        L_ACTOR_ADRESSE->setText(address);
        COB_AKTOR_ADRESSE->clear();
    }
    COB_AKTOR_ADRESSEChange();
}

// Refills the list for the current circuit and keeps the chosen address if it is still offered;
// otherwise the first item is selected. The caller must run COB_AKTOR_ADRESSEChange afterwards,
// because signals are blocked here.
void TBMDLG::FillOutputAddressList()
{
    bmdlg::SignalListQuery query;
    query.current = OutputAddress;
    query.currentCircuit2 = OutputCircuit2;
    query.outputList = true;
    query.outputCircuit2 = OutputCircuit2;
    const QSignalBlocker bracket(COB_AKTOR_ADRESSE);
    COB_AKTOR_ADRESSE->clear();
    for (const std::string& item : bmdlg::SignalAddressItems(Copy, query))
        COB_AKTOR_ADRESSE->addItem(QString::fromStdString(item));
    // With nothing to choose, MissingData is set and no index is selected.
    if (COB_AKTOR_ADRESSE->count() == 0) {
        MissingData = true;
        return;
    }
    const int index = COB_AKTOR_ADRESSE->findText(QString::number(OutputAddress));
    COB_AKTOR_ADRESSE->setCurrentIndex(index >= 0 ? index : 0);
}

void TBMDLG::RB_AKTOR_SCINClick() { COB_AKTOR_ADRESSEChange(); }

// Moves the output's mark in the working copy. It clears the output codes from both tables before
// writing the new one, so no mark is left at the old place: going from address 7 in circuit 1 to
// address 7 in circuit 2 frees the entry in table 1 and sets the one in table 2.
void TBMDLG::COB_AKTOR_ADRESSEChange()
{
    OutputAddress = ParsedAddress(COB_AKTOR_ADRESSE);
    OutputKind = RB_AKTOR->isChecked() ? kOutputActuator : RB_SCIN->isChecked() ? kOutputInputSlave : 0;
    for (std::size_t table : {image::kSlaveTable1, image::kSlaveTable2})
        for (int a = 1; a <= 31; ++a) {
            std::uint8_t& code = Copy.image[table + a];
            if (code == kSlaveOutputActuator || code == kSlaveOutputActuatorPresent ||
                code == kSlaveOutputInputSlave || code == kSlaveOutputInputSlavePresent)
                code = kSlaveNone;
        }
    if (OutputAddress != 0 && OutputKind != 0)
        Copy.image[(OutputCircuit2 ? image::kSlaveTable2 : image::kSlaveTable1) + OutputAddress] =
            OutputKind == kOutputActuator ? kSlaveOutputActuatorPresent : kSlaveOutputInputSlavePresent;
    OASiKonfiguration& model = *Configuration;
    // The working copy is the edit image just for the three setters. It must be taken back
    // afterwards, or later model calls would still refer to the dialog's data.
    model.SetEditImage(&Copy.image);
    model.SetOutputAddress(OutputAddress);
    model.SetOutputKind(OutputAddress != 0 ? OutputKind : 0);
    model.SetOutputSecondCircuit(OutputAddress != 0 && OutputCircuit2);
    model.SetEditImage(nullptr);
}

// A legacy target locks the basic range, switches both signals off and resets the data selection.
// Otherwise the buttons are released, as far as an output or a calling block dialog allows. The
// notices appear after loading, not during it.
void TBMDLG::CB_VERSIONClick()
{
    const bool legacy = CB_VERSION->isChecked();
    if (legacy) {
        BMDLG_RB_BASIS->setEnabled(false);
        BMDLG_RB_ENHANCED->setEnabled(false);
        BMDLG_RB_BASIS->setChecked(true);
        for (int p = 0; p < 2; ++p) {
            Signals[p].activate->setChecked(false);
            Signals[p].activate->setEnabled(false);
            // Setting the box in code is followed by its handler by hand, which clears the lists
            // and turns the tab icon off.
            CB_ACTIVATEClick(p);
        }
        BMDLG_RG_AUSWAHL->SetItemIndex(0);
        if (active_ && Configuration->CountABSlaves() > 0)
            DialogMessage(DialogText("CE_021"), DialogType::Information, mbOK);
        if (active_ && Configuration->HasIndexTable())
            DialogMessage(DialogText("CE_022"), DialogType::Information, mbOK);
    } else {
        BMDLG_RB_BASIS->setEnabled(!FromDeviceDialog && !CB_AUSGANG->isChecked());
        BMDLG_RB_ENHANCED->setEnabled(!FromDeviceDialog);
        for (int p = 0; p < 2; ++p)
            Signals[p].activate->setEnabled(true);
    }
}

// ----------------------------------------------------------------------------------------
// Bus page

void TBMDLG::TS_BUSShow()
{
    // Each box says its address and its column, in the language of the column heads.
    const QString format = DialogText(TextKey("BUS_ADDRESS_BOX"));
    const QString hint = DialogText(TextKey("BUS_ADDRESS_HINT"));
    for (int a = 1; a <= 31; ++a)
        for (auto [box, head] : {std::pair{Grid[a].safe, LB_NOTUSED_SC}, std::pair{Grid[a].standard, LB_NOTUSED_NTC}}) {
            box->setAccessibleName(QString(format).replace(QStringLiteral("%1"), QString::number(a))
                                       .replace(QStringLiteral("%2"), head->text()));
            box->setAccessibleDescription(QString(hint).replace(QStringLiteral("%1"), QString::number(a)));
        }
    // setChecked emits toggled, which leads to CheckClick; without the guard, loading the grid
    // would be taken for user input and written back into Copy.
    guard_ = true;
    for (int a = 1; a <= 31; ++a) {
        const bmdlg::GridRow row = bmdlg::RowOf(Copy, a);
        if (row.keep)
            continue;
        GridLine& line = Grid[a];
        line.safe->setChecked(row.safe);
        line.standard->setChecked(row.standard);
        line.label->setEnabled(row.enabled);
        line.safe->setEnabled(row.safeEnabled);
        line.standard->setEnabled(row.standardEnabled);
    }
    guard_ = false;
}

// Applies one tick to the working copy and redraws the whole grid from it, so the boxes show what
// the copy accepted, including effects on the other column.
void TBMDLG::CheckClick(int address, bool safeBox)
{
    if (guard_)
        return;
    const GridLine& line = Grid[address];
    bmdlg::ApplyCheck(Copy, address, safeBox, (safeBox ? line.safe : line.standard)->isChecked());
    TS_BUSShow();
}

// Merges the slaves found on the bus into the working copy. The model stays unchanged, so Cancel
// discards the search result.
void TBMDLG::SearchBtnClick()
{
    if (Configuration == nullptr)
        return;
    std::uint8_t detected[32] = {};
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int result = Configuration->ReadDetectedSlaves(detected);
    // Restored before the result is judged, so the early return does not leave the wait cursor
    // behind.
    QApplication::restoreOverrideCursor();
    if (result != 0)
        return;  // the model has reported it
    bmdlg::MergeDetected(*Configuration, Copy, detected);
    // Runs before the grid is shown: new slaves can make the base address unavailable, and the
    // marks of the own range in Copy have to be right when the grid reads them.
    RefreshMonitorAddresses();
    TS_BUSShow();
    DialogMessage(DialogText("TEXT_031"), DialogType::Information, mbOK);
}

// ----------------------------------------------------------------------------------------
// Diagnosis page

int TBMDLG::SelectedSimulation() const { return RB_SIM_3->isChecked() ? 3 : RB_SIM_1->isChecked() ? 1 : 0; }

void TBMDLG::SetSimulation(int simulated)
{
    (simulated == 3 ? RB_SIM_3 : simulated == 1 ? RB_SIM_1 : RB_SIM_0)->setChecked(true);
}

// Sets the simulation buttons from the stored count and rebuilds the base address list. The
// buttons come first, because BMDLG_COB_ADRESSEChange derives the count from them again.
void TBMDLG::RefreshMonitorAddresses()
{
    SetSimulation(bmdlg::SimulationOfCount(Copy.count));
    FillBaseAddressList();
}

// The empty first item stands for "no base address". Signals are blocked during the filling, and
// the change handler then runs once for the final selection.
void TBMDLG::FillBaseAddressList()
{
    {
        const QSignalBlocker bracket(BMDLG_COB_ADRESSE);
        BMDLG_COB_ADRESSE->clear();
        BMDLG_COB_ADRESSE->addItem(QString());
        for (int a : bmdlg::BaseAddresses(*Configuration, Copy, Copy.count))
            BMDLG_COB_ADRESSE->addItem(QString::number(a));
        // A base that is no longer offered gives -1 and falls back to the empty item; the handler
        // called below then sets base and count to 0.
        const int index = Copy.base != 0 ? BMDLG_COB_ADRESSE->findText(QString::number(Copy.base)) : 0;
        BMDLG_COB_ADRESSE->setCurrentIndex(index >= 0 ? index : 0);
    }
    BMDLG_COB_ADRESSEChange();
}

// Takes over the selected base address, releases the simulation choices possible for it and
// recomputes the count.
void TBMDLG::BMDLG_COB_ADRESSEChange()
{
    // The old marks are taken back while Copy still holds the old base and count; after the change
    // they could no longer be located.
    bmdlg::UnmarkOwnRange(Copy);
    const int base = ParsedAddress(BMDLG_COB_ADRESSE);
    if (base == 0) {
        Copy.base = 0;
        Copy.count = 0;
        SetSimulation(0);
        RB_SIM_1->setEnabled(false);
        RB_SIM_3->setEnabled(false);
        BMDLG_RG_AUSWAHL->setEnabled(false);
        BMDLG_RG_AUSWAHL->SetItemIndex(0);
    } else {
        Copy.base = base;
        BMDLG_RG_AUSWAHL->setEnabled(!CB_VERSION->isChecked());
        // Bit 0 allows one simulated slave and bit 1 allows three. With choices 1 and button 3
        // ticked, button 3 is disabled and the selection drops to 0 before the count is computed
        // from it.
        const int choices = bmdlg::SimulationChoices(*Configuration, Copy, base);
        RB_SIM_1->setEnabled((choices & 1) != 0);
        RB_SIM_3->setEnabled((choices & 2) != 0);
        if ((RB_SIM_1->isChecked() && !RB_SIM_1->isEnabled()) || (RB_SIM_3->isChecked() && !RB_SIM_3->isEnabled()))
            SetSimulation(0);
        Copy.count = bmdlg::CountOfSimulation(base, SelectedSimulation());
    }
    bmdlg::MarkOwnRange(Copy);
}

// Re-marks the own range with the new count, unmarking under the old one first. The base list is
// then rebuilt for this count, and a base that does not appear in it is given up.
void TBMDLG::BMDLG_CB_SIMULATEClick()
{
    bmdlg::UnmarkOwnRange(Copy);
    Copy.count = bmdlg::CountOfSimulation(Copy.base, SelectedSimulation());
    bmdlg::MarkOwnRange(Copy);
    FillBaseAddressList();
}

// Ticks a signal's box when its stored word has an address; a disabled box, as with a legacy
// target, stays clear. Both pages are loaded before the monitor's own addresses are refreshed.
void TBMDLG::TS_DIAGNOSEShow()
{
    for (int p = 0; p < 2; ++p) {
        SignalPage& s = Signals[p];
        s.activate->setChecked(s.activate->isEnabled() && s.word.Address() != 0);
        CB_ACTIVATEClick(p);
    }
    RefreshMonitorAddresses();
}

// Makes a signal page follow its activation box. Switching on loads the last stored word, so
// unticking and ticking again without leaving the page brings the previous address back.
void TBMDLG::CB_ACTIVATEClick(int page)
{
    SignalPage& s = Signals[page];
    const bool on = s.activate->isChecked();
    PC_GLOBAL->setTabIcon(PC_GLOBAL->indexOf(s.page), StateIcon(on));
    s.group->setEnabled(on);
    if (page == 1) {
        LB_FLANKE->setEnabled(on);
        RB_ERR_POSITIV->setEnabled(on);
        RB_ERR_NEGATIV->setEnabled(on);
    }
    if (on) {
        s.group->Load(s.word);
    } else {
        s.group->COB_STD_ADRESSE->clear();
        s.group->COB_BIT_ADRESSE->clear();
    }
}

void TBMDLG::SignalKindClicked(int page)
{
    const AddressGroup& group = *Signals[page].group;
    if (active_ && CB_VERSION->isChecked() && (group.RB_ASLAVE->isChecked() || group.RB_BSLAVE->isChecked()))
        DialogMessage(DialogText("CE_021"), DialogType::Information, mbOK);
}

// Reads one signal page into its word and into the working copy. A ticked box without a chosen
// address counts as off.
void TBMDLG::StorePage(int page)
{
    if (Configuration == nullptr)
        return;
    SignalPage& s = Signals[page];
    AsiAddressWord word = s.word;
    if (s.activate->isChecked() && ParsedAddress(s.group->COB_STD_ADRESSE) != 0) {
        // The group fills in its part first, then the error page replaces bit 0x08 with the edge:
        // a bit byte of 0x02 becomes 0x0A for the negative edge and stays 0x02 for the positive
        // one.
        s.group->Store(word);
        if (page == 1)
            word.bit = static_cast<std::uint8_t>((word.bit & ~0x08) | (RB_ERR_NEGATIV->isChecked() ? 0x08 : 0));
    } else {
        // Off: the circuit-2 mark stays, the rest of the word goes.
        word.slave = static_cast<std::uint8_t>(word.slave & 0x20);
        // For example, a slave byte of 0x25 becomes 0x20 and a bit byte of 0x1A becomes 0x10.
        word.bit = static_cast<std::uint8_t>(word.bit & 0xF0);
    }
    s.word = word;
    // The copy's image gets the word before Rebuild, which must see the signal's new address. The
    // refresh after it offers the base addresses anew and marks the own range again.
    Copy.image[s.offset] = word.slave;
    Copy.image[s.offset + 1] = word.bit;
    bmdlg::Rebuild(*Configuration, Copy);
    RefreshMonitorAddresses();
}

// ----------------------------------------------------------------------------------------

void CreateBusInfoDialog(QWidget* owner)
{
    if (BMDLG == nullptr)
        BMDLG = new TBMDLG(owner);
    // The hook looks at the global when it is called, not when it is installed, so after the
    // dialog is gone it answers mrCancel. The last argument marks the call as coming from a block
    // dialog.
    DialogServices().ExecuteBusInformation = [](OASiKonfiguration* configuration) {
        return BMDLG != nullptr ? BMDLG->Execute(configuration, false, true) : int(mrCancel);
    };
}

void DestroyBusInfoDialog()
{
    // Deleting a null pointer does nothing, so this also works when the dialog was already
    // destroyed elsewhere. The hook is removed with it.
    delete BMDLG;
    BMDLG = nullptr;
    DialogServices().ExecuteBusInformation = nullptr;
}

/*
 * Teaches the code tables of the safe slaves in rounds and shows the state per address in LEDs.
 * RunTeach first tries one plain teach and opens the window when the monitor answers with an
 * error. From then on the UpDate timer calls Step, which moves state_ through read, evaluate and
 * teach, and ends with a write or a successful teach. Monitor commands run in a worker; Step waits
 * for them by way of ProgressTimer and joins the worker before using its text. Correct tables
 * gather in taught_, while the model's image is backed up and restored around the run.
 */
#include "TTeachDlg.h"

#include <QBoxLayout>
#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QHideEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Asitools.h"
#include "DialogHost.h"
#include "TPASSDLG.h"

using namespace vistel::ui;

TTeachDlg* TeachDlg = nullptr;

namespace {

constexpr int kClientWidth = 462;
constexpr int kClientHeight = 363;
constexpr int kBoxSize = 270;
constexpr int kHeaderTop = 3;
constexpr int kProgressMaximum = 100;
// The first bytes of the image: layout, stamps and flags as the monitor holds them.
constexpr std::size_t kHeaderBytes = 16;
// Address 0 has a slot too, so a table is found at address times kCodeTableSize with no offset of
// one.
constexpr std::size_t kCodeTableBytes = 32 * image::kCodeTableSize;

// The usual path is 1, 4, 5, 6, 9 and then 2, 3, 4 again for as long as a table is missing; once
// all are correct, 9 leads to 7, 8 and 10. A teach that succeeds goes from 4 straight to 10. State
// 11 is a pause, from which Start goes on at 5 or 9.
enum TeachStep : int {
    kBeforeStart = 1,
    kTeach = 2,
    kTeaching = 3,
    kTeachResult = 4,
    kRead = 5,
    kReading = 6,
    kWrite = 7,
    kWriting = 8,
    kEvaluate = 9,
    kDone = 10,
    kStopped = 11,
};

// Overwrites a secret before its memory is given back.
void Wipe(std::string& text)
{
    // Volatile keeps the compiler from dropping these writes as dead stores ahead of clear().
    volatile char* p = text.data();
    for (std::size_t i = 0; i < text.size(); ++i)
        p[i] = 0;
    text.clear();
}

// The S1/S2 states a monitor may report with a code-table error; anything else reads as a
// fault, never as closed switches.
int KnownSwitchState(int value)
{
    switch (value) {
    case 0: case 1: case 2: case 3: case 4: case 5: case 7: case 255: return value;
    default: return TTeachDlg::kDefect;
    }
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int left, int top, int width = 0)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(left, top);
    if (width > 0)
        label->resize(width, label->sizeHint().height());
    return label;
}

}  // namespace

TTeachDlg::TTeachDlg(QWidget* owner) : TOKBottomDlg(owner)
{
    setObjectName(QStringLiteral("TeachDlg"));
    setWindowTitle(QStringLiteral("Schrittweiser Teach"));
    setProperty("HelpContext", kHelpContext);
    setFixedSize(kClientWidth, kClientHeight);
    layout()->setContentsMargins(6, 6, 6, 6);

    // The base's button row: Start in front of OK and Cancel, help behind them.
    if (auto* row = qobject_cast<QBoxLayout*>(layout()->itemAt(1)->layout())) {
        StartStopBtn = new QPushButton(QStringLiteral("&Start"), this);
        StartStopBtn->setObjectName(QStringLiteral("StartStopBtn"));
        StartStopBtn->setAutoDefault(false);
        row->insertWidget(0, StartStopBtn);
        HelpBtn = new QPushButton(QStringLiteral("&Hilfe"), this);
        HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
        HelpBtn->setAutoDefault(false);
        row->addWidget(HelpBtn);
    }
    connect(StartStopBtn, &QPushButton::clicked, this, [this] { StartStopBtnClick(); });
    connect(HelpBtn, &QPushButton::clicked, this, [this] { HelpBtnClick(); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });

    QWidget* client = ClientArea();
    LB_ZUSTAND = MakeLabel(client, "LB_ZUSTAND", QString(), 8, 6, kClientWidth - 30);
    ProgressBar = new QProgressBar(client);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, kProgressMaximum);
    ProgressBar->setTextVisible(false);
    ProgressBar->setGeometry(8, 24, kClientWidth - 30, 12);

    ScrollBox = new QScrollArea(client);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    ScrollBox->setGeometry(6, 38, kBoxSize, kBoxSize - 4);
    auto* rows = new QWidget;
    rows->setObjectName(QStringLiteral("ScrollBoxRows"));
    // All 31 rows fit: the box scrolls only when a larger font makes them wider.
    rows->setFixedSize(kBoxSize - 8, kBoxSize - 12);
    const int half = kBoxSize / 2;
    for (int column = 0; column < 2; ++column) {
        const int left = column * half;
        MakeLabel(rows, column ? "LB_CTR" : "LB_CTL", QStringLiteral("CT"), left + 48, kHeaderTop);
        MakeLabel(rows, column ? "LB_S1R" : "LB_S1L", QStringLiteral("S1"), left + 78, kHeaderTop);
        MakeLabel(rows, column ? "LB_S2R" : "LB_S2L", QStringLiteral("S2"), left + 98, kHeaderTop);
    }
    for (int address = 1; address <= 31; ++address)
        CreateSlaveRow(rows, address);
    ScrollBox->setWidget(rows);

    GB_TEACH_LEGEND = new QGroupBox(QStringLiteral("Legende"), client);
    GB_TEACH_LEGEND->setObjectName(QStringLiteral("GB_TEACH_LEGEND"));
    GB_TEACH_LEGEND->setGeometry(kBoxSize + 10, 32, kClientWidth - kBoxSize - 24, kBoxSize + 2);
    // The legend's texts are long for its width; a point less lets them fit.
    QFont small = GB_TEACH_LEGEND->font();
    // pointSizeF gives -1 for a font set in pixels; the lower bound of 6 still yields a valid size
    // then.
    small.setPointSizeF(std::max(6.0, small.pointSizeF() - 1));
    GB_TEACH_LEGEND->setFont(small);
    const int inner = GB_TEACH_LEGEND->width() - 6;
    GB_CODE_LEGEND = new QGroupBox(QStringLiteral("Codetabelle"), GB_TEACH_LEGEND);
    GB_CODE_LEGEND->setObjectName(QStringLiteral("GB_CODE_LEGEND"));
    GB_CODE_LEGEND->setGeometry(3, 20, inner, 118);
    GB_S12_LEGEND = new QGroupBox(QStringLiteral("Fehlerzustand S1 / S2"), GB_TEACH_LEGEND);
    GB_S12_LEGEND->setObjectName(QStringLiteral("GB_S12_LEGEND"));
    GB_S12_LEGEND->setGeometry(3, 144, inner, 118);
    const int labelWidth = inner - 25;
    MakeLabel(GB_CODE_LEGEND, "LB_NOSCIN", QStringLiteral("kein sicherer Slave"), 23, 22, labelWidth);
    MakeLabel(GB_CODE_LEGEND, "LB_CODE_MISSING", QStringLiteral("Codetabelle unbekannt"), 23, 44, labelWidth);
    MakeLabel(GB_CODE_LEGEND, "LB_CODE_DUPLICAT", QStringLiteral("Codetabelle mehrfach"), 23, 66, labelWidth);
    MakeLabel(GB_CODE_LEGEND, "LB_CODE_OK", QStringLiteral("Codetabelle korrekt"), 23, 88, labelWidth);
    MakeLabel(GB_S12_LEGEND, "LB_NOCOMM", QStringLiteral("keine Kommunikation"), 23, 22, labelWidth);
    MakeLabel(GB_S12_LEGEND, "LB_S12_OPEN", QStringLiteral("S1 / S2 offen"), 23, 44, labelWidth);
    MakeLabel(GB_S12_LEGEND, "LB_DEFECT", QStringLiteral("Defekt oder Querschluss"), 23, 66, labelWidth);
    MakeLabel(GB_S12_LEGEND, "LB_S12_CLOSED", QStringLiteral("S1 / S2 geschlossen"), 23, 88, labelWidth);
    CreateLegendLEDs();

    UpDate = new QTimer(this);
    UpDate->setObjectName(QStringLiteral("UpDate"));
    UpDate->setInterval(kTickMs);
    connect(UpDate, &QTimer::timeout, this, [this] { UpDateTimer(); });
    // Besides moving the bar, this timer being active is what CommandRunning tests, so it must run
    // for as long as a worker command is awaited and no longer.
    ProgressTimer = new QTimer(this);
    ProgressTimer->setObjectName(QStringLiteral("ProgressTimer"));
    ProgressTimer->setInterval(kTickMs);
    connect(ProgressTimer, &QTimer::timeout, this, [this] { OnProgressTimer(); });
    LEDTimer = new QTimer(this);
    LEDTimer->setObjectName(QStringLiteral("LEDTimer"));
    LEDTimer->setInterval(kBlinkMs);
    connect(LEDTimer, &QTimer::timeout, this, [this] { OnLEDTimer(); });
}

TTeachDlg::~TTeachDlg()
{
    ForgetPassword();
    if (TeachDlg == this)
        TeachDlg = nullptr;
}

void TTeachDlg::CreateSlaveRow(QWidget* box, int address)
{
    // Addresses 1 to 15 fill rows 1 to 15 of the left column; 16 starts the right column at row 0.
    // Address 31, for example, gives column 1 and row 15: top 20 + 225 = 245, left 135.
    const int column = address / 16;
    const int top = 20 + 15 * (address % 16);
    const int left = column * (kBoxSize / 2);
    auto* label = new QLabel(QString::number(address), box);
    label->setObjectName(QStringLiteral("LB_ADR_%1").arg(address));
    label->setGeometry(left + 10, top - 1, 30, 14);
    ct_[address] = new TTeachLED(box, address);
    ct_[address]->setObjectName(QStringLiteral("CT_%1").arg(address));
    ct_[address]->move(left + 50, top);
    // The S1 and S2 LEDs get address 0; the CT LED carries the real one, which OnDblClick needs to
    // find the table.
    s1_[address] = new TTeachLED(box, 0);
    s1_[address]->setObjectName(QStringLiteral("S1_%1").arg(address));
    s1_[address]->move(left + 80, top);
    s2_[address] = new TTeachLED(box, 0);
    s2_[address]->setObjectName(QStringLiteral("S2_%1").arg(address));
    s2_[address]->move(left + 100, top);
}

void TTeachDlg::CreateLegendLEDs()
{
    using namespace ledcolour;
    // The loop below is bounded by the size of legend_, so the two must grow together. Tops match
    // the labels made in the constructor, colours those of RefreshLEDs. Open and defective
    // switches share light red; blinking alone tells them apart.
    const struct {
        QGroupBox* box;
        int top;
        LedColour colour;
        bool checked;
        bool blinking;
    } legend[] = {
        {GB_CODE_LEGEND, 22, kWhite, false, false},   {GB_CODE_LEGEND, 44, kRed, false, false},
        {GB_CODE_LEGEND, 66, kYellow, false, false},  {GB_CODE_LEGEND, 88, kGreen, true, false},
        {GB_S12_LEGEND, 22, kSilver, false, false},   {GB_S12_LEGEND, 44, kLightRed, false, false},
        {GB_S12_LEGEND, 66, kLightRed, false, true},  {GB_S12_LEGEND, 88, kLightGreen, false, false},
    };
    for (std::size_t i = 0; i < legend_.size(); ++i) {
        auto* led = new TTeachLED(legend[i].box, 0);
        led->setObjectName(QStringLiteral("LegendLED_%1").arg(i));
        led->move(8, legend[i].top + 2);
        led->SetColour(legend[i].colour);
        led->SetChecked(legend[i].checked);
        led->SetBlinking(legend[i].blinking);
        legend_[i] = led;
    }
}

void TTeachDlg::ShowHelp() { DialogServices().HelpTopic(kHelpContext); }

void TTeachDlg::ShowStateText(const char* key) { LB_ZUSTAND->setText(DialogText(key)); }

// ----------------------------------------------------------------------------------------
// Run

int TTeachDlg::RunTeach(OASiKonfiguration* model)
{
    model_ = model;
    cancel_ = false;
    if (!model)
        return mrCancel;
    asi::MonitorStatus& status = model->Status();
    // A flag left set by an earlier run would stop the new one at once.
    status.abort = 0;
    taught_.fill(0);
    model->SetUndoSuspended(true);
    // The steps of the run overwrite the model's image; this copy is what they are undone from, so
    // it has to be taken before the first teach.
    model->SaveBackup();
    password_ = PASSDLG ? PASSDLG->Password().toStdString() : std::string();
    firstPass_ = false;
    readFailed_ = false;
    settling_ = false;
    ProgressBar->setValue(0);

    // The quick attempt: success needs no window, a monitor error opens it, and any other failure
    // is reported and ends the run as cancelled.
    result_ = model->TeachCodeTables(password_, false);
    int outcome = mrCancel;
    if (result_ == asi::LinkOk) {
        outcome = mrOk;
    } else if (result_ == asi::LinkMonitorError) {
        OKBtn->setEnabled(false);
        StartStopBtn->setEnabled(true);
        // Must be set before ShowModal: showEvent presses Start, and in any state but 1 or 11 that
        // press would set the abort flag.
        state_ = kBeforeStart;
        ClearSlaveStates(true);
        RefreshLEDs();
        outcome = ShowModal();
    } else {
        model->ReportResult(result_);
    }
    // Nothing may still talk to the monitor once the image goes back.
    model->Tools().JoinWorker();

    if (outcome == mrOk) {
        // The code tables, and on the direct link also the 16 header bytes, come over from the
        // run's image. They are saved first because the restore replaces the image; the rest of it
        // goes back to the backup.
        std::uint8_t tables[kCodeTableBytes];
        std::uint8_t header[kHeaderBytes];
        std::memcpy(tables, model->Image().data() + image::kCodeTables, sizeof tables);
        std::memcpy(header, model->Image().data(), sizeof header);
        model->RestoreBackup();
        std::memcpy(model->Image().data() + image::kCodeTables, tables, sizeof tables);
        if (!model->Tools().IsAdapter())
            std::memcpy(model->Image().data(), header, sizeof header);
    } else {
        model->RestoreBackup();
        outcome = mrCancel;
    }
    model->SetUndoSuspended(false);
    ForgetPassword();
    return outcome;
}

void TTeachDlg::ForgetPassword() { Wipe(password_); }

// Gives the password of this run or gets a new one. An empty password_ means none is held, so
// false comes back when there is no password window, when the user cancels it, or when the entry
// is empty.
bool TTeachDlg::HavePassword()
{
    if (!password_.empty())
        return true;
    if (!PASSDLG)
        return false;
    // The monitor refused the password of this run: ask as the Monitor menu asks.
    PASSDLG->Prepare(true, true);
    if (PASSDLG->IsRemembered()) {
        PASSDLG->RestartValidity();
    } else if (PASSDLG->ShowModal() != mrOk) {
        return false;
    }
    password_ = PASSDLG->Password().toStdString();
    return !password_.empty();
}

// ----------------------------------------------------------------------------------------
// Form

void TTeachDlg::showEvent(QShowEvent* event)
{
    TOKBottomDlg::showEvent(event);
    // Spontaneous events come from the window system, as on minimising and restoring; acting on
    // them would press Start again, which stops a running sequence.
    if (event->spontaneous())
        return;
    LB_ZUSTAND->clear();
    StartStopBtnClick();
    LEDTimer->start();
}

void TTeachDlg::hideEvent(QHideEvent* event)
{
    TOKBottomDlg::hideEvent(event);
    if (event->spontaneous())
        return;
    UpDate->stop();
    LEDTimer->stop();
    // RunTeach joins the worker after the window closes; the flag asks a command still running to
    // end early.
    if (model_)
        model_->Status().abort = 1;
}

bool TTeachDlg::CanClose(int result)
{
    if (CommandRunning()) {
        // The worker ends at its next step; state 11 then closes the dialog.
        if (model_)
            model_->Status().abort = 1;
        cancel_ = true;
        return false;
    }
    return TOKBottomDlg::CanClose(result);
}

bool TTeachDlg::CommandRunning() const { return ProgressTimer->isActive(); }

// One button for both directions: from 1 or 11 it clears the abort flag and starts the ticks, from
// any other state it sets the flag and leaves it to Step to reach state 11.
void TTeachDlg::StartStopBtnClick()
{
    if (!model_)
        return;
    asi::MonitorStatus& status = model_->Status();
    if (state_ == kBeforeStart || state_ == kStopped) {
        if (state_ == kStopped)
            // A read that was not taken over comes again before anything is evaluated.
            state_ = readFailed_ ? kRead : kEvaluate;
        status.abort = 0;
        StartStopBtn->setText(DialogText("TEXT_070"));
        StartStopBtn->setEnabled(true);
        UpDate->start();
    } else {
        status.abort = 1;
        StartStopBtn->setText(DialogText("TEXT_071"));
    }
}

void TTeachDlg::CancelBtnClick()
{
    if (model_)
        model_->Status().abort = 1;
    // This makes state 11 close the window instead of waiting for another Start.
    cancel_ = true;
}

void TTeachDlg::OKBtnClick()
{
    if (model_)
        model_->Status().abort = 1;
}

// ----------------------------------------------------------------------------------------
// State machine

void TTeachDlg::RunCommand(int started)
{
    // A start that was refused has set done and its result already; the timer sees it.
    (void)started;
    lastPosition_ = 0;
    ProgressBar->setValue(0);
    ProgressTimer->start();
}

// Waits kSettleMs without blocking the event loop. The first call sets the deadline, and calls
// before it return false, so the caller stays in its state and asks again on the next tick. The
// call that returns true disarms the wait, so the next user gets a full one.
bool TTeachDlg::Settled()
{
    if (!settling_) {
        settling_ = true;
        settledAt_ = Clock::now() + std::chrono::milliseconds(kSettleMs);
    }
    if (Clock::now() < settledAt_)
        return false;
    settling_ = false;
    return true;
}

// Reports the result and goes to the pause. A refused password is wiped, which makes HavePassword
// get a new one at the next teach or write instead of sending the same one.
void TTeachDlg::EndWithFailure(int result)
{
    model_->ReportResult(result);
    if (result == asi::LinkPasswordRefused)
        ForgetPassword();
    state_ = kStopped;
}

void TTeachDlg::UpDateTimer()
{
    // A message or the password window opened by a step runs its own event loop; the
    // ticks that come meanwhile wait for the step to end.
    if (!model_ || inTick_)
        return;
    inTick_ = true;
    Step();
    inTick_ = false;
}

void TTeachDlg::Step()
{
    asi::MonitorStatus& status = model_->Status();
    asi::CASITools& tools = model_->Tools();
    // A stop takes effect between commands: while one runs, its own case below waits for it first.
    // Dropping settling_ gives the next read or write its full wait. The switch then runs state 11
    // in this same tick.
    if (status.abort && !CommandRunning()) {
        state_ = kStopped;
        settling_ = false;
    }

    switch (state_) {
    case kBeforeStart:
        ShowStateText("TEXT_063");
        // RunTeach has already tried a teach, and its result_ is still here, so the first round
        // begins by judging that instead of teaching again.
        firstPass_ = true;
        state_ = kTeachResult;
        break;
    case kTeach:
        ShowStateText("TEXT_064");
        errorLines_.clear();
        if (!HavePassword()) {
            state_ = kStopped;
            break;
        }
        RunCommand(tools.StartTeach(password_));
        state_ = kTeaching;
        break;
    case kTeaching:
        ShowStateText("TEXT_065");
        if (CommandRunning())
            break;
        // Joining first means the worker is finished with the status and its text before they are
        // read.
        tools.JoinWorker();
        result_ = status.result;
        received_ = tools.WorkerText();
        state_ = kTeachResult;
        break;
    case kTeachResult:
        // A monitor error keeps the run going: its lines say which slaves are wrong, and a read
        // follows. Any other failure pauses the run.
        if (result_ == asi::LinkMonitorError) {
            errorLines_ = status.ErrorText();
            state_ = kRead;
        } else if (result_ != asi::LinkOk) {
            EndWithFailure(result_);
        } else {
            std::uint8_t* tables = model_->Image().data() + image::kCodeTables;
            std::uint8_t taught[kCodeTableBytes];
            // Decoded into a copy, so that records broken halfway leave the image's tables as they
            // were.
            std::memcpy(taught, tables, sizeof taught);
            const int decoded = asi::CASITools::DecodeHexRecords(taught, sizeof taught, received_);
            if (decoded != asi::LinkOk) {
                EndWithFailure(decoded);
                break;
            }
            std::memcpy(tables, taught, sizeof taught);
            ClearSlaveStates(false);
            EvaluateCodeTables();
            RefreshLEDs();
            state_ = kDone;
        }
        break;
    case kRead:
        ShowStateText("TEXT_065");
        if (!Settled())
            break;
        RunCommand(tools.StartRead(!firstPass_));
        state_ = kReading;
        break;
    case kReading: {
        ShowStateText("TEXT_065");
        if (CommandRunning())
            break;
        tools.JoinWorker();
        received_ = tools.WorkerText();
        // The model reports a failed read itself and keeps its image then.
        if (model_->TakeUploadedConfiguration(received_) != asi::LinkOk) {
            readFailed_ = true;
            state_ = kStopped;
            break;
        }
        readFailed_ = false;
        if (firstPass_) {
            // Tables from before this run must not count as taught, so the first round clears them
            // in the image and in taught_, along with the slave states; later rounds keep what
            // they have gathered.
            model_->ClearCodeTables();
            model_->ClearCodeTables(&taught_);
            ClearSlaveStates(true);
            firstPass_ = false;
        }
        state_ = kEvaluate;
        break;
    }
    case kWrite: {
        ShowStateText("TEXT_067");
        if (!Settled())
            break;
        // The last read may hold fewer correct tables than the rounds have gathered, so the image
        // gets the whole collection before the download is built from it.
        std::memcpy(model_->Image().data() + image::kCodeTables, taught_.data(), taught_.size());
        const int built = model_->BuildDownloadImage(received_);
        if (built != asi::LinkOk) {
            EndWithFailure(built);
            break;
        }
        if (!HavePassword()) {
            state_ = kStopped;
            break;
        }
        RunCommand(tools.StartWrite(received_, password_));
        state_ = kWriting;
        break;
    }
    case kWriting:
        ShowStateText("TEXT_067");
        if (CommandRunning())
            break;
        tools.JoinWorker();
        result_ = status.result;
        // A write that failed leaves the monitor without the tables: never "completed".
        if (result_ != asi::LinkOk)
            EndWithFailure(result_);
        else
            state_ = kDone;
        break;
    case kEvaluate: {
        ClearSlaveStates(false);
        // Error lines go first: EvaluateCodeTables keeps a double use they found, and where a
        // table checks as 255 it sets open switches just if they still stand at closed.
        ParseErrorLines();
        EvaluateCodeTables();
        RefreshLEDs();
        bool all = true;
        // Addresses without a safe slave do not hold the run up. With safe slaves 3 and 7 and just
        // 3 correct, the result is false and another teach follows; kCodeOk survives it, so the
        // rounds add up.
        for (int a = 1; a <= 31; ++a)
            all = all && (codeState_[a] == kNoSafeSlave || codeState_[a] == kCodeOk);
        state_ = all ? kWrite : kTeach;
        break;
    }
    case kDone:
        ShowStateText("TEXT_068");
        UpDate->stop();
        RefreshLEDs();
        OKBtn->setEnabled(true);
        OKBtn->setFocus();
        StartStopBtn->setEnabled(false);
        break;
    case kStopped:
        ShowStateText("TEXT_069");
        StartStopBtn->setText(DialogText("TEXT_071"));
        UpDate->stop();
        if (cancel_)
            SetModalResult(mrCancel);
        break;
    default:
        state_ = kStopped;
        break;
    }
}

void TTeachDlg::OnProgressTimer()
{
    if (!model_) {
        ProgressTimer->stop();
        return;
    }
    const asi::MonitorStatus& status = model_->Status();
    const double progress = status.progress.load();
    // On the direct link a value that stands still moves the bar by one per tick and wraps after
    // 100: a progress stuck at 40 shows 40, 41, 42. On the adapter the bar shows the plain value.
    if (progress == lastPosition_ && !model_->Tools().IsAdapter()) {
        const int value = ProgressBar->value();
        ProgressBar->setValue(value >= kProgressMaximum ? 0 : value + 1);
    } else {
        // NaN is caught first, since the comparisons in clamp do not stop it and converting it to
        // int is undefined. 120 becomes 100, and 41.7 becomes 41.
        const double clamped = std::isnan(progress) ? 0.0 : std::clamp(progress, 0.0, double(kProgressMaximum));
        lastPosition_ = static_cast<int>(std::trunc(clamped));
        ProgressBar->setValue(lastPosition_);
    }
    if (status.done.load())
        ProgressTimer->stop();
}

void TTeachDlg::OnLEDTimer()
{
    for (int a = 1; a <= 31; ++a) {
        ct_[a]->DoBlinkTimer();
        s1_[a]->DoBlinkTimer();
        s2_[a]->DoBlinkTimer();
    }
    for (TTeachLED* led : legend_)
        led->DoBlinkTimer();
}

// ----------------------------------------------------------------------------------------
// Evaluation

void TTeachDlg::ClearSlaveStates(bool all)
{
    for (std::size_t a = 0; a < codeState_.size(); ++a) {
        switchState_[a] = kSwitchesClosed;
        // With `all` false, slaves already correct keep that mark from round to round. Their
        // switch states are reset to closed all the same, so that the evaluation starts from a
        // known value.
        if (all || codeState_[a] != kCodeOk)
            codeState_[a] = kNoSafeSlave;
    }
}

// Takes the monitor's error text apart line by line and marks the slaves it names. "%Error 21,1,7"
// reads as code 21, a = 1, b = 7: slave 7 becomes kCodeMissing, unless it is already kCodeOk, and
// its switches, if still at closed, kDefect, as a is not 0. Lines without the mark or without
// three numbers are passed over.
void TTeachDlg::ParseErrorLines()
{
    std::size_t start = 0;
    while (start < errorLines_.size()) {
        std::size_t end = errorLines_.find('\n', start);
        if (end == std::string::npos)
            end = errorLines_.size();
        const std::string line = errorLines_.substr(start, end - start);
        start = end + 1;
        const std::size_t mark = line.find("%Error");
        if (mark == std::string::npos)
            continue;
        // The numbers follow "%Error" and one blank.
        const std::size_t numbers = mark + 7;
        if (numbers > line.size())
            continue;
        int code = 0, a = 0, b = 0;
        if (std::sscanf(line.c_str() + numbers, "%d,%d,%d", &code, &a, &b) != 3)
            continue;
        const bool bValid = b >= 1 && b <= 31;
        switch (code) {
        case 20:  // code table not known
            if (!bValid)
                break;
            if (codeState_[b] != kCodeOk)
                codeState_[b] = kCodeMissing;
            switchState_[b] = KnownSwitchState(a);
            break;
        case 21:  // no or disturbed communication
            if (!bValid)
                break;
            if (codeState_[b] != kCodeOk)
                codeState_[b] = kCodeMissing;
            // A state that code 20 has set says more than this line does, so it stays.
            if (switchState_[b] == kSwitchesClosed)
                switchState_[b] = a != 0 ? kDefect : kSwitchesOpen;
            break;
        case 22:  // the same code table on two slaves
            for (int address : {a, b}) {
                if (address < 1 || address > 31)
                    continue;
                codeState_[address] = kCodeTwice;
                switchState_[address] = kUsedTwice;
            }
            break;
        default:
            break;
        }
    }
}

// Judges the tables in the image for addresses the slave table marks with 2 or 6; the others count
// as no safe slave. Check 0 leads on to the kind, where 0 stands for a correct table and copies it
// into taught_. Check 255 gives open switches if they still stood at closed, any other value a
// defect.
void TTeachDlg::EvaluateCodeTables()
{
    if (!model_)
        return;
    const ConfigurationImage& image = model_->Image();
    for (int i = 1; i <= 31; ++i) {
        const int usage = image[image::kSlaveTable1 + i];
        if (usage != 2 && usage != 6) {
            codeState_[i] = kNoSafeSlave;
            continue;
        }
        const int check = model_->CheckCodeTable(i);
        if (check == 0) {
            const int kind = model_->GetCodeTableKind(i);
            switchState_[i] = kind;
            // A double use stays until ClearSlaveStates: a table that is fine by itself is still
            // wrong on two slaves, and is not collected.
            if (codeState_[i] != kCodeTwice) {
                // kCodeOk is not taken back here, so a later bad reading leaves alone both the
                // mark and the table kept in taught_.
                if (codeState_[i] != kCodeOk)
                    codeState_[i] = kind == 0 ? kCodeOk : kCodeMissing;
                // Only a correct table is kept for the final write; a hand-made one too.
                if (kind == 0)
                    std::memcpy(taught_.data() + i * image::kCodeTableSize,
                                image.data() + image::kCodeTables + i * image::kCodeTableSize,
                                image::kCodeTableSize);
            }
        } else if (check == 255) {
            if (codeState_[i] != kCodeOk)
                codeState_[i] = kCodeMissing;
            if (switchState_[i] == kSwitchesClosed)
                switchState_[i] = kSwitchesOpen;
        } else {
            if (codeState_[i] != kCodeOk)
                codeState_[i] = kCodeMissing;
            switchState_[i] = kDefect;
        }
    }
}

void TTeachDlg::SetS12(int address, LedColour s1, LedColour s2, bool blinking)
{
    s1_[address]->SetColour(s1);
    s2_[address]->SetColour(s2);
    s1_[address]->SetBlinking(blinking);
    s2_[address]->SetBlinking(blinking);
}

// Paints the LEDs of the 31 addresses from codeState_ and switchState_. RefreshHints has to come
// last, as it derives the tips from the painted colours.
void TTeachDlg::RefreshLEDs()
{
    using namespace ledcolour;
    for (int a = 1; a <= 31; ++a) {
        TTeachLED* ct = ct_[a];
        ct->SetChecked(false);
        s1_[a]->SetBlinking(false);
        s2_[a]->SetBlinking(false);
        // Cleared first, so that an address that no longer counts as a safe slave cannot open the
        // code editor.
        ct->OnDblClick = nullptr;
        const int code = codeState_[a];
        if (code == kNoSafeSlave) {
            ct->SetColour(kWhite);
            SetS12(a, kWhite, kWhite, false);
            continue;
        }
        if (code == kCodeTwice) {
            ct->SetColour(kYellow);
        } else {
            if (code == kCodeOk) {
                ct->SetColour(kGreen);
                ct->SetChecked(true);
            } else {
                ct->SetColour(kRed);
            }
            switch (switchState_[a]) {
            case 1: SetS12(a, kSilver, kSilver, false); break;
            case 2: case 7: SetS12(a, kLightRed, kLightRed, true); break;
            case 3: case 255: SetS12(a, kLightRed, kLightRed, false); break;
            case 4: SetS12(a, kLightRed, kLightGreen, false); break;
            case 5: SetS12(a, kLightGreen, kLightRed, false); break;
            default: SetS12(a, kLightGreen, kLightGreen, false); break;
            }
        }
        ct->OnDblClick = [this](TTeachLED* led) { OnDblClick(led); };
    }
    RefreshHints();
}

void TTeachDlg::RefreshHints()
{
    using namespace ledcolour;
    // The keys equal the object names of the legend labels. Light red means two things on S1 and
    // S2, so the blink flag decides: blinking is a defect, steady is open.
    auto hint = [](TTeachLED* led, bool codeTable) {
        const char* key = nullptr;
        switch (led->Colour()) {
        case kRed:
        case kLightRed:
            key = codeTable ? "LB_CODE_MISSING" : led->Blinking() ? "LB_DEFECT" : "LB_S12_OPEN";
            break;
        case kGreen:
        case kLightGreen: key = codeTable ? "LB_CODE_OK" : "LB_S12_CLOSED"; break;
        case kYellow: key = "LB_CODE_DUPLICAT"; break;
        case kSilver: key = "LB_NOCOMM"; break;
        case kWhite: key = "LB_NOSCIN"; break;
        default: break;
        }
        led->setToolTip(key ? DialogText(key) : QString());
    };
    for (int a = 1; a <= 31; ++a) {
        hint(ct_[a], true);
        hint(s1_[a], false);
        hint(s2_[a], false);
    }
}

// Lets the user enter the four code bytes of one slave by hand through EditCode; without that
// callback, or for an address outside 1 to 31, nothing happens.
void TTeachDlg::OnDblClick(TTeachLED* led)
{
    if (!model_ || !led || !EditCode)
        return;
    const int a = led->GetAddress();
    if (a < 1 || a > 31)
        return;
    // Step must not replace the image while the editor is open. The timer's earlier state is kept
    // so that a paused run stays paused.
    const bool ticking = UpDate->isActive();
    UpDate->stop();
    std::uint8_t* table = model_->Image().data() + image::kCodeTables + a * image::kCodeTableSize;
    auto value = [](const std::uint8_t* p) {
        // Highest byte first: 12 34 56 78 in the table reads as 0x12345678, and the store below
        // splits it the same way.
        return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
    };
    std::uint32_t code = value(table);
    if (code == 0)
        code = value(taught_.data() + a * image::kCodeTableSize);
    if (EditCode(a, code)) {
        table[0] = std::uint8_t(code >> 24);
        table[1] = std::uint8_t(code >> 16);
        table[2] = std::uint8_t(code >> 8);
        table[3] = std::uint8_t(code);
        // This copies the entry into taught_ if it proves correct, so that the final write carries
        // it.
        EvaluateCodeTables();
        RefreshLEDs();
        if (state_ == kDone) {
            // The monitor has to learn the hand-made table too before OK means taught.
            state_ = kEvaluate;
            OKBtn->setEnabled(false);
            StartStopBtn->setEnabled(true);
            StartStopBtn->setText(DialogText("TEXT_070"));
            UpDate->start();
            return;
        }
    }
    if (ticking)
        UpDate->start();
}

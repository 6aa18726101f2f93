/*
 * Shows the program information with version, disclaimer and device picture, and lets the logos in
 * the BITMAPS folder take turns. ExecuteInfoDialog sets the folder, the OEM id and the substitute
 * picture before showing, because FormShow reads all three. FormShow also starts the timer, whose
 * ticks walk through the numbered logo files, and closing stops it. The one instance is kept
 * between calls, so the logo counter and the filled-in version line carry over to the next
 * showing.
 */
#include "TInfoDialog.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "DialogHost.h"
#include "Folders.h"
#include "TextKey.h"

using namespace vistel::ui;

namespace {

// The safety mark beside the maker's logo: a shield with a tick.
QPixmap DrawSafetyLogo()
{
    QPixmap picture(72, 72);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // The outline is symmetric about x = 36: the upper corners at 8 and 64 are both 28 away, and
    // the two curves meet at the tip (36, 68).
    QPainterPath shield;
    shield.moveTo(36, 4);
    shield.lineTo(64, 14);
    shield.cubicTo(64, 44, 52, 60, 36, 68);
    shield.cubicTo(20, 60, 8, 44, 8, 14);
    shield.closeSubpath();
    p.fillPath(shield, QColor(0, 110, 60));
    p.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygon({QPoint(22, 36), QPoint(32, 47), QPoint(51, 25)}));
    return picture;
}

// With both scroll bars off, text beyond the edge cannot be reached by a bar, so the caller has to
// give the memo enough height for its lines.
QPlainTextEdit* NewMemo(QWidget* owner, const char* name, const QString& text)
{
    auto* memo = new QPlainTextEdit(owner);
    memo->setObjectName(QString::fromLatin1(name));
    memo->setReadOnly(true);
    memo->setFrameShape(QFrame::NoFrame);
    memo->setPlainText(text);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);  // a scroll bar would hide the last line
    return memo;
}

}  // namespace

TInfoDialog::TInfoDialog(QWidget* owner) : ModalForm(owner)
{
    setObjectName(QString::fromLatin1(TextKey("InfoDialog")));
    setWindowTitle(QStringLiteral("Info über Vistel"));
    setAutoFillBackground(true);
    QPalette white = palette();
    // Window colours the dialog's own background and Base that of the text fields; children
    // inherit the palette, so the memos merge with the dialog.
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::Base, Qt::white);
    setPalette(white);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    SafetyLogo = new QLabel(Panel1);
    SafetyLogo->setObjectName(QStringLiteral("SafetyLogo"));
    SafetyLogo->setPixmap(DrawSafetyLogo());
    FirmenLogo = new QLabel(Panel1);
    FirmenLogo->setObjectName(QStringLiteral("FirmenLogo"));
    FirmenLogo->setMinimumSize(160, 72);
    FirmenLogo->setAlignment(Qt::AlignCenter);
    auto* logos = new QHBoxLayout(Panel1);
    logos->addWidget(SafetyLogo);
    logos->addStretch(1);
    logos->addWidget(FirmenLogo);

    // One text key per line (INFO_Memo1_0 ...); showing puts the number into the version line.
    INFO_Memo1 = NewMemo(this, "INFO_Memo1", QStringLiteral("Konfigurator für AS-i Sicherheitsmonitor\nVersion %s"));
    // Room for exactly two lines plus 12 pixels for the margins, for example 16 * 2 + 12 = 44.
    // INFO_Memo2 is measured the same way with four lines.
    INFO_Memo1->setFixedHeight(INFO_Memo1->fontMetrics().lineSpacing() * 2 + 12);
    QFont title = INFO_Memo1->font();
    title.setBold(true);
    INFO_Memo1->setFont(title);
    INFO_Memo2 = NewMemo(this, "INFO_Memo2",
                         QStringLiteral("Haftungsausschluß:\n"
                                        "Die Software wurde sorgfältig geprüft. Für Schäden, die aus ihrer Benutzung\n"
                                        "entstehen, wird keine Haftung übernommen. Die Verantwortung für die\n"
                                        "Sicherheit der Anlage und die Prüfung der Konfiguration liegt beim Anwender."));
    // A wrapped line would take a fifth row, which the fixed height does not allow for.
    INFO_Memo2->setLineWrapMode(QPlainTextEdit::NoWrap);
    INFO_Memo2->setFixedHeight(INFO_Memo2->fontMetrics().lineSpacing() * 4 + 12);
    MonitorImage = new QLabel(this);
    MonitorImage->setObjectName(QStringLiteral("MonitorImage"));
    // The picture is stretched to 160 by 200 whatever its own proportions are.
    MonitorImage->setScaledContents(true);
    MonitorImage->setFixedSize(160, 200);
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    SetButtonResult(OKButton, mrOk);
    LogoTimer = new QTimer(this);
    LogoTimer->setObjectName(QStringLiteral("LogoTimer"));
    // The timer is only prepared here; it runs from FormShow until the dialog closes.
    LogoTimer->setInterval(kLogoIntervalMs);
    connect(LogoTimer, &QTimer::timeout, this, [this] { LogoTimerTimer(); });

    auto* texts = new QVBoxLayout;
    texts->addWidget(Panel1);
    texts->addWidget(INFO_Memo1);
    texts->addWidget(INFO_Memo2);
    texts->addStretch(1);
    auto* okRow = new QHBoxLayout;
    okRow->addStretch(1);
    okRow->addWidget(OKButton);
    texts->addLayout(okRow);
    auto* row = new QHBoxLayout(this);
    row->addWidget(MonitorImage, 0, Qt::AlignTop);
    row->addLayout(texts, 1);
    resize(760, 260);

    FormCreate();
}

void TInfoDialog::FormCreate() { logoCounter_ = 0; }

// Looks for the folder without regard to case, which matters on file systems that tell BITMAPS
// from Bitmaps. The result ends in a slash, or is empty when there is no such folder. An empty
// ProgramFolder means the current directory to QDir.
QString TInfoDialog::BitmapFolder() const
{
    const std::string found = vistel::folders::FindIgnoringCase(QDir(ProgramFolder).absolutePath().toStdString(),
                                                                "BITMAPS");
    return found.empty() ? QString() : QString::fromStdString(found) + QLatin1Char('/');
}

QString TInfoDialog::LogoFile(int counter) const
{
    const QString folder = BitmapFolder();
    if (folder.isEmpty()) return {};
    // Padded to at least two digits: 0 gives FIRMA_00.bmp, 7 gives FIRMA_07.bmp and 12 gives
    // FIRMA_12.bmp.
    const QString name = QStringLiteral("FIRMA_%1.bmp").arg(counter, 2, 10, QLatin1Char('0'));
    const std::string found = vistel::folders::FindIgnoringCase(folder.toStdString(), name.toStdString());
    return QString::fromStdString(found);
}

void TInfoDialog::showEvent(QShowEvent* event)
{
    ModalForm::showEvent(event);
    FormShow();
}

void TInfoDialog::FormShow()
{
    QPixmap monitor;
    const QString folder = BitmapFolder();
    if (!folder.isEmpty()) {
        const std::string info = vistel::folders::FindIgnoringCase(folder.toStdString(), "Info.BMP");
        if (!info.empty()) monitor.load(QString::fromStdString(info));
    }
    // The substitute is asked for only if Info.BMP is missing or cannot be loaded. If it yields
    // nothing either, the label stays empty.
    if (monitor.isNull() && BackgroundPicture) monitor = BackgroundPicture();
    MonitorImage->setPixmap(monitor);
    // Called once by hand, so that a logo appears at once and not only after the first interval.
    LogoTimerTimer();
    LogoTimer->start();
    INFO_Memo2->setVisible(OemId != QLatin1String(kOemWithoutDisclaimer));
    const QString lines = INFO_Memo1->toPlainText();
    // Once filled in, the text has no placeholder left and later showings leave it alone. A text
    // set anew with %s gets the number again.
    if (lines.contains(QStringLiteral("%s")))
        INFO_Memo1->setPlainText(QString(lines).replace(QStringLiteral("%s"), QStringLiteral(VISTEL_PROGRAM_VERSION)));
    // A language switch refills the memos line by line and leaves them scrolled down.
    INFO_Memo1->moveCursor(QTextCursor::Start);
    INFO_Memo2->moveCursor(QTextCursor::Start);
}

// Shows the logo of the current number and moves on. The first number without a loadable file ends
// the series: the counter returns to 0 and the logo on display stays for one more interval. With
// files 00 and 01 the ticks show 00, 01, 01, 00; a file 03 behind a missing 02 is not reached.
void TInfoDialog::LogoTimerTimer()
{
    const QString file = LogoFile(logoCounter_);
    QPixmap logo;
    if (!file.isEmpty() && logo.load(file)) {
        FirmenLogo->setPixmap(logo);
        ++logoCounter_;
    } else {
        logoCounter_ = 0;
    }
}

void TInfoDialog::FormClose() { LogoTimer->stop(); }

// Any result may close the dialog. The timer has to stop here because the instance lives on and
// would otherwise go on loading logos unseen.
bool TInfoDialog::CanClose(int)
{
    FormClose();
    return true;
}

TInfoDialog* InfoDialog()
{
    // The main window owns the dialog; if it deletes it, the QPointer becomes null and the next
    // call builds a new one.
    static QPointer<TInfoDialog> dialog;
    if (!dialog) dialog = new TInfoDialog(DialogServices().Main());
    return dialog;
}

int ExecuteInfoDialog(QWidget* mainForm, const QString& programFolder, const QString& oemId,
                      std::function<QPixmap()> backgroundPicture)
{
    TInfoDialog* dialog = InfoDialog();
    dialog->ProgramFolder = programFolder;
    dialog->OemId = oemId;
    // Replaced on each call, so an empty function also removes the substitute picture of an
    // earlier call.
    dialog->BackgroundPicture = std::move(backgroundPicture);
    // Uses half the current size: at 760 by 260 rect().center() is (379, 129), so a main window
    // centred at (960, 540) puts the corner at (581, 411). Without a main window the position is
    // left as it is.
    if (mainForm) dialog->move(mainForm->frameGeometry().center() - dialog->rect().center());
    return dialog->ShowModal();
}

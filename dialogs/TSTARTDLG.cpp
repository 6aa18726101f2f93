/*
 * Builds and runs the modal window that offers four first actions and a mark for showing it again.
 * ExecuteStartDlg is the way in: it fills the public fields of the one shared dialog, disables
 * options by status, shows the window and copies the answers back on OK. Those fields must be set
 * before the window shows, because FormShow reads them to set the check box and look for the
 * version note.
 */
#include "TSTARTDLG.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "DialogHost.h"
#include "Folders.h"
#include "Form.h"
#include "TextKey.h"

using namespace vistel::ui;

// Builds a mask with one bit per option: status 0 gives 1 (diagnosis off), status 6 gives 8
// (reading off), and 3, say, falls to the default and gives 9. New configuration and opening a
// file have no bit in any case, so two options at least stay usable.
unsigned DisabledStartOptions(int statusResult)
{
    constexpr unsigned diagnosis = 1u << kStartDiagnosis;
    constexpr unsigned read = 1u << kStartReadMonitor;
    switch (statusResult) {
        case 0: return diagnosis;  // configuration mode: nothing runs to watch
        case 6: return read;       // protective operation: the monitor gives no configuration
        default: return diagnosis | read;
    }
}

TSTARTDLG::TSTARTDLG(QWidget* owner) : TOKHelpRightDlg(owner)
{
    setObjectName(QString::fromLatin1(TextKey("STARTDLG")));
    setWindowTitle(QStringLiteral("Startassistent für Vistelitor"));
    HelpContext = kHelpContext;

    STARTDLG_RG_OPTIONEN = new RadioGroup(ClientArea());
    STARTDLG_RG_OPTIONEN->setObjectName(QStringLiteral("STARTDLG_RG_OPTIONEN"));
    STARTDLG_RG_OPTIONEN->setTitle(QStringLiteral("Optionen"));
    STARTDLG_RG_OPTIONEN->SetItems({QStringLiteral("&Diagnose"), QStringLiteral("Konfiguration &neu erstelllen"),
                                    QStringLiteral("Konfiguration ö&ffnen"),
                                    QStringLiteral("Konfiguration vom Sicherheitsmonitor &laden")});
    for (int i = 0; i < kStartOptionCount; ++i)
        STARTDLG_RG_OPTIONEN->ItemButton(i)->setObjectName(QStringLiteral("STARTDLG_RG_OPTIONEN_%1").arg(i));
    // The preselected option has to be one that no status disables; DisableOptionsForStatus falls
    // back to the same one.
    STARTDLG_RG_OPTIONEN->SetItemIndex(kStartNewConfiguration);

    GB_VERSIONSINFO = new QGroupBox(QStringLiteral("Achtung !"), ClientArea());
    GB_VERSIONSINFO->setObjectName(QStringLiteral("GB_VERSIONSINFO"));
    M_VERSION = new QPlainTextEdit(GB_VERSIONSINFO);
    M_VERSION->setObjectName(QStringLiteral("M_VERSION"));
    M_VERSION->setReadOnly(true);
    M_VERSION->setFocusPolicy(Qt::NoFocus);
    M_VERSION->setFrameShape(QFrame::NoFrame);
    M_VERSION->setStyleSheet(QStringLiteral("color: red; background: transparent;"));
    // One text key per line (M_VERSION_0 ...).
    M_VERSION->setPlainText(QStringLiteral("Diese Programmversion bietet Funktionen,\n"
                                           "die einen Sicherheitsmonitor ab Version 2.12 benötigen."));
    M_VERSION->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Room for four text lines plus 8 pixels: the two lines of the note may wrap, and the scroll
    // bar is off.
    M_VERSION->setFixedHeight(M_VERSION->fontMetrics().lineSpacing() * 4 + 8);
    VersionBtn = new QPushButton(QStringLiteral("---"), GB_VERSIONSINFO);
    VersionBtn->setObjectName(QStringLiteral("VersionBtn"));
    VersionBtn->setToolTip(QStringLiteral("Hinweise zur Version anzeigen"));
    SetShowHint(VersionBtn, true);
    VersionBtn->setAutoDefault(false);
    VersionBtn->setFixedWidth(32);
    connect(VersionBtn, &QPushButton::clicked, this, [this] { VersionBtnClick(); });
    auto* version = new QHBoxLayout(GB_VERSIONSINFO);
    version->addWidget(M_VERSION, 1);
    version->addWidget(VersionBtn, 0, Qt::AlignBottom);

    STARTDLG_CB_SHOW = new QCheckBox(QStringLiteral("Dialog beim Start anzeigen"), ClientArea());
    STARTDLG_CB_SHOW->setObjectName(QStringLiteral("STARTDLG_CB_SHOW"));

    auto* column = new QVBoxLayout(ClientArea());
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(STARTDLG_RG_OPTIONEN);
    column->addWidget(GB_VERSIONSINFO);
    column->addWidget(STARTDLG_CB_SHOW);
    ClientArea()->setMinimumWidth(380);
}

void TSTARTDLG::DisableOptionsForStatus(int statusResult)
{
    // For status 6 the mask is 8, so i = 3 finds its bit set and goes off while 0 to 2 go on.
    // Setting all four also undoes what an earlier status disabled, which matters because the
    // dialog is reused.
    const unsigned off = DisabledStartOptions(statusResult);
    for (int i = 0; i < kStartOptionCount; ++i) STARTDLG_RG_OPTIONEN->ItemButton(i)->setEnabled((off & (1u << i)) == 0);
    // The last choice may be ruled out now; OK must never run it.
    const int chosen = STARTDLG_RG_OPTIONEN->ItemIndex();
    if (chosen < 0 || (off & (1u << chosen)) != 0) STARTDLG_RG_OPTIONEN->SetItemIndex(kStartNewConfiguration);
}

int TSTARTDLG::ChosenOption() const { return STARTDLG_RG_OPTIONEN->ItemIndex(); }

void TSTARTDLG::showEvent(QShowEvent* event)
{
    TOKHelpRightDlg::showEvent(event);
    FormShow();
}

void TSTARTDLG::FormShow()
{
    STARTDLG_CB_SHOW->setChecked(ShowAtStart);
    // The dialog outlives one showing, so the old path goes first. If either setting is empty or
    // nothing is found, the path stays empty and the button goes grey.
    versionNote_.clear();
    if (!ManualFolder.isEmpty() && !VersionInfoFile.isEmpty()) {
        const std::string found = vistel::folders::FindIgnoringCase(QDir(ManualFolder).absolutePath().toStdString(),
                                                                    VersionInfoFile.toStdString());
        versionNote_ = QString::fromStdString(found);
    }
    VersionBtn->setEnabled(!versionNote_.isEmpty());
    // A language switch refills the memo line by line and leaves it scrolled down.
    M_VERSION->moveCursor(QTextCursor::Start);
}

void TSTARTDLG::OKBtnClick() { ShowAtStart = STARTDLG_CB_SHOW->isChecked(); }

bool TSTARTDLG::CanClose(int result)
{
    // Only OK writes the check box back; after a cancel ShowAtStart keeps the value it was given.
    if (result == mrOk) OKBtnClick();
    return true;
}

void TSTARTDLG::VersionBtnClick()
{
    if (!versionNote_.isEmpty() && OpenDocument) OpenDocument(versionNote_);
}

TSTARTDLG* STARTDLG()
{
    // QPointer turns null when the dialog is destroyed, for instance along with its parent, so the
    // next call makes a new one instead of returning a dangling pointer.
    static QPointer<TSTARTDLG> dialog;
    if (!dialog) dialog = new TSTARTDLG(DialogServices().Main());
    return dialog;
}

int ExecuteStartDlg(QWidget* mainForm, int statusResult, const QString& manualFolder, const QString& versionInfoFile,
                    std::function<void(const QString& file)> openDocument, bool& showAtStart, int& option)
{
    TSTARTDLG* dialog = STARTDLG();
    dialog->ShowAtStart = showAtStart;
    dialog->ManualFolder = manualFolder;
    dialog->VersionInfoFile = versionInfoFile;
    // The dialog keeps this callback after the return, until the next call replaces it, so
    // whatever it captures must live as long.
    dialog->OpenDocument = std::move(openDocument);
    dialog->DisableOptionsForStatus(statusResult);
    if (mainForm) {
        // Size first: the centring below uses the dialog's current size.
        dialog->adjustSize();
        dialog->move(mainForm->frameGeometry().center() - dialog->rect().center());
    }
    const int result = dialog->ShowModal();
    // After a cancel both output arguments keep the caller's values.
    if (result == mrOk) {
        showAtStart = dialog->ShowAtStart;
        option = dialog->ChosenOption();
    }
    return result;
}

/*
 * Asks for a release name and the monitor password while the configuration protocol stands beside
 * the dialog. Each showing empties the fields and brings up the protocol; typing is filtered at
 * once, and OK checks the entries and sets a modal result. CanClose turns that result into staying
 * open or closing, and hands the password on after OK. One instance serves all calls, so
 * ExecuteFreigabeDlg copies the entries out and then empties the password field.
 */
#include "TFreigabeDlg.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGridLayout>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

#include "Controls.h"
#include "DialogHost.h"
#include "TPASSDLG.h"
#include "TextKey.h"

using namespace vistel::ui;

namespace {

QLineEdit* NewEdit(QWidget* owner, const char* name)
{
    auto* edit = new QLineEdit(owner);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(TFreigabeDlg::kMaxLength);
    return edit;
}

}  // namespace

// With Qt::Window it is a window of its own although it has an owner, which still deletes it. Qt
// does not block child windows of a modal window, so the protocol can be scrolled while the dialog
// waits.
TFreigabeProtocolView::TFreigabeProtocolView(QWidget* owner) : QWidget(owner, Qt::Window)
{
    setObjectName(QString::fromLatin1(TextKey("FreigabeProtokoll")));
    setWindowTitle(QStringLiteral("Klartext-Protokoll vom Monitor"));
    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("PROTOKOLL_Memo"));
    memo_->setReadOnly(true);
    memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(11);
    memo_->setFont(font);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(memo_);
    resize(520, 420);
}

void TFreigabeProtocolView::SetLines(const QStringList& lines) { memo_->setPlainText(lines.join(QLatin1Char('\n'))); }

TFreigabeDlg::TFreigabeDlg(QWidget* owner) : ModalForm(owner)
{
    setObjectName(QString::fromLatin1(TextKey("FreigabeDlg")));
    setWindowTitle(QStringLiteral("Freigabe der Konfiguration"));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFocusPolicy(Qt::NoFocus);
    // Five lines, each its own text key (Memo1_0 .. Memo1_4).
    Memo1->setPlainText(QStringLiteral(
        "Mit der Freigabe bestätigen Sie,\n"
        "dass Sie das Konfigurationsprotokoll geprüft haben\n"
        "und die Konfiguration der Anlage entspricht.\n"
        "Geben Sie Ihren Namen (2 bis 8 Zeichen)\n"
        "und das Passwort des Monitors ein."));
    Memo1->document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll bar is off, so the height has to hold all five lines: with a line spacing of 16
    // pixels, 16 * 5 + 14 = 94. A longer text would need a larger factor.
    Memo1->setFixedHeight(Memo1->fontMetrics().lineSpacing() * 5 + 14);
    Memo1->setMinimumWidth(330);

    Label2 = new QLabel(QStringLiteral("Name eingeben:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    E_NAME = NewEdit(this, "E_NAME");
    Label1 = new QLabel(QStringLiteral("Paßwort eingeben:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    E_PASSWORT = NewEdit(this, "E_PASSWORT");
    E_PASSWORT->setEchoMode(QLineEdit::Password);
    Label2->setBuddy(E_NAME);
    Label1->setBuddy(E_PASSWORT);

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Abbrechen"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    // Keeps Cancel from becoming the default button when it gets the focus, so that role stays
    // with OK.
    CancelBtn->setAutoDefault(false);
    // OK goes through a handler instead of a fixed result like Cancel, because the entries are
    // checked before a result is set.
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    SetButtonResult(CancelBtn, mrCancel);

    auto* fields = new QGridLayout;
    fields->addWidget(Label2, 0, 0);
    fields->addWidget(E_NAME, 0, 1);
    fields->addWidget(Label1, 1, 0);
    fields->addWidget(E_PASSWORT, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* column = new QVBoxLayout(this);
    column->addWidget(Memo1);
    column->addLayout(fields);
    column->addLayout(buttons);
    column->setSizeConstraint(QLayout::SetFixedSize);

    // textEdited reports the user's input only, so the clear() calls in this file do not start the
    // check.
    for (QLineEdit* edit : {E_NAME, E_PASSWORT})
        connect(edit, &QLineEdit::textEdited, this, [this, edit] { CheckInput(edit); });
}

void TFreigabeDlg::showEvent(QShowEvent* event)
{
    ModalForm::showEvent(event);
    FormShow();
}

void TFreigabeDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        DialogServices().HelpTopic(kHelpContext);
        event->accept();
        return;
    }
    ModalForm::keyPressEvent(event);
}

// The instance is reused, so entries from the last showing are removed first. A ShowProtocol hook
// replaces the dialog's own view completely, including its placing and the activation at the end.
void TFreigabeDlg::FormShow()
{
    E_NAME->clear();
    E_PASSWORT->clear();
    E_NAME->setFocus();
    Memo1->moveCursor(QTextCursor::Start);
    if (ShowProtocol) {
        ShowProtocol(this);
        return;
    }
    if (!protocolView_) protocolView_ = new TFreigabeProtocolView(this);
    protocolView_->SetLines(ProtocolLines);
    // Beside the dialog, on the side where the screen has room.
    const QRect me = frameGeometry();
    QPoint at(me.right() + 8, me.top());
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // Example with a view 520 wide and a screen whose last column is 1919: a dialog from 1000
        // to 1399 gives x = 1407, and 1407 + 520 = 1927 is too far, so the view goes left to 1000
        // - 8 - 520 = 472. A dialog starting at 300 would give -228, which is held at the screen's
        // left edge.
        if (at.x() + protocolView_->width() > area.right())
            at.setX(qMax(area.left(), me.left() - 8 - protocolView_->width()));
    }
    protocolView_->move(at);
    protocolView_->show();
    // Showing the view can take the activation away; this brings it back, so that typing goes into
    // the name field.
    raise();
    activateWindow();
}

void TFreigabeDlg::CheckInput(QLineEdit* edit)
{
    KeepLettersAndDigits(edit, [this] {
        if (Beep)
            Beep();
        else
            QApplication::beep();
    });
}

// Both checks run, so two wrong entries bring two messages. A name of one character fails, one of
// two passes. The mrRetry result is still set, and CanClose uses it to keep the dialog open.
void TFreigabeDlg::OKBtnClick()
{
    int result = mrOk;
    if (E_NAME->text().size() < kMinNameLength) {
        DialogMessage(DialogText("TEXT_030"), DialogType::Error, mbOK);
        result = mrRetry;
    }
    if (E_PASSWORT->text() == QLatin1String(kReservedPassword)) {
        DialogMessage(DialogText("TEXT_061"), DialogType::Error, mbOK);
        result = mrRetry;
    }
    SetModalResult(result);
}

// Only OK hands on the password, and the hook goes before the password window; with neither
// present nothing is remembered. The field must still be filled here. The protocol view is hidden,
// not deleted, and serves the next showing.
bool TFreigabeDlg::CanClose(int result)
{
    if (result == mrRetry) return false;
    if (result == mrOk) {
        if (RememberPassword)
            RememberPassword(E_PASSWORT->text());
        else if (PASSDLG)
            PASSDLG->Remember(E_PASSWORT->text());
    }
    if (protocolView_) protocolView_->hide();
    return true;
}

TFreigabeDlg* FreigabeDlg()
{
    // Should the main window delete the dialog as its child, the QPointer becomes null and the
    // next call makes a new one.
    static QPointer<TFreigabeDlg> dialog;
    if (!dialog) dialog = new TFreigabeDlg(DialogServices().Main());
    return dialog;
}

int ExecuteFreigabeDlg(QWidget* mainForm, const QStringList& protocolLines, QString& name, QString& password)
{
    TFreigabeDlg* dialog = FreigabeDlg();
    dialog->ProtocolLines = protocolLines;
    if (mainForm) {
        // Before the first showing the size is not settled yet, and centring needs it: a dialog of
        // 360 by 220 is placed 180 left of and 110 above the main window's centre.
        dialog->adjustSize();
        const QRect frame = mainForm->frameGeometry();
        dialog->move(frame.center() - QPoint(dialog->width() / 2, dialog->height() / 2));
    }
    const int result = dialog->ShowModal();
    // On any other result name and password keep what the caller had in them.
    if (result == mrOk) {
        name = dialog->E_NAME->text();
        password = dialog->E_PASSWORT->text();
    }
    // The password lives on in the password window only.
    dialog->E_PASSWORT->clear();
    return result;
}

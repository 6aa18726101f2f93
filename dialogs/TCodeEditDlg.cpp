/*
 * Lets the user type a safe slave's code as hexadecimal digits and hands it back as a 32-bit
 * number. ExecuteCodeEditDlg loads address and code, runs the shared dialog modally and copies the
 * value out only on OK. In between, each edit is checked at once: a good one updates the code and
 * the undo text, a bad one is rolled back to that text.
 */
#include "TCodeEditDlg.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "Controls.h"
#include "DialogHost.h"
#include "TextKey.h"

using namespace vistel::ui;

namespace {

// The hexadecimal value of `text`; false when a character is no hexadecimal digit.
bool ReadHex(const QString& text, std::uint32_t& value)
{
    // Works on a local value so that a bad character leaves the caller's variable untouched. An
    // empty text succeeds with 0, which is why the callers test for emptiness themselves.
    std::uint32_t v = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        int digit = -1;
        if (u >= u'0' && u <= u'9') digit = u - u'0';
        else if (u >= u'A' && u <= u'F') digit = u - u'A' + 10;
        else if (u >= u'a' && u <= u'f') digit = u - u'a' + 10;
        if (digit < 0) return false;
        // Each digit shifts the value by four bits: "1A" gives 1, then 1 * 16 + 10 = 26.
        v = (v << 4) | static_cast<std::uint32_t>(digit);
    }
    value = v;
    return true;
}

}  // namespace

TCodeEditDlg::TCodeEditDlg(QWidget* owner) : TOKHelpRightDlg(owner)
{
    setObjectName(QString::fromLatin1(TextKey("CodeEditDlg")));
    setWindowTitle(QStringLiteral("Manuelle Eingabe der Codefolge"));

    GB_SAFE_ADR = new QGroupBox(ClientArea());
    GB_SAFE_ADR->setObjectName(QStringLiteral("GB_SAFE_ADR"));
    GB_SAFE_ADR->setTitle(QStringLiteral("Sichere Adresse"));
    L_ADRESSE = new QLabel(QStringLiteral("Adresse:"), GB_SAFE_ADR);
    L_ADRESSE->setObjectName(QStringLiteral("L_ADRESSE"));
    ST_SAFE_ADR = new QLabel(GB_SAFE_ADR);
    ST_SAFE_ADR->setObjectName(QStringLiteral("ST_SAFE_ADR"));
    ST_SAFE_ADR->setFrameShape(QFrame::Panel);
    ST_SAFE_ADR->setFrameShadow(QFrame::Sunken);
    ST_SAFE_ADR->setMinimumWidth(40);
    auto* address = new QHBoxLayout(GB_SAFE_ADR);
    address->addWidget(L_ADRESSE);
    address->addWidget(ST_SAFE_ADR);
    address->addStretch(1);

    L_CODE = new QLabel(QStringLiteral("Codefolge:"), ClientArea());
    L_CODE->setObjectName(QStringLiteral("L_CODE"));
    ME_CODE = new QLineEdit(ClientArea());
    ME_CODE->setObjectName(QStringLiteral("ME_CODE"));
    // Letters and digits go in, so a wrong letter is seen and undone rather than swallowed.
    SetEditMask(ME_CODE, QString::fromLatin1(kCodeMask));
    QFont fixed = ME_CODE->font();
    fixed.setFamily(QStringLiteral("monospace"));
    fixed.setStyleHint(QFont::TypeWriter);
    ME_CODE->setFont(fixed);
    ME_CODE->setMinimumWidth(ME_CODE->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 18);
    L_CODE->setBuddy(ME_CODE);
    connect(ME_CODE, &QLineEdit::textEdited, this, [this] { ME_CODEChange(); });

    auto* grid = new QGridLayout(ClientArea());
    grid->addWidget(GB_SAFE_ADR, 0, 0, 1, 2);
    grid->addWidget(L_CODE, 1, 0);
    grid->addWidget(ME_CODE, 1, 1);
    grid->setRowStretch(2, 1);
}

void TCodeEditDlg::SetAddress(std::uint8_t address)
{
    address_ = address;
    ST_SAFE_ADR->setText(QString::number(address));
}

void TCodeEditDlg::SetCode(std::uint32_t code)
{
    code_ = code;
    // Padded to eight digits so that each place of the mask is filled: 0x1A2B becomes 00001A2B.
    ME_CODE->setText(QStringLiteral("%1").arg(code, 8, 16, QLatin1Char('0')).toUpper());
    // Read back from the edit, so the undo text has the form the mask gave it. Setting text in
    // code does not emit textEdited, so ME_CODEChange does not run here.
    lastGood_ = ME_CODE->text();
    ME_CODE->setPalette(QPalette());
    OKBtn->setEnabled(true);
}

QString TCodeEditDlg::CodeText() const
{
    // The mask puts blanks between the pairs, and ReadHex would refuse them as non-digits.
    QString text = ME_CODE->text();
    text.remove(QLatin1Char(' '));
    return text;
}

void TCodeEditDlg::ME_CODEChange()
{
    std::uint32_t value = 0;
    if (!ReadHex(CodeText(), value)) {
        if (Beep)
            Beep();
        else
            QApplication::beep();
        QPalette red = ME_CODE->palette();
        red.setColor(QPalette::Base, Qt::red);
        ME_CODE->setPalette(red);
        // Taken before the text is put back, since setText moves the cursor. One step left returns
        // it to where the refused character was typed.
        const int caret = ME_CODE->cursorPosition();
        ME_CODE->setText(lastGood_);
        ME_CODE->setCursorPosition(qMax(0, caret - 1));
        // The red field and the disabled OK button last until the next accepted edit or the next
        // SetCode.
        OKBtn->setEnabled(false);
    } else {
        // An emptied field is accepted but keeps the last code, as an empty text would otherwise
        // read as 0.
        if (!CodeText().isEmpty()) code_ = value;
        ME_CODE->setPalette(QPalette());
        lastGood_ = ME_CODE->text();
        OKBtn->setEnabled(true);
    }
    ME_CODE->update();
}

void TCodeEditDlg::OKBtnClick()
{
    std::uint32_t value = 0;
    const QString text = CodeText();
    if (!text.isEmpty() && ReadHex(text, value)) code_ = value;
}

bool TCodeEditDlg::CanClose(int result)
{
    // OK reads the field once more before closing; any other result skips this, and closing is not
    // held up.
    if (result == mrOk) OKBtnClick();
    return true;
}

TCodeEditDlg* CodeEditDlg()
{
    static QPointer<TCodeEditDlg> dialog;
    if (!dialog) dialog = new TCodeEditDlg(DialogServices().Main());
    return dialog;
}

int ExecuteCodeEditDlg(std::uint8_t address, std::uint32_t& code)
{
    TCodeEditDlg* dialog = CodeEditDlg();
    dialog->SetAddress(address);
    dialog->SetCode(code);
    const int result = dialog->ShowModal();
    // After a cancel the caller's code stays as it was, even though edits have already changed the
    // dialog's own value.
    if (result == mrOk) code = dialog->GetCode();
    return result;
}

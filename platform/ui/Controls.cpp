#include "Controls.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMetaObject>
#include <QRadioButton>

namespace vistel::ui {

void OnClick(QAbstractButton* button, std::function<void()> handler)
{
    QObject::connect(button, &QAbstractButton::clicked, button, [handler = std::move(handler)] { handler(); });
}

void OnUserSelect(QComboBox* combo, std::function<void()> handler)
{
    QObject::connect(combo, &QComboBox::activated, combo, [handler = std::move(handler)] { handler(); });
}

void OnUserEdit(QLineEdit* edit, std::function<void()> handler)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [handler = std::move(handler)] { handler(); });
}

namespace {

// clicked() without QAbstractButton::click(), which does nothing on a disabled button.
void EmitClicked(QAbstractButton* button)
{
    QMetaObject::invokeMethod(button, "clicked", Qt::DirectConnection, Q_ARG(bool, button->isChecked()));
}

}  // namespace

void SetCheckedByCode(QRadioButton* button, bool checked)
{
    if (button == nullptr || button->isChecked() == checked)
        return;
    if (!checked) {
        // Auto-exclusive buttons refuse to uncheck the checked one of their group.
        const bool exclusive = button->autoExclusive();
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(exclusive);
        return;
    }
    button->setChecked(true);
    EmitClicked(button);
}

void SetCheckedByCode(QCheckBox* box, bool checked)
{
    if (box == nullptr || box->isChecked() == checked)
        return;
    box->setChecked(checked);
    EmitClicked(box);
}

EditMask ConvertEditMask(const QString& formMask, bool alphanumericAsHex)
{
    EditMask result;
    if (formMask.isEmpty())
        return result;
    // The last two ";" fields are the literal flag and the blank character; a ";" inside
    // the mask itself is escaped with "\".
    QString mask = formMask;
    const QStringList fields = formMask.split(QLatin1Char(';'));
    if (fields.size() >= 3 && fields[fields.size() - 1].size() == 1) {
        result.blank = fields.last().at(0);
        result.keepsLiterals = fields[fields.size() - 2] != QLatin1String("0");
        mask = fields.mid(0, fields.size() - 2).join(QLatin1Char(';'));
    } else if (fields.size() == 2) {
        result.keepsLiterals = fields[1] != QLatin1String("0");
        mask = fields[0];
    }

    QString out;
    int length = 0;
    auto literal = [&](QChar c) {
        // Characters that mean something to Qt are escaped to stay literals.
        static const QString meta = QStringLiteral("AaNnXx90Dd#HhBb><!{}[]\\;");
        if (meta.contains(c))
            out += QLatin1Char('\\');
        out += c;
        ++length;
    };
    for (int i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        switch (c.unicode()) {
            case '0': out += QLatin1Char('9'); ++length; break;   // digit required
            case '9': out += QLatin1Char('0'); ++length; break;   // digit allowed
            case '#': out += QLatin1Char('#'); ++length; break;   // digit or sign allowed
            case 'L': out += QLatin1Char('A'); ++length; break;   // letter required
            case 'l': out += QLatin1Char('a'); ++length; break;
            case 'A': out += QLatin1Char(alphanumericAsHex ? 'H' : 'N'); ++length; break;
            case 'a': out += QLatin1Char(alphanumericAsHex ? 'h' : 'n'); ++length; break;
            case 'C': out += QLatin1Char('X'); ++length; break;   // any character required
            case 'c': out += QLatin1Char('x'); ++length; break;
            case '>': out += QLatin1Char('>'); break;
            case '<':
                if (i + 1 < mask.size() && mask.at(i + 1) == QLatin1Char('>')) {
                    out += QLatin1Char('!');
                    ++i;
                } else {
                    out += QLatin1Char('<');
                }
                break;
            case '!': break;  // blank trimming: Qt keeps blanks out of text() anyway
            case '_': literal(QLatin1Char(' ')); break;
            case '\\':
                if (i + 1 < mask.size())
                    literal(mask.at(++i));
                break;
            default: literal(c); break;
        }
    }
    result.inputMask = out + QLatin1Char(';') + result.blank;
    result.length = length;
    return result;
}

void SetEditMask(QLineEdit* edit, const QString& formMask, bool alphanumericAsHex)
{
    const EditMask mask = ConvertEditMask(formMask, alphanumericAsHex);
    edit->setInputMask(mask.inputMask);
}

void KeepLettersAndDigits(QLineEdit* edit, const std::function<void()>& refused)
{
    const QString text = edit->text();
    const int caret = edit->cursorPosition();
    QString kept;
    kept.reserve(text.size());
    int removedBeforeCaret = 0;
    for (int i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if ((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z'))
            kept += text[i];
        else if (i < caret)
            ++removedBeforeCaret;
    }
    if (kept.size() == text.size())
        return;
    if (refused)
        refused();
    edit->setText(kept);
    edit->setCursorPosition(caret - removedBeforeCaret);
}

}  // namespace vistel::ui

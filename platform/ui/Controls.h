#pragma once
// Control events as the program's forms expect them: a click handler runs for a user's click
// and once more when code checks a button, never for the other toggles Qt reports; list and
// edit handlers run for the user's changes only. And the edit masks of the forms in Qt's form.
#include <QString>

#include <functional>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace vistel::ui {

// Runs `handler` on every click of the button (by the user, or by code through the two
// functions below), not when Qt toggles the button for other reasons.
void OnClick(QAbstractButton* button, std::function<void()> handler);
// Runs `handler` when the user picks an item, not when code changes the selection.
void OnUserSelect(QComboBox* combo, std::function<void()> handler);
// Runs `handler` when the user edits the text, not when code sets it.
void OnUserEdit(QLineEdit* edit, std::function<void()> handler);

// Checking a radio button by code counts as a click on it: its click handler runs once,
// even while the button is disabled. Checking an already checked button and unchecking do
// not click.
void SetCheckedByCode(QRadioButton* button, bool checked);
// A check box set by code clicks whenever its state changes.
void SetCheckedByCode(QCheckBox* box, bool checked);

// Takes everything but ASCII letters and digits out of the edit's text, the caret staying
// among the same characters; `refused` runs first whenever something has to go.
void KeepLettersAndDigits(QLineEdit* edit, const std::function<void()>& refused);

// A form's edit mask ("999.999;1;_": mask, literals kept, blank character) in Qt's terms.
struct EditMask {
    QString inputMask;         // for QLineEdit::setInputMask, blank character included
    bool keepsLiterals = true; // the second field: the text carries the mask's literals
    QChar blank = QLatin1Char('_');
    int length = 0;            // characters the mask holds
};
// `alphanumericAsHex`: "A"/"a" positions take hexadecimal digits only (code entries).
EditMask ConvertEditMask(const QString& formMask, bool alphanumericAsHex = false);
// Sets the converted mask on the edit; an empty mask removes it.
void SetEditMask(QLineEdit* edit, const QString& formMask, bool alphanumericAsHex = false);

}  // namespace vistel::ui

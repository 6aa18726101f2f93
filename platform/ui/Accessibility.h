#pragma once
// Names for a screen reader. Every control a user can operate is named from what a seeing
// user reads beside it: its label (the label whose buddy it is, or the label before it in its
// row), its tooltip when it shows no text, or the title of its group. A name given by the
// window itself is kept.
class QWidget;

namespace vistel::ui {

// Names the controls of `window` that have no name of their own; run again after a
// language switch, it follows the new texts.
void NameControls(QWidget* window);

// Makes combo boxes answer with their name rather than their current value (the value
// stays what they show), and the toggle action of check boxes and radio buttons a click, as
// the mouse gives. Once per application.
void InstallAccessibleNames();

}  // namespace vistel::ui

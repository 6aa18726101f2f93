#pragma once
// The dialogs with one global instance each (PASSDLG, ProgressDlg, DatenDlg, the block
// dialogs, TeachDlg, ...). The registry makes them once the main window stands, in the order
// the program has always made them, and destroys them in reverse order at the program's end,
// after the main window, whose teardown may still reach a dialog. The globals keep their
// names and point to the instances the registry owns; a caller that puts an instance of its
// own in a global's place hands that one over to the registry.
class THauptFenster;

class DialogRegistry {
public:
    explicit DialogRegistry(THauptFenster& window);
    ~DialogRegistry();
    DialogRegistry(const DialogRegistry&) = delete;
    DialogRegistry& operator=(const DialogRegistry&) = delete;
};

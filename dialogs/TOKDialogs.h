#pragma once
// The small base forms that carry the common buttons of the dialogs: OK and cancel at the
// right (TOKRightDlg) or at the bottom (TOKBottomDlg), and at the right with a help button
// (TOKHelpRightDlg). Derived forms put their controls into ClientArea().
#include <QRect>
#include <QString>

#include <functional>
#include <vector>

#include "Form.h"

class QFrame;
class QKeyEvent;
class QPainter;
class QPushButton;
class QVBoxLayout;

class TOKRightDlg : public vistel::ui::ModalForm {
    Q_OBJECT
public:
    explicit TOKRightDlg(QWidget* owner = nullptr);

    QPushButton* OKBtn = nullptr;      // "OK", default button, modal result 1
    QPushButton* CancelBtn = nullptr;  // "Abbrechen", modal result 2

    QWidget* ClientArea() const { return client_; }

protected:
    // The column of buttons at the right; derived forms add theirs under the two.
    QVBoxLayout* ButtonColumn() const { return buttons_; }

private:
    QWidget* client_;
    QVBoxLayout* buttons_;
};

class TOKBottomDlg : public vistel::ui::ModalForm {
    Q_OBJECT
public:
    explicit TOKBottomDlg(QWidget* owner = nullptr);

    QFrame* Bevel1 = nullptr;          // frame of the form's controls
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

    QWidget* ClientArea() const;
};

// One line of an owner-drawn grid cell: where it goes and what it says.
struct CellTextLine {
    QRect rect;     // clip rectangle of the line
    int x = 0;      // left edge of the text
    int top = 0;    // top of the line
    QString text;
};
// The lines of a cell text split at CR LF, centred as a block vertically in `cell`;
// alignment 0 left and 1 right with 2 pixels inset, anything else centred.
// `textWidth` measures one line.
std::vector<CellTextLine> LayOutCellText(const QRect& cell, int alignment, const QString& text, int lineHeight,
                                         const std::function<int(const QString&)>& textWidth);

class TOKHelpRightDlg : public TOKRightDlg {
    Q_OBJECT
public:
    explicit TOKHelpRightDlg(QWidget* owner = nullptr);

    QPushButton* HelpBtn = nullptr;    // "&Hilfe"

    int HelpContext = 99;
    bool MissingData = false;          // an address list came out empty
    int BitListOffset = 0;             // leading bit items the bit combo lacks: 0 or 4

    // Opens help topic HelpContext.
    virtual void ShowHelp();

    // Draws the text of an owner-drawn grid cell, each line clipped to the cell.
    static void DrawCellText(QPainter* canvas, const QRect& rect, int alignment, const QString& text);

    void HelpBtnClick() { ShowHelp(); }
    // F1: the help request is handled here, the class library does nothing more.
    void FormHelp() { ShowHelp(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

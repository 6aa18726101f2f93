#pragma once
// The user-symbol chooser: symbol 1 is built into the program, symbols 2 to 255 are the icon
// files "USER_%03d.ico" of the installation's user icon folder. The icons are loaded once;
// the dialog lets the user pick one for a user block and hands out the icon of any number.
#include <QIcon>
#include <QPointer>
#include <QString>

#include <array>
#include <vector>

#include "ImageList.h"
#include "TOKDialogs.h"

class QAbstractButton;
class QButtonGroup;
class QGridLayout;
class QGroupBox;
class QScrollArea;
class QShowEvent;
class QToolButton;
class QWidget;

// The icon of one user-block symbol as the model hands it to the windows.
struct UserIcon {
    int symbol = 0;
    QIcon icon;
};

class TOutputConfigDlg : public TOKHelpRightDlg {
    Q_OBJECT
public:
    static constexpr int kSymbols = 256;
    static constexpr int kButtons = 255;
    static constexpr int kButtonSize = 40;
    static constexpr int kImageSize = 32;

    // `programFolder`: where "UserIcons/" lies (ends with '/').
    explicit TOutputConfigDlg(QWidget* owner, const QString& programFolder);

    QGroupBox* GB_OUTPUT_CONFIG = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    QWidget* FlowPanel1 = nullptr;
    ImageList UserImageListe{kImageSize, kImageSize};

    QWidget* TargetWindow = nullptr;
    int SelectedSymbol = 0;
    int SymbolCount = 0;
    std::array<int, kSymbols> SymbolNumbers{};

    int Execute(QWidget* workingWindow);
    void SelectSymbol(int symbol);
    int GetSelectedSymbol() const { return SelectedSymbol; }
    // The icon of loaded symbol n, else the built-in symbol.
    QIcon GetUserIcon(int symbol) const;
    // What the model asks for: none for 0 (no user block) and numbers out of range, else the
    // symbol's icon (the built-in one when it was not loaded). Lives as long as the dialog.
    const UserIcon* LookUpUserIcon(int symbol) const;
    // The button of a symbol; none when it was not loaded.
    QToolButton* SymbolButton(int symbol) const;
    QList<QToolButton*> Buttons() const;

    // The built-in symbol 1.
    static QIcon StandardIcon();

    void FormCreate();
    void FormShow();
    void SpeedButton1Click(QAbstractButton* button);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString programFolder_;
    QGridLayout* flow_ = nullptr;
    QButtonGroup* group_ = nullptr;
    std::vector<QIcon> icons_;  // by image index
    std::array<UserIcon, kSymbols> lookups_{};
};

// The chooser of the run, made on first use over the program folder.
TOutputConfigDlg* UserSymbolChooser(QWidget* mainWindow);
extern QPointer<TOutputConfigDlg> OutputConfigDlg;

#pragma once
// The display options: which parts the block labels show, whether new working windows open
// as diagrams, the spacing of the diagram layout and how a diagram is scaled when printed.
#include <QString>

#include <cstdint>

#include "TOKDialogs.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QShowEvent;
class QTabWidget;

namespace vistel::ui {
class RadioGroup;
}

// The main window's display settings the dialog edits.
struct DisplaySettings {
    std::uint32_t ViewFlags = 31;
    int TreeLevel = 0xFFFF;
    int RasterHor = 100;
    int RasterVer = 50;
    int PrinterScaleMode = 4;
};

class TAnzeigeDlg : public TOKHelpRightDlg {
    Q_OBJECT
public:
    static constexpr std::uint32_t kViewNumber = 0x1;
    static constexpr std::uint32_t kViewAddress = 0x2;
    static constexpr std::uint32_t kViewName = 0x4;
    static constexpr std::uint32_t kViewKind = 0x8;
    static constexpr std::uint32_t kViewDiagram = 0x100;
    static constexpr std::uint32_t kViewOwnRaster = 0x400;
    static constexpr int kDefaultRasterHor = 100;
    static constexpr int kDefaultRasterVer = 50;

    explicit TAnzeigeDlg(QWidget* owner = nullptr);

    QTabWidget* PC_OPTIONS = nullptr;
    QWidget* TS_DISPLAY = nullptr;
    QWidget* TS_PRINTER = nullptr;
    QGroupBox* RG_ANZEIGE_OPTIONEN = nullptr;
    QCheckBox* CB_INDEX = nullptr;
    QCheckBox* CB_ADRESSE = nullptr;
    QCheckBox* CB_USER_NAME = nullptr;
    QCheckBox* CB_NAME = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QCheckBox* CB_PLAN = nullptr;
    QLabel* L_RASTER_X = nullptr;
    QLabel* L_RASTER_Y = nullptr;
    QLineEdit* ME_RASTER_X = nullptr;
    QLineEdit* ME_RASTER_Y = nullptr;
    QCheckBox* CB_RASTER_DEFAULT = nullptr;
    vistel::ui::RadioGroup* RG_ZOOM = nullptr;

    // Shows the dialog on `settings`; only OK changes them. The modal result.
    int Execute(DisplaySettings& settings);

    void FormShow();
    void CB_RASTER_DEFAULTClick();
    void OKBtnClick();

    // The edit's characters without blanks read as a decimal number; `fallback` when that
    // fails or there is no edit.
    static int ReadMaskedNumber(const QLineEdit* edit, int fallback);
    static int ReadMaskedNumber(const QString& text, int fallback);

protected:
    void showEvent(QShowEvent* event) override;

private:
    DisplaySettings* settings_ = nullptr;
};

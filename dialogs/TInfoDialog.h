#pragma once
// The about box: title and version, the liability disclaimer, a picture of the monitor and
// the maker's logos, which rotate once a second through "FIRMA_00.bmp", "FIRMA_01.bmp", ...
// of the bitmap folder as long as the files follow each other.
#include <QPixmap>
#include <QString>

#include <functional>

#include "Form.h"

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QShowEvent;
class QTimer;

class TInfoDialog : public vistel::ui::ModalForm {
    Q_OBJECT
public:
    static constexpr int kLogoIntervalMs = 1000;
    // The edition that ships without the disclaimer.
    static constexpr const char* kOemWithoutDisclaimer = "MELDRAN";

    explicit TInfoDialog(QWidget* owner = nullptr);

    QFrame* Panel1 = nullptr;
    QLabel* SafetyLogo = nullptr;
    QLabel* FirmenLogo = nullptr;
    QPlainTextEdit* INFO_Memo1 = nullptr;
    QPlainTextEdit* INFO_Memo2 = nullptr;
    QLabel* MonitorImage = nullptr;
    QPushButton* OKButton = nullptr;
    QTimer* LogoTimer = nullptr;

    // The program's folder; "BITMAPS/" in it holds "Info.BMP" and the logos.
    QString ProgramFolder;
    // The main window's OemId.
    QString OemId;
    // The main window's background picture, shown when "Info.BMP" is missing.
    std::function<QPixmap()> BackgroundPicture;

    int LogoCounter() const { return logoCounter_; }
    // The file the logo counter names: "<folder>FIRMA_%02d.bmp", found ignoring case.
    QString LogoFile(int counter) const;

    void FormCreate();
    void FormShow();
    void LogoTimerTimer();
    void FormClose();

protected:
    void showEvent(QShowEvent* event) override;
    bool CanClose(int result) override;

private:
    QString BitmapFolder() const;
    int logoCounter_ = 0;
};

// The dialog of the run, made by the first call.
TInfoDialog* InfoDialog();
// Shows the about box modally, centred on `mainForm`: 1 when closed with OK.
int ExecuteInfoDialog(QWidget* mainForm, const QString& programFolder, const QString& oemId,
                      std::function<QPixmap()> backgroundPicture);

// The online diagnosis: switching it on and off, and the 200 ms display of what the
// diagnosis reader has received.
#include "THauptFenster.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <string>
#include <vector>

#include "Form.h"
#include "MessageBox.h"
#include "MonitorStatus.h"
#include "OASiKonfiguration.h"

#include "MainWindowCommon.h"

using namespace mainwindow;
using vistel::ui::DialogType;

namespace {

constexpr double kLayout2Firmware = 2.0;
// Answer of the question which configuration the diagnosis builds on.
constexpr int kActiveNeutralVariant = 99;

}  // namespace

bool THauptFenster::DiagnosisOn() const { return DiagnoseAnzeige && DiagnoseAnzeige->isActive(); }

int IWorkbench::DiagnosisStateToBorderClass(int state)
{
    switch (state) {
        case 0:
        case 1:
        case 7:
            return 2;
        case 4:
        case 8:
            return 3;
        case 64:
        case 128:
            return 4;
        case 96:
            return 1;
        default:
            return 0;
    }
}

int IWorkbench::NormalizeDiagnosisState(int state, int currentClass)
{
    if ((state == 1 || state == 8 || state == 128) && currentClass != 1)
        return 96;
    if (state == 7 && currentClass != 3)
        return 4;
    return state;
}

void THauptFenster::SetDiagnosisMode(bool on)
{
    QAction* diagnose = DiagnoseItem();
    QToolButton* button = Button(QStringLiteral("DiagnoseButton"));
    QAction* docked = Item(QStringLiteral("WindowDockedViewItem"));
    const bool libraryFloats = DeviceLibrary && DeviceLibrary->isWindow();
    if (on) {
        fileByCrcOpened_ = false;
        DiagnoseAnzeige->start();
        Panel1->hide();
        if (libraryFloats)
            DeviceLibrary->hide();
        if (docked)
            docked->setEnabled(false);
        if (MonitorEntries.diagnosisLook)
            MonitorEntries.diagnosisLook(true);
        diagnose->setChecked(true);
        button->setChecked(true);
        // A diagnosis that cannot start must not look as if it ran (the model has said why).
        if (!Configuration || Configuration->StartDiagnosis() != asi::LinkOk) {
            SetDiagnosisMode(false);
            return;
        }
    } else {
        DiagnoseAnzeige->stop();
        // The dock site shows only with the library in it.
        if (DeviceLibrary && !libraryFloats)
            Panel1->show();
        if (libraryFloats)
            DeviceLibrary->show();
        if (docked)
            docked->setEnabled(DeviceLibrary != nullptr);
        if (MonitorEntries.diagnosisLook)
            MonitorEntries.diagnosisLook(false);
        if (Configuration)
            Configuration->StopDiagnosis();
        diagnose->setChecked(false);
        button->setChecked(false);
        DiagnosisRestart = true;
    }
    if (Configuration)
        Configuration->UpdateUndoCommands();
    comPortMenu_->menuAction()->setEnabled(!on);
    SetLoaded(ConfigLoaded);
    UpdateEditCommands();
    MonitorMenuClick(diagnose);
}

void THauptFenster::DiagnoseItemClick()
{
    LastMonitorItem = DiagnoseItem();
    if (DiagnosisOn()) {
        SetDiagnosisMode(false);
        UpdateTitle();
        return;
    }
    SetDiagnosisMode(true);
    if (DiagnosisOn())
        setWindowTitle(BaseCaption + QStringLiteral(" - [ ---> ") + Translator.Text(QStringLiteral("TEXT_008")) +
                       QStringLiteral(" <--- ]"));
}

void THauptFenster::DiagnoseAnzeigeTimer()
{
    for (const char* name : {"ReadItem", "WriteItem", "TeachItem", "ProtokollItem", "ValidItem", "StartItem", "PasswordItem"})
        Item(QLatin1String(name))->setEnabled(false);
    if (!Configuration)
        return;
    OASiKonfiguration& model = *Configuration;
    const asi::MonitorStatusValues status = model.Status().Load();
    // Taken after the status: an image reported complete has been handed over whole by then.
    model.TakeDiagnosisRecords();

    if (status.diagnosisResult == asi::LinkNoReply) {
        if (!linkLostDialog_) {
            linkLostDialog_ = std::make_unique<vistel::ui::MessageBox>(Translator.Text(QStringLiteral("ERROR_022")),
                                                                       DialogType::Error, vistel::ui::mbYes, this);
            linkLostDialog_->setObjectName(QStringLiteral("LinkLostDialog"));
            Translator.TranslateDialog(linkLostDialog_.get(), DialogType::Error, 0);
        }
        if (!linkLostDialog_->isVisible()) {
            DiagnosisRestart = true;
            model.ClearMonitorCrc();
            // Later ticks run while the box shows; they close it once the monitor is back
            // in configuration mode.
            if (status.diagnosisState != asi::StateConfiguration && linkLostDialog_->Execute() != vistel::ui::mrYes)
                return;
            if (DiagnosisOn())
                DiagnoseItemClick();
            MonitorMenuClick(DiagnoseItem());
        } else if (status.diagnosisState == asi::StateConfiguration) {
            SetDiagnosisMode(false);
            MonitorMenuClick(DiagnoseItem());
            linkLostDialog_->done(vistel::ui::mrCancel);
        }
        return;
    }
    if (status.diagnosisResult != asi::LinkOk) {
        SetDiagnosisMode(false);
        MonitorMenuClick(DiagnoseItem());
        model.ReportResult(status.diagnosisResult);
        return;
    }

    if (linkLostDialog_ && linkLostDialog_->isVisible())
        linkLostDialog_->done(vistel::ui::mrCancel);
    const std::uint16_t crc = model.GetMonitorCrc();
    if (crc != 0) {
        if (DiagnosisRestart) {
            DiagnosisTakeImage = 0;
            const bool layout1 = status.firmware < kLayout2Firmware;
            if (crc != model.GetImageCrc(layout1)) {
                SetDiagnosisMode(false);
                std::vector<std::string> files;
                for (const QString& file : RecentFiles)
                    files.push_back(Path(file));
                // A file whose CRC changes when it is loaded (its slave tables are rebuilt)
                // would be found again on every tick: it gets one chance per start.
                const std::string match =
                    fileByCrcOpened_ ? std::string() : OASiKonfiguration::FindFileByCrc(&files, crc, layout1);
                if (!match.empty()) {
                    fileByCrcOpened_ = true;
                    if (OpenConfigurationFile(FromPath(match), false)) {
                        SetDiagnosisMode(true);
                        fileByCrcOpened_ = true;  // still this start: the restart is ours
                    }
                    return;
                }
                const vistel::ui::MessageButtons buttons =
                    ConfigLoaded ? vistel::ui::mbYesNoCancel : (vistel::ui::mbNo | vistel::ui::mbCancel);
                const int answer = Translator.MessageDialog(Translator.Text(QStringLiteral("ERROR_013")),
                                                            DialogType::Confirmation, buttons, kActiveNeutralVariant);
                if (answer == vistel::ui::mrYes && model.GetDeviceCount() > 0) {
                    DiagnosisTakeImage = 1;
                    SetDiagnosisMode(true);
                    DiagnosisRestart = false;
                } else if (answer == vistel::ui::mrNo) {
                    DiagnosisTakeImage = 2;
                    if (OpenConfigurationFile(::ProgramFolder + QStringLiteral("DEFAULT.ASI"), false)) {
                        SetDiagnosisMode(true);
                        DiagnosisRestart = false;
                    }
                }
                return;
            }
            DiagnosisRestart = false;
        }
        if (status.imageComplete && DiagnosisTakeImage != 0) {
            DiagnosisTakeImage = 0;
            if (model.TakeDiagnosisImage() == asi::LinkOk) {
                TakeMonitorConfiguration();
                // The library offers nothing while the monitor's image is shown.
                if (DeviceLibrary && DeviceLibrary->isWindow())
                    DeviceLibrary->hide();
                // The windows were rebuilt for the image; the diagnosis starts over on them.
                // The image is the monitor's own: no second comparison.
                SetDiagnosisMode(false);
                SetDiagnosisMode(true);
                DiagnosisRestart = false;
            }
        }
        if (MonitorEntries.showDiagnosisAll)
            MonitorEntries.showDiagnosisAll();
    }
}

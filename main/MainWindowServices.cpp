// The hooks through which the dialogs and the configuration check reach the main window.
#include "MainWindowServices.h"

#include <QTimer>

#include "DialogHost.h"
#include "OASiKonfiguration.h"
#include "TAssignDevIndexDlg.h"
#include "TConflictDlg.h"
#include "TDatenDlg.h"
#include "THauptFenster.h"

// The view carries its own length and need not end in a zero byte, so the length goes along into
// the QString conversion.
std::string MainWindowCheckHost::Text(std::string_view key) const
{
    return window_.Translator.Text(QString::fromUtf8(key.data(), static_cast<int>(key.size()))).toStdString();
}

std::string MainWindowCheckHost::DeviceKindText(int symbol, const DeviceRecord& record) const
{
    return window_.GetDeviceKindText(symbol, &record).toStdString();
}

StDeviceData MainWindowCheckHost::GetDeviceData(int key, int type) const
{
    // The catalogue form comes right after the main window; before it there are no rows.
    return DatenDlg ? DatenDlg->GetDeviceData(key, type) : StDeviceData{};
}

bool MainWindowCheckHost::IsMutingEnabled() const { return window_.IsMutingEnabled(); }

// Lends the window's functions out as callbacks. They hold the window's pointer and read its
// members when called, so a later change of the muting or read-only state shows at once.
// DisconnectServices has to run before the window is gone.
void THauptFenster::ConnectServices()
{
    CheckHost = std::make_unique<MainWindowCheckHost>(*this);
    if (Configuration)
        Configuration->SetCheckHost(CheckHost.get());

    DialogHost& host = DialogServices();
    host.IsDiagnosisRunning = [this] { return DiagnoseAnzeige && DiagnoseAnzeige->isActive(); };
    host.IsReadOnly = [this] { return ReadOnlyMode != 0; };
    host.IsMutingEnabled = [this] { return MutingEnabled; };
    host.GetDeviceData = [](int key, int type) { return DatenDlg ? DatenDlg->GetDeviceData(key, type) : StDeviceData{}; };
    host.GetDeviceKindText = [this](int key, const DeviceRecord* record) { return GetDeviceKindText(key, record); };
    host.GetSystemEntry = [this](int signal) { return GetSystemEntry(signal); };
    host.SymbolImage = [this](int index) { return ImageListe.Image(index); };
    host.UpdateTitle = [this] { UpdateTitle(); };
    host.MainForm = [this]() -> QWidget* { return this; };
    host.ShowHelpTopic = [this](int topic) { ShowHelpTopic(topic); };
    ShowConflict = [this](const DeviceRecord& record, int conflicts) {
        // The form is translated on each conflict, before the notice shows, so a language change
        // since the last one is picked up.
        Translator.TranslateForm(ConflictDlg());
        ShowConflictNotice(Configuration.get(), record, conflicts);
    };
    HideConflict = [] { HideConflictNotice(); };
    host.ExecuteAssignDeviceIndex = [this](OASiKonfiguration* configuration, int diagIndex) {
        // WriteSettings looks at this flag: once set, it takes the offset from the dialog's radio
        // button instead of DiagIndexOffset.
        indexDialogUsed_ = true;
        // The block dialog that asked records the step when it ends with OK.
        return ExecuteAssignDevIndexDlg(configuration, diagIndex, false);
    };
}

void THauptFenster::DisconnectServices()
{
    // The configuration was given a bare pointer to the host, so it is cleared before reset()
    // destroys the object.
    if (Configuration)
        Configuration->SetCheckHost(nullptr);
    CheckHost.reset();
    // An empty DialogHost replaces the callbacks, and the captured window pointers go with them.
    DialogServices() = DialogHost{};
}

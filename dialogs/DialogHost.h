#pragma once
// What the dialogs need from the main window, reached through hooks that the main window
// sets when it is created, so the dialogs run in tests without it. An unset hook answers
// as the program does without that part: no diagnosis, writable, muting off, no catalogue
// row, no help, and a dialog without a hook answers as cancelled.
#include <QImage>
#include <QString>

#include <functional>

#include "DeviceCatalogue.h"
#include "Form.h"
#include "MessageBox.h"

class OASiKonfiguration;
class OTreeNodeData;
class QWidget;
struct DeviceRecord;

struct DialogHost {
    // The main window's online diagnosis display runs (its timer DiagnoseAnzeige is enabled).
    std::function<bool()> IsDiagnosisRunning;
    // The main window's ReadOnlyMode.
    std::function<bool()> IsReadOnly;
    std::function<bool()> IsMutingEnabled;
    // The catalogue row of a name key and type (TDatenDlg::GetDeviceData).
    std::function<StDeviceData(int nameKey, int type)> GetDeviceData;
    // THauptFenster::GetDeviceKindText.
    std::function<QString(int nameKey, const DeviceRecord* record)> GetDeviceKindText;
    // THauptFenster::GetSystemEntry: the library entry of system signal 0..31, or none.
    std::function<OTreeNodeData*(int signal)> GetSystemEntry;
    // Symbol i of the main window's ImageListe.
    std::function<QImage(int index)> SymbolImage;
    // THauptFenster::ShowHelpTopic.
    std::function<void(int topic)> ShowHelpTopic;
    std::function<void()> UpdateTitle;
    // The main form the block dialogs are centred on.
    std::function<QWidget*()> MainForm;
    // The monitor and bus information dialog, opened from a block dialog on its bus page:
    // TBMDLG::Execute (configuration, no new configuration, from a device dialog).
    std::function<int(OASiKonfiguration* configuration)> ExecuteBusInformation;
    // The diagnosis index assignment: TAssignDevIndexDlg::Execute (configuration, index).
    std::function<int(OASiKonfiguration* configuration, int diagIndex)> ExecuteAssignDeviceIndex;

    // Through the hooks, with their defaults.
    bool DiagnosisRunning() const { return IsDiagnosisRunning && IsDiagnosisRunning(); }
    bool ReadOnly() const { return IsReadOnly && IsReadOnly(); }
    bool MutingEnabled() const { return IsMutingEnabled && IsMutingEnabled(); }
    StDeviceData DeviceData(int nameKey, int type) const
    {
        return GetDeviceData ? GetDeviceData(nameKey, type) : StDeviceData{};
    }
    QString DeviceKindText(int nameKey, const DeviceRecord* record) const
    {
        return GetDeviceKindText ? GetDeviceKindText(nameKey, record) : QString();
    }
    OTreeNodeData* SystemEntry(int signal) const { return GetSystemEntry ? GetSystemEntry(signal) : nullptr; }
    QImage Symbol(int index) const { return SymbolImage ? SymbolImage(index) : QImage(); }
    void HelpTopic(int topic) const
    {
        if (ShowHelpTopic)
            ShowHelpTopic(topic);
    }
    void TitleChanged() const
    {
        if (UpdateTitle)
            UpdateTitle();
    }
    QWidget* Main() const { return MainForm ? MainForm() : nullptr; }
    int BusInformation(OASiKonfiguration* configuration) const
    {
        return ExecuteBusInformation ? ExecuteBusInformation(configuration) : vistel::ui::mrCancel;
    }
    int AssignDeviceIndex(OASiKonfiguration* configuration, int diagIndex) const
    {
        return ExecuteAssignDeviceIndex ? ExecuteAssignDeviceIndex(configuration, diagIndex) : vistel::ui::mrCancel;
    }
};

// The hooks of the run.
DialogHost& DialogServices();

// Texts and messages of the dialogs through the language service; without one, the key
// itself and an untranslated box.
QString DialogText(const char* key);
int DialogMessage(const QString& text, vistel::ui::DialogType type, vistel::ui::MessageButtons buttons);

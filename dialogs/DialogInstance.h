#pragma once
// The block dialogs live as one global instance each, made on first use and registered for
// the block types they edit.
#include <QObject>

#include "TDeviceDlg.h"

// Makes `instance` unless it exists and registers it for `kind` (kNone: not registered).
template <typename Dialog>
void CreateDialogInstance(Dialog*& instance, QWidget* owner, DeviceDialogKind kind)
{
    if (instance == nullptr) {
        instance = new Dialog(owner);
        // An owner that goes first takes its dialogs along; the global must not dangle.
        QObject::connect(instance, &QObject::destroyed, [global = &instance] { *global = nullptr; });
    }
    if (kind != DeviceDialogKind::kNone)
        RegisterDeviceDialog(kind, instance);
}

// The TDeviceDlg destructor takes the instance out of the dispatch table.
template <typename Dialog>
void DestroyDialogInstance(Dialog*& instance)
{
    delete instance;
    instance = nullptr;
}

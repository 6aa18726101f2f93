// Shows each slave block dialog and each constant and logic block dialog on a small
// configuration and saves a picture of it: slave_logic_screenshot FOLDER
#include <QApplication>
#include <QDir>

#include <cstdio>

#include "DialogHost.h"
#include "DialogShot.h"
#include "ImageBuilder.h"
#include "OASiKonfiguration.h"
#include "RecordingHost.h"
#include "TDeviceAktorDiagDlg.h"
#include "TDeviceDoorDlg.h"
#include "TDeviceFlipFlopDlg.h"
#include "TDeviceInputDlg.h"
#include "TDeviceNOPDlg.h"
#include "TODERDLG.h"
#include "TSaveDeviceDlg.h"
#include "TUnSaveDeviceDlg.h"

namespace {

// The return value says whether the picture was saved. The dialog's own result is printed but does
// not count as a failure.
bool Shoot(TDeviceDlg& dlg, OASiKonfiguration& model, int slot, const QString& file)
{
    const dialog_shot::Shot shot = dialog_shot::Take(dlg, model, slot, file);
    std::printf("%s: result %d, caption \"%s\", picture %s\n", qPrintable(file), shot.result,
                qPrintable(dlg.windowTitle()), shot.saved ? "saved" : "not saved");
    return shot.saved;
}

}  // namespace

// Returns 0 when all pictures were saved, 1 when at least one was not, and 2 when the folder
// argument is missing.
int main(int argc, char** argv)
{
    // Must exist before the first widget. It also removes the options Qt knows from argc and argv,
    // so the check below sees what is left.
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: slave_logic_screenshot FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // Declared before the model, which gets its address, so it is destroyed after the model.
    RecordingHost host;
    OASiKonfiguration model(&host);
    // Links hold the slot plus 32: the gate in slot 5 reads 32, 33 and 36, which are the slots 0,
    // 1 and 4.
    model.Image() = ImageBuilder()
                        .Device(0, kTypeDependentInput, 1).Name(0, 4, "Not-Halt Halle 1")
                        .RecordByte(0, 4, 10).RecordByte(0, 10, 0x58).RecordByte(0, 11, 0x02)
                        .Device(1, kTypeButton).Name(1, 13, "Taster Tor 2")
                        .RecordByte(1, 6, 3).RecordByte(1, 7, 0x01).RecordByte(1, 8, 32).RecordByte(1, 10, 100)
                        .Device(2, kTypeMonitorInput).Name(2, 15, "Eingang Schutzhaube").RecordByte(2, 13, 0x84)
                        .Device(3, kTypeZeroSequence).Name(3, 14, "Nullfolge").RecordByte(3, 4, 11)
                        .Device(4, kTypeNoOperation, kDeactivatedTrue).Name(4, 24, "Immer an")
                        .Device(5, kTypeOrGate, 1).Name(5, 17, "Oder Halle")
                        .RecordByte(5, 8, 32).RecordByte(5, 9, 33).RecordByte(5, 12, 36).RecordByte(5, 13, 5)
                        .Device(6, kTypeFlipFlop).Name(6, 19, "Merker").RecordByte(6, 8, 33).RecordByte(6, 9, 36)
                        .Deactivated(7, kTypeDependentInput, 1).Name(7, 4, "Tuer Lager").RecordByte(7, 4, 12)
                        .Device(8, kTypeOutputStop0, 0, ossd::kTwo).Name(8, 34, "Ausgang").RecordByte(8, 4, 3)
                        .RecordByte(8, 8, 7)
                        .Device(9, kTypeActuatorDiagnostics, 0, ossd::kTwo).Name(9, 39, "Ventil").RecordByte(9, 6, 2)
                        .Bytes(image::kDeviceTable + 16 * 9 + 8, std::string_view("\x44\x44\x00\x00\x44\x44\x00\x00", 8))
                        .Slave(1, kSlaveStandardPresent).Slave(2, kSlaveStandardPresent).Slave(3, kSlaveStandard)
                        .Slave(7, kSlaveOutputActuator).Slave(10, kSlaveSafe).Slave(11, kSlaveSafePresent)
                        .Slave(12, kSlaveSafePresent)
                        .Build();
    model.RebuildSlaveTable();
    // Written after the rebuild, so the entry of slave 12 has this value whatever the rebuild made
    // of it.
    model.Image()[image::kSlaveTable1 + 12] = kSlaveSafePresent;

    DialogHost& services = DialogServices();
    services.GetDeviceKindText = [](int key, const DeviceRecord*) { return QStringLiteral("Baustein %1").arg(key); };
    services.GetDeviceData = [](int key, int type) {
        StDeviceData d;
        d.IconIndex = key;
        d.Type = type;
        // The button alone gets a changeable time. In counts of 5 ms the limits are 0.1 s and 300
        // s, and the default is 0.5 s.
        if (type == kTypeButton) {
            d.Time = 2;
            d.Min = 20;
            d.Max = 60000;
            d.Value = 100;
        }
        return d;
    };
    services.SymbolImage = [](int key) { return dialog_shot::Symbol(QString::number(key), Qt::darkBlue); };

    bool all = true;
    TSaveDeviceDlg safe;
    // Shoot stands to the left of &&, so it runs even after an earlier failure. With all on the
    // left, the first failure would skip the remaining pictures.
    all = Shoot(safe, model, 3, folder.filePath(QStringLiteral("SaveDeviceDlg.png"))) && all;
    TDeviceDoorDlg door;
    // Uses slot 3 again, the zero sequence block already shown in the dialog before.
    all = Shoot(door, model, 3, folder.filePath(QStringLiteral("DeviceDoorDlg.png"))) && all;
    TUnSaveDeviceDlg standard;
    all = Shoot(standard, model, 1, folder.filePath(QStringLiteral("UnSaveDeviceDlg.png"))) && all;
    TDeviceInputDlg input;
    all = Shoot(input, model, 2, folder.filePath(QStringLiteral("DeviceInputDlg.png"))) && all;
    TDeviceAktorDiagDlg diagnosis;
    all = Shoot(diagnosis, model, 9, folder.filePath(QStringLiteral("DeviceAktorDiagDlg.png"))) && all;
    TDeviceNOPDlg constant;
    all = Shoot(constant, model, 4, folder.filePath(QStringLiteral("DeviceNOPDlg.png"))) && all;
    // The same dialog object is shown a second time, now on the deactivated input in slot 7, and
    // needs its own file name to keep the first picture.
    all = Shoot(constant, model, 7, folder.filePath(QStringLiteral("DeviceNOPDlg-deactivated.png"))) && all;
    TODERDLG gate;
    all = Shoot(gate, model, 5, folder.filePath(QStringLiteral("ODERDLG.png"))) && all;
    TDeviceFlipFlopDlg flipFlop;
    all = Shoot(flipFlop, model, 6, folder.filePath(QStringLiteral("DeviceFlipFlopDlg.png"))) && all;
    return all ? 0 : 1;
}

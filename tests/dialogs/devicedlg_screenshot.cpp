// Shows a block dialog built on the base, with a time field and an address group, on a
// small configuration, and saves a picture of it.
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

#include <cstdio>

#include "AddressGroup.h"
#include "DialogHost.h"
#include "DialogShot.h"
#include "ImageBuilder.h"
#include "OASiKonfiguration.h"
#include "RecordingHost.h"
#include "TDeviceDlg.h"
#include "TimeField.h"

namespace {

// A block dialog with two parameter widgets. The base builds the frame and runs the edit; this
// class adds the address group and the time field and fills them on each load.
class PulseDlg : public TDeviceDlg {
public:
    PulseDlg()
    {
        setObjectName(QStringLiteral("UnSaveDeviceDlg"));
        group = new AddressGroup(AddressGroupNames{}, true, true, GroupBox1);
        ParameterLayout()->addWidget(group);
        TimeFieldSpec spec;
        spec.offersInfinity = true;
        TimeFieldNames names{QStringLiteral("L_ZEIT"), QStringLiteral("ME_ZEIT"), QStringLiteral("L_ZEIT_UNIT"),
                             QStringLiteral("CB_ZEIT_UNENDLICH")};
        time = new TimeField(spec, names, GroupBox1);
        time->Label()->setText(QStringLiteral("Pulslänge:"));
        ParameterLayout()->addWidget(time);
    }
    // The base goes first because the limits are taken from DeviceData after it. The group gets
    // its configuration before the address from bytes 6 and 7 is loaded.
    void LoadFromRecord() override
    {
        TDeviceDlg::LoadFromRecord();
        group->SetConfiguration(Configuration);
        group->Load(AsiAddressWord{(*Record())[6], (*Record())[7]});
        // Combined with or, so an address that the base already found missing stays reported.
        MissingData = MissingData || group->MissingData;
        time->SetLimits(DeviceData.Min, DeviceData.Max);
        time->ShowStored(Record()->Time());
    }
    // Neither is deleted here: as child widgets inside the dialog they are destroyed along with
    // it.
    AddressGroup* group;
    TimeField* time;
};

}  // namespace

// Returns 0 when the picture was saved, 1 when it was not and 2 when the file name is missing.
int main(int argc, char** argv)
{
    // Must exist before any widget. It also takes Qt's own options out of argc, so the checks
    // below count only what is left.
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: devicedlg_screenshot FILE.PNG [readonly]\n");
        return 2;
    }
    // Any second argument switches this on, whatever its text.
    const bool readOnly = argc > 2;
    RecordingHost host;
    OASiKonfiguration model(&host);
    model.Image() = ImageBuilder()
                        .Device(0, kTypeForcedInput).Name(0, 10, "Not-Halt")
                        .Device(1, kTypeButton).Name(1, 26, "Taster Tor 2")
                        .RecordByte(1, 6, 7).RecordByte(1, 7, 0x06).RecordByte(1, 10, 0x2C).RecordByte(1, 11, 0x01)
                        .Build();
    DialogHost& services = DialogServices();
    services.IsReadOnly = [readOnly] { return readOnly; };
    services.GetDeviceKindText = [](int, const DeviceRecord*) { return QStringLiteral("Taster"); };
    // Min and Max reach the time field as its limits, 20 to 6000.
    services.GetDeviceData = [](int, int) {
        StDeviceData d;
        d.IconIndex = 26;
        d.Min = 20;
        d.Max = 6000;
        return d;
    };
    services.SymbolImage = [](int) { return dialog_shot::Symbol(QStringLiteral("T"), Qt::darkBlue); };

    PulseDlg dlg;
    const dialog_shot::Shot shot = dialog_shot::Take(dlg, model, 1, QString::fromLocal8Bit(argv[1]));
    std::printf("result %d, caption \"%s\", picture %s\n", shot.result, qPrintable(dlg.windowTitle()),
                shot.saved ? "saved" : "not saved");
    return shot.saved ? 0 : 1;
}

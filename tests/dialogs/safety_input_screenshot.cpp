// Shows the two-channel safety input dialog for each kind of the safety door symbol, and
// the smaller form of the family, translated from the built language database, and saves
// a picture of each: safety_input_screenshot FOLDER
#include <QApplication>
#include <QComboBox>

#include <cstdio>
#include <memory>

#include "CatalogueRows.h"
#include "Database.h"
#include "DialogHost.h"
#include "DialogShot.h"
#include "ImageBuilder.h"
#include "Language.h"
#include "OASiKonfiguration.h"
#include "RecordingHost.h"
#include "TDeviceSlowDlg.h"

// Builds a model, a translator and the shipped catalogue, connects them to the dialog services and
// then photographs the dialogs one after the other. Each picture of the main dialog gets its own
// image with one block in slot 0, and the node handed to the dialog points into that image. The
// services and the translation have to be in place before the first picture. The exit code is 2
// without a folder, 1 without the database or when a picture is missing, and 0 when all are saved.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: safety_input_screenshot FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    auto database = vistel::db::Database::OpenReadOnly(VISTEL_TEST_DATABASE);
    if (!database) {
        std::fprintf(stderr, "no language database\n");
        return 1;
    }
    RecordingHost host;
    OASiKonfiguration model(&host);
    Translate translator(*database);
    translator.LoadTables(&model, nullptr);
    const DeviceCatalogue catalogue = ShippedCatalogue(VISTEL_CATALOGUE_TSV);

    DialogHost& services = DialogServices();
    services.GetDeviceData = [&](int key, int type) { return catalogue.GetDeviceData(key, type); };
    // Without a record, or for a type without a name key, the text stays empty instead of a null
    // key being looked up.
    services.GetDeviceKindText = [](int, const DeviceRecord* r) {
        const char* key = r != nullptr ? KindNameKey(r->Type()) : nullptr;
        return key != nullptr ? DialogText(key) : QString();
    };
    services.SymbolImage = [](int key) { return dialog_shot::Symbol(QString::number(key), Qt::darkRed); };

    CreateSafetyInputDialogs();
    // Refers to the object made by the call above, so it may only be used until
    // DestroySafetyInputDialogs.
    TDeviceSlowDlg& dlg = *DeviceSlowDlg;
    dlg.TypesOfGroup = [&](int key, int group) {
        std::vector<std::string> types;
        catalogue.GetTypesOfGroup(key, group, types);
        QStringList list;
        for (const std::string& t : types)
            list << QString::fromStdString(t);
        return list;
    };
    translator.TranslateForm(&dlg);
    translator.TranslateForm(SaveTestAckDlg);

    struct Shot {
        const char* file;
        int type;
        int byte1;
        int byte6;
        int byte14;
    };
    // Mode 13 is 1 + 4 + 8, acknowledgement with always, at slave 3; mode 3 is 1 + 2, the test
    // alone; mode 2 is the In-1 dependency of kind 25. The 2 in byte 14 selects the setting that
    // does not break on an interruption.
    const Shot shots[] = {
        {"kind21_ack.png", 21, 13, 3, 0}, {"kind20.png", 20, 3, 0, 0},  {"kind22.png", 22, 0, 0, 0},
        {"kind24.png", 24, 0, 0, 0},      {"kind25.png", 25, 2, 0, 0},  {"kind30_nobreak.png", 30, 0, 0, 2},
    };
    int saved = 0;
    // Adds 1 for a saved picture and 0 otherwise; a failure is printed and the run goes on with
    // the next one.
    auto take = [&](TDeviceDlg& d, const QString& path, OTreeNodeData& node) {
        const bool ok = dialog_shot::Take(d, model, node, path).saved;
        saved += ok;
        std::printf("%s: %s\n", qPrintable(path), ok ? "saved" : "not saved");
    };
    for (const Shot& s : shots) {
        model.Image() = ImageBuilder()
                            .Slave(1, kSlaveSafePresent).Slave(2, kSlaveSafePresent)
                            .Slave(3, kSlaveStandardPresent).Slave(4, kSlaveA)
                            .Device(0, static_cast<std::uint8_t>(s.type), static_cast<std::uint8_t>(s.byte1))
                            .RecordByte(0, 4, 1).RecordByte(0, 6, static_cast<std::uint8_t>(s.byte6))
                            .RecordByte(0, 7, 0x01).RecordByte(0, 10, 0x58).RecordByte(0, 11, 0x02)
                            .RecordByte(0, 13, 10).RecordByte(0, 14, static_cast<std::uint8_t>(s.byte14))
                            .RecordByte(0, 15, 5).Name(0, 5, "Schutztuer Halle 2")
                            .Build();
        // The image was just replaced from outside the model, so the slave table is rebuilt to
        // match it before the dialog opens.
        model.RebuildSlaveTable();
        OTreeNodeData node(model.GetDevice(0), model.GetDeviceName(0), false);
        take(dlg, folder + QLatin1Char('/') + QLatin1String(s.file), node);
    }
    // The smaller form of the family, which the printout reads its captions from.
    OTreeNodeData node(model.GetDevice(0), model.GetDeviceName(0), false);
    (*model.GetDevice(0))[0] = kTypeDependentInput;
    (*model.GetDevice(0))[1] = 5;
    (*model.GetDevice(0))[6] = 3;
    // Slot 0 still holds the block of the last shot; only kind, mode and acknowledging slave were
    // rewritten, here to 21, 5 = 1 + 4 and 3.
    take(*SaveTestAckDlg, folder + QStringLiteral("/savetestack.png"), node);
    DestroySafetyInputDialogs();
    // Six shots from the table plus the smaller form; a new entry in the table needs this number
    // raised as well.
    return saved == 7 ? 0 : 1;
}

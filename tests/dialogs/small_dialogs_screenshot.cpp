// Shows each small dialog and saves its picture: small_dialogs_screenshot FOLDER
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include "Database.h"
#include "DialogHost.h"
#include "Language.h"
#include "ImageBuilder.h"
#include "OASiKonfiguration.h"
#include "TAdressInfoDlg.h"
#include "ImageList.h"
#include "TAssignDevIndexDlg.h"
#include "TBmpDlg.h"
#include "TCheckConfigDlg.h"
#include "TCodeEditDlg.h"
#include "TConflictDlg.h"
#include "TFreigabeDlg.h"
#include "TInfoDialog.h"
#include "TSTARTDLG.h"

namespace {

// Borrowed from the service that main owns. It stays null when the test database does not open,
// and Save then takes the pictures with the dialogs' own texts.
Translate* translator = nullptr;

// Translates first and then runs the pending events, so that the layout and repainting caused by
// the new texts are done before the widget is grabbed.
void Save(QWidget* w, const QString& folder, const char* name)
{
    if (translator) translator->TranslateForm(w);
    QApplication::processEvents();
    w->grab().save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

// Draws a numbered box whose hue follows from the number, so that a picture in the wrong place can
// be recognised: 1 gives hue 47, 20 gives 940 % 360 = 220.
QImage Symbol(int n)
{
    QImage image(48, 24, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setBrush(QColor::fromHsv((n * 47) % 360, 160, 220));
    p.drawRect(2, 2, 44, 20);
    p.drawText(image.rect(), Qt::AlignCenter, QString::number(n));
    return image;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    QDir().mkpath(folder);

    OASiKonfiguration model;
    auto database = vistel::db::Database::OpenReadOnly(VISTEL_TEST_DATABASE);
    std::unique_ptr<Translate> service;
    if (database) {
        service = std::make_unique<Translate>(*database);
        service->LoadTables(&model, nullptr);
        translator = service.get();
    }
    ImageBuilder b;
    const int addresses[] = {3, 7, 9, 11, 14};
    // Fills slots 0 to 4 and leaves 5 empty; the device with two slaves below takes slot 6, which
    // the conflict pictures use.
    for (int slot = 0; slot < 5; ++slot)
        b.Device(slot, kTypeForcedInput)
            .RecordByte(slot, 4, static_cast<std::uint8_t>(addresses[slot]))
            .Name(slot, 1000, "Not-Halt " + std::to_string(slot + 1));
    b.Device(6, kTypeEdmTwoSlaves).RecordByte(6, 4, 9).RecordByte(6, 6, 0x80 | 12).RecordByte(6, 7, 0x0E)
        .RecordByte(6, 14, 0xC0 | 5).RecordByte(6, 15, 1).Name(6, 2000, "Sch\xFCtz");
    model.Image() = b.Build();

    {
        TFreigabeDlg dlg;
        dlg.ProtocolLines = {QStringLiteral("KONFIGURATION AS-i SICHERHEITSMONITOR"), QStringLiteral("------"),
                             QStringLiteral("0032 NOT-HALT 1      ADRESSE 3"), QStringLiteral("0033 NOT-HALT 2      ADRESSE 7"),
                             QStringLiteral("CRC 0x5A3C")};
        dlg.move(60, 60);
        dlg.show();
        // Filled in after show, because showing the dialog empties both fields.
        dlg.E_NAME->setText(QStringLiteral("Meier"));
        dlg.E_PASSWORT->setText(QStringLiteral("geheim"));
        Save(&dlg, folder, "release");
        Save(dlg.ProtocolView(), folder, "release_protocol");
    }
    {
        TInfoDialog dlg;
        dlg.BackgroundPicture = [] {
            QPixmap p(160, 200);
            p.fill(QColor(200, 210, 230));
            return p;
        };
        dlg.show();
        Save(&dlg, folder, "about");
    }
    {
        TCodeEditDlg dlg;
        dlg.SetAddress(7);
        dlg.SetCode(0x12345678);
        dlg.show();
        Save(&dlg, folder, "code_entry");
    }
    {
        TConflictDlg dlg;
        // An empty wait lets ShowConflict return without a pause; the notice is still visible then
        // and can be grabbed.
        dlg.Wait = [](int) {};
        // The flags add up: 7 = 1 + 2 + 4 shows the safe address and both standard addresses, 2
        // the first standard address alone.
        dlg.ShowConflict(&model, model.GetDevice(6), 7);
        Save(&dlg, folder, "conflict_all");
        dlg.ShowConflict(&model, model.GetDevice(6), 2);
        Save(&dlg, folder, "conflict_standard");
    }
    {
        TCheckConfigDlg dlg;
        dlg.ShowFindings(QStringList{QStringLiteral("E000:\tWeniger als fünf AS-i-Adressen sind belegt."),
                                     QStringLiteral("E009:\t[32]\tNot-Halt 1\tKein Ausgang")});
        Save(&dlg, folder, "check_messages");
    }
    {
        TSTARTDLG dlg;
        dlg.DisableOptionsForStatus(0);
        dlg.show();
        Save(&dlg, folder, "start_assistant");
    }
    {
        TAdressInfoDlg dlg;
        dlg.Bind(&model);
        dlg.show();
        // Called by hand so that the lists are filled without waiting for the timer. It has to
        // come after show, since the handler does nothing while the dialog is hidden.
        dlg.Timer1Timer();
        Save(&dlg, folder, "address_info");
    }
    {
        // The dialog gets pointers to these lists, so they are declared before it and destroyed
        // after it. The number offsets 20 and 40 keep the three lists apart in the picture.
        ImageList konfig(48, 24), disabled, symbols;
        for (int i = 0; i < 6; ++i) {
            konfig.Add(Symbol(i));
            disabled.Add(Symbol(i + 20).scaled(24, 24));
            symbols.Add(Symbol(i + 40).scaled(24, 24));
        }
        TBmpDlg dlg;
        dlg.SetImageLists(&konfig, &disabled, &symbols);
        dlg.show();
        Save(&dlg, folder, "bmp_lists");
    }
    {
        // The device kinds come through the global services. The lambda captures nothing, so it
        // may stay there after this block ends.
        DialogServices().GetDeviceKindText = [](int, const DeviceRecord* r) {
            return r->Type() == kTypeForcedInput ? QStringLiteral("zweikanalig zwangsgeführt")
                                                 : QStringLiteral("Schützkontrolle");
        };
        TAssignDevIndexDlg dlg;
        dlg.DeviceSymbol = [](const DeviceRecord* r, const DeviceNameRecord*) { return Symbol(r->Type()); };
        dlg.Prepare(&model, -1);
        dlg.SortBtn->click();
        dlg.show();
        QApplication::processEvents();
        Save(&dlg, folder, "assign_index");
    }
    return 0;
}

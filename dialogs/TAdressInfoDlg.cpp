/*
 * Shows the usage codes of both slave tables as text keys in two lists. A timer started in the
 * constructor drives the refresh: each tick reads the bound configuration's image, turns the codes
 * into lines and writes them to the lists. The dialog reads the image and does not change it.
 */
#include "TAdressInfoDlg.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QTimer>

#include "ConfigurationImage.h"
#include "OASiKonfiguration.h"
#include "TextKey.h"

const char* AddressUsageKey(std::uint8_t code)
{
    switch (code) {
        case 0: return "ADDR_CONF_EMPTY";
        case 1: return "ADDR_CONF_USED_NTC";
        case 2: return "ADDR_CONF_USED_SCIN";
        case 3: return "ADDR_CONF_OUTPUT_SCOUT";
        case 4: return "ADDR_CONF_USED_SCINOUT";
        case 5: return "ADDR_CONF_NOTUSED_NTC";
        case 6: return "ADDR_CONF_NOTUSED_SCIN";
        case 7: return "ADDR_CONF_NOTUSED_SCOUT";
        case 8: return "ADDR_CONF_NOTUSED_SCINOUT";
        case 9: return "ADDR_CONF_USED_NTC_A";
        case 10: return "ADDR_CONF_USED_NTC_B";
        case 11: return "ADDR_CONF_USED_NTC_AB";
        case 12: return "ADDR_CONF_OUTPUT_SCIN";
        case 255: return "ADDR_CONF_MONITOR";
        // Codes 13 to 254 end here.
        default: return "not defined";
    }
}

TAdressInfoDlg::TAdressInfoDlg(QWidget* owner) : QDialog(owner)
{
    setObjectName(QString::fromLatin1(TextKey("AdressInfoDlg")));
    setWindowTitle(QStringLiteral("Adressbelegungsarray"));
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox2 = new QListWidget(this);
    ListBox2->setObjectName(QStringLiteral("ListBox2"));
    auto* row = new QHBoxLayout(this);
    row->addWidget(ListBox1);
    row->addWidget(ListBox2);
    Timer1 = new QTimer(this);
    Timer1->setInterval(kRefreshMs);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Timer1->start();
    resize(520, 560);
}

void TAdressInfoDlg::Timer1Timer()
{
    // The timer keeps running while the dialog is hidden or unbound; such a tick does nothing.
    if (!isVisible() || !configuration_) return;
    const ConfigurationImage& image = configuration_->Image();
    for (auto [list, offset] : {std::pair{ListBox1, image::kSlaveTable1}, std::pair{ListBox2, image::kSlaveTable2}}) {
        QStringList lines;
        for (std::size_t a = 0; a < image::kSlaveTableSize; ++a)
            lines << QStringLiteral("%1: %2").arg(a, 2).arg(QString::fromLatin1(AddressUsageKey(image[offset + a])));
        // The list is rebuilt only when its line count differs, as on the first tick. Later ticks
        // replace the texts in place, so selection and scroll position survive the refresh.
        if (list->count() != lines.size()) {
            list->clear();
            list->addItems(lines);
        } else {
            for (int i = 0; i < lines.size(); ++i) list->item(i)->setText(lines[i]);
        }
    }
}

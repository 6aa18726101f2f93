#include "TODERDLG.h"

#include <QGroupBox>
#include <QListWidget>
#include <QVBoxLayout>

#include "BlockText.h"
#include "DialogHost.h"
#include "OASiKonfiguration.h"

TODERDLG* ODERDLG = nullptr;

namespace {

// Record bytes of input positions 0 to 5.
constexpr int kInputBytes[6] = {8, 9, 12, 13, 14, 15};

}  // namespace

TODERDLG::TODERDLG(QWidget* owner) : TDeviceDlg(owner)
{
    setObjectName(QStringLiteral("ODERDLG"));
    setWindowTitle(QStringLiteral("Verknüpfungsbaustein"));

    LB_DEVICE = new QListWidget(GroupBox1);
    LB_DEVICE->setObjectName(QStringLiteral("LB_DEVICE"));
    LB_DEVICE->setFixedHeight(6 * LB_DEVICE->fontMetrics().height() + 2 * LB_DEVICE->frameWidth() + 10);
    LB_DEVICE->setMinimumWidth(260);
    ParameterLayout()->addWidget(LB_DEVICE);
}

const char* TODERDLG::InputLabelKey(int) const { return "TEXT_043"; }

void TODERDLG::LoadFromRecord()
{
    TDeviceDlg::LoadFromRecord();
    LB_DEVICE->clear();
    const DeviceRecord& record = *Record();
    const auto label = [this](int position) { return DialogText(InputLabelKey(position)) + QStringLiteral(":  "); };
    if (IsNewDevice) {
        for (int position = 0; position < (ListsEmptyPositions() ? ListedPositions() : 1); ++position)
            LB_DEVICE->addItem(label(position));
        return;
    }
    for (int position = 0; position < ListedPositions(); ++position) {
        const QString linked = LinkedBlockText(Configuration, record[static_cast<std::size_t>(kInputBytes[position])]);
        if (!linked.isEmpty())
            LB_DEVICE->addItem(label(position) + linked);
        else if (ListsEmptyPositions())
            LB_DEVICE->addItem(label(position));
    }
}

void TODERDLG::StoreToRecord()
{
    DeviceRecord* record = Record();
    if (record == nullptr)
        return;
    // The base writes the name and clears the address bytes, which a gate does not own.
    const std::uint8_t kept[3] = {(*record)[4], (*record)[6], (*record)[7]};
    TDeviceDlg::StoreToRecord();
    (*record)[4] = kept[0];
    (*record)[6] = kept[1];
    (*record)[7] = kept[2];
}

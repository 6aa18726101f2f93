#include "BlockText.h"

#include "ConfigurationImage.h"
#include "Cp1252.h"
#include "DialogHost.h"
#include "OASiKonfiguration.h"
#include "OTreeNodeData.h"

namespace {

QString NameOf(const DeviceNameRecord* name)
{
    return name != nullptr
               ? vistel::ui::FromCp1252(reinterpret_cast<const char*>(name->bytes + 2), DeviceNameRecord::kNameField)
               : QString();
}

bool Names(const OASiKonfiguration* configuration, int value, QString& name)
{
    if (value >= 1 && value < kSystemSignalCount) {
        const OTreeNodeData* entry = DialogServices().SystemEntry(value);
        if (entry != nullptr && entry->NameRecord != nullptr)
            name = NameOf(entry->NameRecord);
        else
            name = QString::fromLatin1(SystemSignalName(value).data(),
                                       static_cast<int>(SystemSignalName(value).size())).trimmed();
        return true;
    }
    if (configuration == nullptr || value < image::kFirstDeviceIndex ||
        value >= image::kFirstDeviceIndex + image::kSlots)
        return false;
    const int slot = value - image::kFirstDeviceIndex;
    if (configuration->GetDevice(slot) == nullptr)
        return false;
    name = NameOf(configuration->GetDeviceName(slot));
    return true;
}

}  // namespace

QString LinkedBlockText(const OASiKonfiguration* configuration, int value)
{
    QString name;
    if (!Names(configuration, value, name))
        return {};
    return QLatin1Char('[') + QString::number(value) + QStringLiteral("] - ") + name;
}

QString LinkedBlockName(const OASiKonfiguration* configuration, int value)
{
    QString name;
    Names(configuration, value, name);
    return name;
}

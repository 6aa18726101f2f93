#pragma once
// What the block dialog tests share: the shipped catalogue, a model with its check host,
// blocks as the catalogue hands them out, and a dialog's real modal loop driven by the
// test's "user".
#include <QComboBox>
#include <QObject>
#include <QPushButton>
#include <QString>
#include <QTimer>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CatalogueRows.h"
#include "DialogHost.h"
#include "DialogUser.h"
#include "MessageBox.h"
#include "OASiKonfiguration.h"
#include "RecordingHost.h"
#include "TDatenDlg.h"
#include "TDeviceDlg.h"

namespace blockdlg_test {

using Bytes = std::array<int, 16>;
inline Bytes BytesOf(const DeviceRecord& record)
{
    Bytes b{};
    for (std::size_t i = 0; i < b.size(); ++i)
        b[i] = record[i];
    return b;
}

using dialog_user::Pick;

class BlockDialogTest : public ::testing::Test {
public:  // the case tables reach the dialogs through the fixture
    BlockDialogTest() : catalogue(ShippedCatalogue(VISTEL_CATALOGUE_TSV)), checkHost(catalogue)
    {
        tree.setObjectName(QStringLiteral("TV_OSSD1"));
        library.setObjectName(QStringLiteral("TV_AUSWAHL"));
        model.SetCheckHost(&checkHost);
        DialogServices() = DialogHost{};
        DialogServices().GetDeviceData = [this](int key, int type) { return catalogue.GetDeviceData(key, type); };
        DialogServices().GetDeviceKindText = [](int, const DeviceRecord*) { return QStringLiteral("K"); };
        vistel::ui::SetMessageHook([this](const vistel::ui::MessageRecord& m) {
            messages.push_back(m.text);
            return messageAnswer;
        });
    }
    ~BlockDialogTest() override
    {
        vistel::ui::SetMessageHook({});
        DialogServices() = DialogHost{};
    }

    // Edits the block through the dialog's modal loop: `user` acts while it is shown and
    // ends it; a dialog left open is cancelled. A new block comes from the catalogue tree.
    int Run(TDeviceDlg& dlg, OTreeNodeData& node, bool isNew, const std::function<void()>& user, bool show = true,
            std::uint8_t mode = 0, OTreeNodeData* pred = nullptr, OTreeNodeData* next = nullptr, int index = -1)
    {
        return dialog_user::WhileShown(dlg, user, [&] {
            return dlg.Execute(isNew ? &library : &tree, &model, &node, show, index, mode, pred, next);
        });
    }
    int Ok(TDeviceDlg& dlg, OTreeNodeData& node, bool isNew, const std::function<void()>& user = {})
    {
        return Run(dlg, node, isNew, [&] {
            if (user)
                user();
            dlg.OKBtn->click();
        });
    }

    // A block as the catalogue entry hands it out, dropped onto an output circuit's tree.
    std::unique_ptr<CatalogueEntryData> Template(int type, int subType, int icon, std::uint16_t mask = ossd::kOne)
    {
        auto entry = std::make_unique<CatalogueEntryData>(type, subType, icon);
        entry->TemplateRecord.SetMask(mask);
        return entry;
    }
    OTreeNodeData Existing(int slot) { return OTreeNodeData(model.GetDevice(slot), model.GetDeviceName(slot), false); }

    // Connects the inputs of a block, as drops onto it do (input position hints 0, 1, ...).
    void Connect(DeviceRecord* record, const std::vector<int>& inputs)
    {
        for (std::size_t i = 0; i < inputs.size(); ++i)
            ASSERT_TRUE(model.AddInput(record, inputs[i], static_cast<int>(i)));
    }

    // The configuration check's findings about the block in `slot`.
    std::vector<std::string> FindingsAbout(int slot)
    {
        std::vector<std::string> lines, about;
        model.CheckConfiguration(&lines);
        const std::string mark = ": [" + std::to_string(slot + image::kFirstDeviceIndex) + "]";
        for (const std::string& line : lines)
            if (line.find(mark) != std::string::npos)
                about.push_back(line);
        return about;
    }

    DeviceCatalogue catalogue;
    CatalogueCheckHost checkHost;
    RecordingHost host;
    OASiKonfiguration model{&host};
    QObject tree;
    QObject library;
    std::vector<QString> messages;
    int messageAnswer = vistel::ui::mrNo;
};

}  // namespace blockdlg_test

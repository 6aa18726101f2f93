#pragma once
// What the tests of block dialogs with a scripted window share: the dialog whose window is
// replaced by a script of what the user does, and a model with the shipped catalogue into
// which blocks are dropped from the catalogue tree or edited from a circuit's tree.
#include <QLocale>
#include <QObject>
#include <QString>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "CatalogueRows.h"
#include "DialogHost.h"
#include "MessageBox.h"
#include "OASiKonfiguration.h"
#include "RecordingHost.h"
#include "TDeviceDlg.h"

namespace scripted_test {

// `Self` is the final class, the one the script is handed.
template <typename Dialog, typename Self>
class ScriptedDialog : public Dialog {
public:
    std::function<int(Self&)> script;
    int shows = 0;  // times the window would have opened

    // OK as the user presses it: 1 when the dialog closes, 0 while it stays open.
    int PressOk()
    {
        this->SetModalResult(vistel::ui::mrNone);
        this->OKBtnClick();
        return this->ModalResult() == vistel::ui::mrOk ? vistel::ui::mrOk : vistel::ui::mrNone;
    }

protected:
    int ShowDialog() override
    {
        ++shows;
        return script ? script(static_cast<Self&>(*this)) : PressOk();
    }
};

inline std::vector<int> BytesOf(const DeviceRecord* r) { return std::vector<int>(r->bytes, r->bytes + 16); }

class CatalogueDialogTest : public ::testing::Test {
protected:
    // The trees' names, the rows the dialogs read (the catalogue's unless `rows` is given)
    // and every message answered OK.
    void Serve(std::function<StDeviceData(int key, int type)> rows = {})
    {
        tree.setObjectName(QStringLiteral("TV_OSSD1"));
        source.setObjectName(QStringLiteral("TV_AUSWAHL"));
        DialogServices() = DialogHost{};
        DialogServices().GetDeviceData =
            rows ? std::move(rows) : [this](int key, int type) { return catalogue.GetDeviceData(key, type); };
        vistel::ui::SetMessageHook([this](const vistel::ui::MessageRecord& m) {
            messages.push_back(m.text.toStdString());
            return int(vistel::ui::mrOk);
        });
        messages.clear();
    }
    // Times are typed with a decimal comma, as a German user does.
    void UseGermanLocale()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        std::setlocale(LC_ALL, "de_DE.UTF-8");
        german_ = true;
    }
    void TearDown() override
    {
        vistel::ui::SetMessageHook({});
        DialogServices() = DialogHost{};
        if (german_) {
            QLocale::setDefault(QLocale::c());
            std::setlocale(LC_ALL, "C");
        }
    }

    // A new block of the catalogue row (key, type), dropped from the catalogue tree.
    int Drop(TDeviceDlg& dlg, int key, int type, std::uint16_t mask = ossd::kOne, bool show = true)
    {
        const StDeviceData row = catalogue.GetDeviceData(key, type);
        templateRecord = DeviceRecord{};
        templateRecord[0] = static_cast<std::uint8_t>(type);
        templateRecord[1] = static_cast<std::uint8_t>(row.SubType);
        templateRecord.SetMask(mask);
        templateName = DeviceNameRecord{};
        templateName.SetKey(static_cast<std::uint16_t>(key));
        OTreeNodeData node(&templateRecord, &templateName, false);
        return dlg.Execute(&source, &model, &node, show, -1, 0, nullptr, nullptr);
    }
    // The block in `slot`, opened from the circuit's tree.
    int Edit(TDeviceDlg& dlg, int slot)
    {
        OTreeNodeData node(model.GetDevice(slot), model.GetDeviceName(slot), false);
        return dlg.Execute(&tree, &model, &node, true, -1, 0, nullptr, nullptr);
    }
    // Puts a block with the given bytes into `slot`.
    void Insert(int slot, int key, const char* name, std::initializer_list<std::pair<int, int>> bytes,
                std::uint16_t mask = ossd::kOne)
    {
        DeviceRecord r{};
        r.SetMask(mask);
        for (auto [at, value] : bytes)
            r[static_cast<std::size_t>(at)] = static_cast<std::uint8_t>(value);
        DeviceNameRecord n{};
        n.SetKey(static_cast<std::uint16_t>(key));
        n.SetName(name);
        model.InsertDevice(r, n, slot);
    }
    // Findings about the block, except an input not linked yet (links are made in the
    // working windows).
    std::vector<std::string> FindingsOn(int index)
    {
        CatalogueCheckHost checkHost(catalogue);
        model.SetCheckHost(&checkHost);
        std::vector<std::string> memo;
        model.CheckConfiguration(&memo);
        model.SetCheckHost(nullptr);
        std::vector<std::string> lines;
        const std::string tag = "[" + std::to_string(index) + "]";
        for (const std::string& line : memo)
            if (line.find(tag) != std::string::npos && line.rfind("E024:", 0) != 0)
                lines.push_back(line);
        return lines;
    }

    DeviceCatalogue catalogue = ShippedCatalogue(VISTEL_CATALOGUE_TSV);
    RecordingHost host;
    OASiKonfiguration model{&host};
    QObject tree;
    QObject source;
    DeviceRecord templateRecord{};
    DeviceNameRecord templateName{};
    std::vector<std::string> messages;

private:
    bool german_ = false;
};

}  // namespace scripted_test

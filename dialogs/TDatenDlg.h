#pragma once
// The device catalogue form: hidden for the whole run, it holds the catalogue read from the
// table "devices", the catalogue tree TV_AUSWAHL with one template entry per row, the store
// TV_USER of user-block entries, and the combined images of the block trees.
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ConfigurationImage.h"
#include "DeviceCatalogue.h"
#include "ImageList.h"
#include "OASiKonfiguration.h"
#include "OTreeNodeData.h"

class QTreeWidget;
namespace vistel::db {
class Database;
}
class QTreeWidgetItem;

// Payload of a catalogue entry: owns the template records its drop starts from.
class CatalogueEntryData : public OTreeNodeData {
public:
    CatalogueEntryData(int type, int subType, int iconIndex);

    DeviceRecord TemplateRecord{};
    DeviceNameRecord TemplateName{};
    // First of the three disabled variants ("D", "G", "R") in KonfigImageList; -1 = none.
    std::int32_t VariantIndex = -1;
};

class TDatenDlg : public QWidget {
    Q_OBJECT
public:
    struct Options {
        // The main window's MutingEnabled: muting blocks get their own group.
        bool mutingEnabled = false;
        // Text of a key in the current language (entry texts "ICON_%04d"); none: the key itself.
        std::function<QString(const QString& key)> text;
        // Boolean of the settings file's section "Options" (expanded states); none: the default.
        std::function<bool(const QString& key, bool defaultValue)> readOption;
        // Called when the table cannot be opened; none: message box and end of the program.
        std::function<void(const QString& message)> openFailed;
    };

    // Reads the table "devices" of the open language database (none: no table) and builds
    // the catalogue tree.
    TDatenDlg(const vistel::db::Database* database, Options options, QWidget* owner = nullptr);
    ~TDatenDlg() override;

    QTreeWidget* TV_AUSWAHL() const { return tvAuswahl_; }
    QTreeWidget* TV_USER() const { return tvUser_; }
    const DeviceCatalogue& Catalogue() const { return catalogue_; }

    // The main window's image lists: symbols, their disabled variants (3 per symbol),
    // the state symbols and the double-width combined images that this form rebuilds.
    // bitmapFolder holds "ICON_ASI.bmp".
    void SetImageLists(ImageList* imageListe, ImageList* disableImageList, ImageList* stateImageList,
                       ImageList* konfigImageList, const QString& bitmapFolder);

    StDeviceData GetDeviceData(int iconKey, int type) const { return catalogue_.GetDeviceData(iconKey, type); }
    int GetMaxIconIndex() const { return catalogue_.GetMaxIconIndex(); }
    int GetPrimaryIconIndex(int iconKey, int type) const { return catalogue_.GetPrimaryIconIndex(iconKey, type); }
    void GetTypesOfGroup(int iconKey, int group, QStringList& list) const;

    void BuildImageLists();
    int AddCombinedImage(const ImageList* list, int left, int right);
    int FindImageIndex(int iconKey, int type) const;
    int GetImageIndex(const OTreeNodeData* nodeData) const;
    // The disabled image of a deactivated block or a constant at a tree level; -1 otherwise.
    int GetVariantImageIndex(const OASiKonfiguration* model, const OTreeNodeData* nodeData, int level) const
    {
        if (model == nullptr || nodeData == nullptr)
            return -1;
        return GetVariantImageIndexOf(model->GetSavedType(nodeData->Record), nodeData, level);
    }
    // The same with the saved real type of a deactivated record given (0 for other records).
    int GetVariantImageIndexOf(int savedType, const OTreeNodeData* nodeData, int level) const;
    int GetStateImage(int first, int second) const;
    void SplitStateImage(int index, int& first, int& second) const;
    void LoadExpandedState();

    // Payload of a tree node; none for group nodes.
    static OTreeNodeData* NodeData(const QTreeWidgetItem* node);
    // Settings key of a node's expanded state: "TN" and its index under each parent from the root.
    static QString TreeNodePathKey(const QTreeWidgetItem* node);
    // Tree level of a node: 0 for roots.
    static int NodeLevel(const QTreeWidgetItem* node);

    static constexpr int kGroupNodeCount = 15;

private:
    void FormCreate();
    void CreateDesignNodes();
    QTreeWidgetItem* GroupNodeFor(int group, int type) const;
    void AddEntry(QTreeWidgetItem* parent, const DeviceRow& row);
    void RefreshNodeIcons();

    Options options_;
    DeviceCatalogue catalogue_;
    QTreeWidget* tvAuswahl_ = nullptr;
    QTreeWidget* tvUser_ = nullptr;
    std::vector<QTreeWidgetItem*> groupNodes_;
    std::vector<std::unique_ptr<CatalogueEntryData>> entries_;

    ImageList* imageListe_ = nullptr;
    ImageList* disableImageList_ = nullptr;
    ImageList* stateImageList_ = nullptr;
    ImageList* konfigImageList_ = nullptr;
    QString bitmapFolder_;
    int asiSymbol_ = -1;
    int stateImages_[3][3];
};

// The catalogue form of the run, made right after the main window.
extern TDatenDlg* DatenDlg;

#pragma once
// Pictures of block dialogs for a look by eye, as the screenshot programs and tests take them.
#include <QColor>
#include <QImage>
#include <QObject>
#include <QPainter>
#include <QPushButton>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

#include "Database.h"
#include "Language.h"
#include "OASiKonfiguration.h"
#include "TDeviceDlg.h"

namespace dialog_shot {

// A stand-in for a catalogue symbol: `text` in a frame.
inline QImage Symbol(const QString& text, const QColor& color)
{
    QImage image(24, 24, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(color);
    p.drawRect(2, 2, 19, 19);
    p.drawText(image.rect(), Qt::AlignCenter, text);
    return image;
}

struct Shot {
    int result = 0;  // what Execute returned
    bool saved = false;
};

// Opens `node` from a circuit's tree, saves the window to `path` once it has been shown for
// `delayMs` and `before` has run, and cancels.
inline Shot Take(TDeviceDlg& dlg, OASiKonfiguration& model, OTreeNodeData& node, const QString& path,
                 int delayMs = 300, const std::function<void()>& before = {})
{
    QObject tree;
    tree.setObjectName(QStringLiteral("TV_OSSD1"));
    Shot shot;
    QTimer::singleShot(delayMs, &dlg, [&] {
        if (before)
            before();
        shot.saved = dlg.grab().save(path);
        dlg.CancelBtn->click();
    });
    shot.result = dlg.Execute(&tree, &model, &node, true, -1, 0, nullptr, nullptr);
    return shot;
}

// The same for the block in `slot`.
inline Shot Take(TDeviceDlg& dlg, OASiKonfiguration& model, int slot, const QString& path, int delayMs = 300,
                 const std::function<void()>& before = {})
{
    OTreeNodeData node(model.GetDevice(slot), model.GetDeviceName(slot), false);
    return Take(dlg, model, node, path, delayMs, before);
}

// The program's texts from the built language database, in force while this lives.
class ProgramTexts {
public:
    explicit ProgramTexts(const char* databasePath) : database_(vistel::db::Database::OpenReadOnly(databasePath))
    {
        if (!database_)
            return;
        translate_ = std::make_unique<Translate>(*database_);
        translate_->LoadTables(nullptr, nullptr);
        GlobalTranslator = translate_.get();
    }
    ~ProgramTexts()
    {
        if (translate_)
            GlobalTranslator = nullptr;
    }
    ProgramTexts(const ProgramTexts&) = delete;
    ProgramTexts& operator=(const ProgramTexts&) = delete;

    bool Loaded() const { return translate_ != nullptr; }
    Translate& Texts() { return *translate_; }

private:
    std::unique_ptr<vistel::db::Database> database_;
    std::unique_ptr<Translate> translate_;
};

}  // namespace dialog_shot

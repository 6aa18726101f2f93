#pragma once
// Where tests put pictures of windows: the folder VISTEL_SCREENSHOT_DIR names, for a look by
// eye, or else a temporary folder, so the pictures are drawn and saved on every run.
#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class PictureFolder {
public:
    PictureFolder()
    {
        const QByteArray named = qgetenv("VISTEL_SCREENSHOT_DIR");
        if (named.isEmpty()) {
            temporary_ = std::make_unique<QTemporaryDir>();
            path_ = temporary_->path();
        } else {
            path_ = QString::fromLocal8Bit(named);
            QDir().mkpath(path_);
        }
    }
    const QString& Path() const { return path_; }
    QByteArray Local8Bit() const { return path_.toLocal8Bit(); }

private:
    std::unique_ptr<QTemporaryDir> temporary_;
    QString path_;
};

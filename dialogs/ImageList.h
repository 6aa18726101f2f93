#pragma once
// A list of equally sized images addressed by index, as the block trees and diagrams use them.
#include <QImage>
#include <QList>

class ImageList {
public:
    explicit ImageList(int width = 24, int height = 24) : width_(width), height_(height) {}

    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetSize(int width, int height)
    {
        width_ = width;
        height_ = height;
    }

    int Count() const { return static_cast<int>(images_.size()); }
    // Appends the image and returns its index.
    int Add(const QImage& image)
    {
        images_.append(image);
        return Count() - 1;
    }
    // A null image for an index outside the list.
    QImage Image(int index) const { return index >= 0 && index < Count() ? images_[index] : QImage(); }
    void Replace(int index, const QImage& image)
    {
        if (index >= 0 && index < Count())
            images_[index] = image;
    }
    void Clear() { images_.clear(); }

private:
    int width_;
    int height_;
    QList<QImage> images_;
};

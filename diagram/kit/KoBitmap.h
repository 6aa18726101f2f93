#pragma once
// Node pictures: a host's picture object stretched over the object's rectangle.
#include <QImage>

#include "KoObject.h"

namespace kit {

// The picture interface the host hands over: reference counted, and able to give its
// bitmap. Image answers false when the picture cannot be drawn.
class KoPicture {
public:
    virtual void AddRef() = 0;
    virtual void Release() = 0;
    virtual bool Image(QImage& out) const = 0;

protected:
    virtual ~KoPicture() = default;
};

// A bitmap held for a picture without owning it: the picture keeps the pixels.
class CDib2 {
public:
    bool Load(const KoPicture* picture);
    const QImage& Image() const { return m_image; }
    bool IsLoaded() const { return !m_image.isNull(); }
    void Clear() { m_image = QImage(); }

private:
    QImage m_image;
};

class CKoBitmap : public CKoObject {
public:
    CKoBitmap() = default;
    CKoBitmap(int left, int top, int width, int height) : CKoObject(left, top, width, height) {}
    ~CKoBitmap() override;

    virtual void SetPicture(KoPicture* picture, int sourceWidth, int sourceHeight);
    KoPicture* GetPicture() const { return m_picture; }
    bool IsLoaded() const { return m_loaded; }
    int GetSourceWidth() const { return m_sourceWidth; }
    int GetSourceHeight() const { return m_sourceHeight; }

    bool DrawObject(DrawContext& dc) override;

protected:
    CKoObject* NewSame() const override { return new CKoBitmap; }
    // The copy gets no picture.
    void CopyTo(CKoObject& copy) const override { CKoObject::CopyTo(copy); }

private:
    KoPicture* m_picture = nullptr;
    int m_sourceWidth = 0;
    int m_sourceHeight = 0;
    CDib2 m_dib;
    bool m_loaded = false;
    bool m_failureLogged = false;
};

}  // namespace kit

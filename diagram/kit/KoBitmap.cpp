/*
 * Draws a reference-counted picture stretched over the node's rectangle, fetching its image at the
 * first visible drawing and keeping it until SetPicture replaces the picture.
 */
#include "KoBitmap.h"

#include <QtGlobal>

namespace kit {

bool CDib2::Load(const KoPicture* picture)
{
    // A failed load leaves an empty image rather than the previous picture's pixels.
    m_image = QImage();
    if (!picture) return false;
    QImage image;
    if (!picture->Image(image) || image.isNull()) return false;
    m_image = image;
    return true;
}

CKoBitmap::~CKoBitmap()
{
    if (m_picture) m_picture->Release();
}

void CKoBitmap::SetPicture(KoPicture* picture, int sourceWidth, int sourceHeight)
{
    // The new picture is referenced before the old one is released; setting the same picture again
    // could otherwise drop its last reference in between.
    if (picture) picture->AddRef();
    if (m_picture) m_picture->Release();
    m_picture = picture;
    m_sourceWidth = sourceWidth;
    m_sourceHeight = sourceHeight;
    m_dib.Clear();
    m_loaded = false;
    m_failureLogged = false;
    Invalidate(true);
}

bool CKoBitmap::DrawObject(DrawContext& dc)
{
    if (!m_picture || !IsVisible()) return true;
    if (!m_loaded) {
        if (!m_dib.Load(m_picture)) {
            // Painting never opens a message box; a picture that cannot be used shows
            // grey, and the next drawing tries again.
            if (!m_failureLogged) qWarning("diagram picture could not be loaded");
            m_failureLogged = true;
            dc.FillRect(GetBoundingRect(), 0xC0C0C0);
            return true;
        }
        m_loaded = true;
    }
    dc.StretchImage(GetBoundingRect(), m_dib.Image(), QRect(0, 0, m_sourceWidth, m_sourceHeight));
    return true;
}

}  // namespace kit

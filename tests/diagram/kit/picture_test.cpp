// Node pictures: loaded once at the first drawing, references kept right, grey when the
// picture cannot be used, stretched without smoothing.
#include <gtest/gtest.h>

#include "KitFixtures.h"
#include "KoBitmap.h"

using namespace kit;
using namespace kittest;

namespace {

// Neither counter touches the object's lifetime: Release() just counts down, so a picture can live
// on the stack and its refs can still be read after the bitmap has let go.
class CountingPicture : public KoPicture {
public:
    explicit CountingPicture(QImage image) : m_image(std::move(image)) {}
    void AddRef() override { ++refs; }
    void Release() override { --refs; }
    bool Image(QImage& out) const override
    {
        // Counted before the null check, so a failed attempt counts as a load too; the retry test
        // below relies on this.
        ++loads;
        if (m_image.isNull()) return false;
        out = m_image;
        return true;
    }
    int refs = 0;
    mutable int loads = 0;

private:
    QImage m_image;
};

QImage Checker2x2()
{
    QImage img(2, 2, QImage::Format_RGB32);
    img.setPixel(0, 0, qRgb(255, 0, 0));
    img.setPixel(1, 0, qRgb(0, 255, 0));
    img.setPixel(0, 1, qRgb(0, 0, 255));
    img.setPixel(1, 1, qRgb(0, 0, 0));
    return img;
}

}  // namespace

TEST(KitPicture, LoadedOnceAndReferencesKept)
{
    // Declared outside the inner block so that both pictures outlive the bitmap, whose destructor
    // still has to release the second one.
    CountingPicture first(Checker2x2()), second(Checker2x2());
    {
        CKoBitmap b(0, 0, 100, 100);
        b.SetPicture(&first, 2, 2);
        EXPECT_EQ(first.refs, 1);
        EXPECT_EQ(first.loads, 0) << "loaded at the first drawing";
        Canvas c;
        c.Draw(b);
        c.Draw(b);
        EXPECT_EQ(first.loads, 1);
        b.SetPicture(&second, 2, 2);
        EXPECT_EQ(first.refs, 0);
        EXPECT_EQ(second.refs, 1);
        // Replacing the picture also drops the loaded state, otherwise the next drawing would
        // still show the first image.
        EXPECT_FALSE(b.IsLoaded());
    }
    EXPECT_EQ(second.refs, 0);
}

TEST(KitPicture, StretchedPixelForPixelWithoutSmoothing)
{
    CountingPicture pic(Checker2x2());
    // At 50 % 25 units are 4 pixels.
    CKoBitmap b(0, 0, 25, 25);
    b.SetPicture(&pic, 2, 2);
    Canvas c(50);
    c.Draw(b);
    // One source pixel covers 2 x 2 device pixels, so (0, 0) and (1, 1) share the red one; any
    // smoothing would blend the colours near the borders between them.
    EXPECT_EQ(c.At(0, 0), 0xFF0000u);
    EXPECT_EQ(c.At(1, 1), 0xFF0000u);
    EXPECT_EQ(c.At(2, 0), 0x00FF00u);
    EXPECT_EQ(c.At(3, 1), 0x00FF00u);
    EXPECT_EQ(c.At(0, 2), 0x0000FFu);
    EXPECT_EQ(c.At(3, 3), 0x000000u);
    EXPECT_EQ(c.At(4, 4), kWhite);
}

TEST(KitPicture, APictureThatCannotBeUsedIsGreyAndTriedAgain)
{
    // The inner braces matter: with round brackets throughout, this line would declare a function
    // instead of an object.
    CountingPicture broken{QImage()};
    CKoBitmap b(0, 0, 100, 100);
    b.SetPicture(&broken, 2, 2);
    Canvas c;
    c.Draw(b);
    EXPECT_EQ(c.BoxOf(kGrey), QRect(0, 0, 32, 32));
    c.Draw(b);
    EXPECT_EQ(broken.loads, 2);
}

TEST(KitPicture, ACloneHasNoPictureAndDrawsNothing)
{
    CountingPicture pic(Checker2x2());
    CKoBitmap b(0, 0, 100, 100);
    b.SetPicture(&pic, 2, 2);
    std::unique_ptr<CKoObject> copy(b.Clone());
    auto* cb = dynamic_cast<CKoBitmap*>(copy.get());
    ASSERT_NE(cb, nullptr);
    EXPECT_EQ(cb->GetPicture(), nullptr);
    // The one reference left is the original's; a clone that copied the pointer without AddRef()
    // would release it once too often.
    EXPECT_EQ(pic.refs, 1);
    Canvas c;
    c.Draw(*cb);
    // All white differs from the grey of the previous test: no picture at all draws nothing, while
    // an unusable one draws a grey box.
    EXPECT_EQ(c.Count(kWhite), 400 * 300);
}

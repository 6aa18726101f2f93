// The teaching dialog's LED: colours, blinking, check mark, its fixed size and its picture.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

#include <string>
#include <vector>

#include "TTeachLED.h"

namespace {

using namespace ledcolour;

// Paints the LED onto a magenta ground. No LED colour is magenta, so a pixel the LED leaves out
// shows up in a comparison.
QImage Picture(TTeachLED& led)
{
    QImage picture(TTeachLED::kSize, TTeachLED::kSize, QImage::Format_RGB32);
    picture.fill(Qt::magenta);
    led.render(&picture);
    return picture;
}

// The colour in the form QImage::pixel returns, with full opacity, so the two can be compared
// directly.
QRgb Rgb(LedColour colour) { return ToQColor(colour).rgb(); }

TEST(TeachLed, StartsWhiteSteadyUncheckedAndSquare)
{
    QWidget owner;
    // The address is only carried along; the LED starts with its colour and default colour both
    // white.
    TTeachLED led(&owner, 17);
    EXPECT_EQ(led.GetAddress(), 17);
    EXPECT_EQ(led.Colour(), kWhite);
    EXPECT_EQ(led.DefColour(), kWhite);
    EXPECT_EQ(led.ShownColour(), kWhite);
    EXPECT_FALSE(led.Blinking());
    EXPECT_FALSE(led.Checked());
    EXPECT_EQ(led.size(), QSize(12, 12));
    EXPECT_EQ(led.FrameRect(), QRect(0, 0, 12, 12));
}

TEST(TeachLed, ColoursAreWindowsValuesBlueGreenRed)
{
    // Red, blue and yellow would show swapped red and blue bytes in the conversion. White, silver
    // and the greens look the same either way and check the levels instead.
    const struct {
        LedColour colour;
        QColor expected;
    } cases[] = {
        {kWhite, QColor(255, 255, 255)},  {kRed, QColor(255, 0, 0)},     {kLightRed, QColor(255, 128, 128)},
        {kGreen, QColor(0, 128, 0)},      {kLightGreen, QColor(128, 255, 128)}, {kYellow, QColor(255, 255, 0)},
        {kSilver, QColor(192, 192, 192)}, {kBlue, QColor(0, 0, 255)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colour);
        EXPECT_EQ(ToQColor(c.colour), c.expected);
    }
}

// Each case runs its steps on a fresh LED; after every step the shown colour is checked.
TEST(TeachLed, BlinkStepsShowTheExpectedColours)
{
    enum Op { SetColour, SetDefColour, BlinkOn, BlinkOff, Step };
    // `value` counts for the two colour operations only and is 0 elsewhere; `shown` is what the
    // LED must display right after the action.
    struct Action {
        Op op;
        LedColour value;
        LedColour shown;
    };
    // The blink phase belongs to the LED. Setting a colour starts the phase afresh: light red,
    // step to white, set green shows green, and the next step gives white and not green. Switching
    // off in the white phase leaves white on show until a colour is set again.
    const struct {
        const char* name;
        std::vector<Action> actions;
    } cases[] = {
        {"steady LED ignores blink steps", {{SetColour, kRed, kRed}, {Step, 0, kRed}, {Step, 0, kRed}}},
        {"blinks between colour and default colour",
         {{SetColour, kLightRed, kLightRed}, {BlinkOn, 0, kLightRed}, {Step, 0, kWhite}, {Step, 0, kLightRed},
          {Step, 0, kWhite}}},
        {"a new colour while blinking shows at once, the next step the default colour",
         {{SetColour, kLightRed, kLightRed}, {BlinkOn, 0, kLightRed}, {Step, 0, kWhite},
          {SetColour, kGreen, kGreen}, {Step, 0, kWhite}, {Step, 0, kGreen}}},
        {"switching blinking off keeps the colour shown then",
         {{SetColour, kLightRed, kLightRed}, {BlinkOn, 0, kLightRed}, {Step, 0, kWhite}, {BlinkOff, 0, kWhite},
          {Step, 0, kWhite}, {SetColour, kLightRed, kLightRed}}},
        {"another default colour",
         {{SetDefColour, kSilver, kWhite}, {SetColour, kYellow, kYellow}, {BlinkOn, 0, kYellow},
          {Step, 0, kSilver}, {Step, 0, kYellow}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget owner;
        TTeachLED led(&owner, 0);
        int step = 0;
        // The timer step is called directly, so the cases run without waiting.
        for (const Action& a : c.actions) {
            switch (a.op) {
            case SetColour: led.SetColour(a.value); break;
            case SetDefColour: led.SetDefColour(a.value); break;
            case BlinkOn: led.SetBlinking(true); break;
            case BlinkOff: led.SetBlinking(false); break;
            case Step: led.DoBlinkTimer(); break;
            }
            EXPECT_EQ(led.ShownColour(), a.shown) << "after step " << step;
            ++step;
        }
    }
}

TEST(TeachLed, StaysTwelveByTwelve)
{
    QWidget owner;
    TTeachLED led(&owner, 3);
    // The size is fixed against both ways of changing it. setGeometry may still move the LED, so
    // only the position of that call takes effect.
    led.resize(40, 20);
    EXPECT_EQ(led.size(), QSize(12, 12));
    led.setGeometry(5, 5, 30, 30);
    EXPECT_EQ(led.size(), QSize(12, 12));
    EXPECT_EQ(led.pos(), QPoint(5, 5));
    EXPECT_EQ(led.FrameRect(), QRect(0, 0, 12, 12));
}

TEST(TeachLed, PaintsItsShownColourInABlackFrameWithTheCheckMark)
{
    QWidget owner;
    TTeachLED led(&owner, 1);
    // On the polyline (3, 6) to (5, 8) to (9, 2).
    const QPoint tick[] = {{3, 6}, {4, 7}, {7, 5}};
    // Unchecked comes first: the points of the tick must be green then and black afterwards, which
    // proves that the mark alone made them black.
    for (bool checked : {false, true}) {
        SCOPED_TRACE(checked ? "checked" : "unchecked");
        led.SetColour(kGreen);
        led.SetChecked(checked);
        const QImage picture = Picture(led);
        for (QPoint corner : {QPoint(0, 0), QPoint(11, 0), QPoint(0, 11), QPoint(11, 11), QPoint(6, 0)})
            EXPECT_EQ(picture.pixel(corner), qRgb(0, 0, 0)) << corner.x() << "," << corner.y();
        // Inside the frame and away from the tick, so it keeps the fill colour in both rounds.
        EXPECT_EQ(picture.pixel(2, 9), Rgb(kGreen));
        for (QPoint p : tick)
            EXPECT_EQ(picture.pixel(p), checked ? qRgb(0, 0, 0) : Rgb(kGreen)) << p.x() << "," << p.y();
    }
    // Blinking paints the colour of the moment.
    led.SetChecked(false);
    led.SetColour(kLightRed);
    led.SetBlinking(true);
    // The first step after switching on goes to the default colour, white; the second returns to
    // light red. The painted picture has to follow the shown colour, not the set one.
    led.DoBlinkTimer();
    EXPECT_EQ(Picture(led).pixel(6, 6), Rgb(kWhite));
    led.DoBlinkTimer();
    EXPECT_EQ(Picture(led).pixel(6, 6), Rgb(kLightRed));
}

TEST(TeachLed, DoubleClickRunsTheOwnersActionOnlyWhenOneIsSet)
{
    QWidget owner;
    TTeachLED led(&owner, 9);
    // sendEvent delivers directly, so the result can be checked as soon as the lambda returns.
    auto doubleClick = [&] {
        QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(4, 4), QPointF(4, 4), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&led, &event);
    };
    // An empty std::function throws when called, so the LED has to test for it first.
    doubleClick();  // no action: nothing happens
    std::vector<int> clicked;
    led.OnDblClick = [&](TTeachLED* l) { clicked.push_back(l->GetAddress()); };
    doubleClick();
    EXPECT_EQ(clicked, std::vector<int>{9});
}

}  // namespace

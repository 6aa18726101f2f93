#pragma once
// The small square indicator of the teaching dialog: a coloured 12 x 12 square with a black
// frame, an optional check mark, and blinking between two colours that its owner drives by
// calling DoBlinkTimer.
#include <QWidget>

#include <cstdint>
#include <functional>

// Colour values 0x00BBGGRR, as the teaching dialog names them.
using LedColour = std::uint32_t;
namespace ledcolour {
inline constexpr LedColour kWhite = 0xFFFFFF;
inline constexpr LedColour kRed = 0x0000FF;
inline constexpr LedColour kLightRed = 0x8080FF;
inline constexpr LedColour kGreen = 0x008000;
inline constexpr LedColour kLightGreen = 0x80FF80;
inline constexpr LedColour kYellow = 0x00FFFF;
inline constexpr LedColour kSilver = 0xC0C0C0;
inline constexpr LedColour kBlue = 0xFF0000;
}  // namespace ledcolour

// The Qt colour of a 0x00BBGGRR value.
QColor ToQColor(LedColour colour);

class TTeachLED : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSize = 12;

    TTeachLED(QWidget* owner, int address);

    int GetAddress() const { return address_; }
    LedColour Colour() const { return colour_; }
    // Also what is shown from now on.
    void SetColour(LedColour colour);
    LedColour DefColour() const { return defColour_; }
    void SetDefColour(LedColour colour);
    bool Blinking() const { return blinking_; }
    // Switching it off leaves the colour shown at that moment.
    void SetBlinking(bool blinking);
    bool Checked() const { return checked_; }
    void SetChecked(bool checked);
    // The colour painted now.
    LedColour ShownColour() const { return shown_; }
    QRect FrameRect() const { return frame_; }

    // One blink step.
    void DoBlinkTimer();

    // The owner's double-click action; none does nothing.
    std::function<void(TTeachLED*)> OnDblClick;

protected:
    void paintEvent(QPaintEvent* event) override;          // LEDPaint
    void resizeEvent(QResizeEvent* event) override;        // LEDResize
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    int address_;
    LedColour colour_ = ledcolour::kWhite;
    LedColour defColour_ = ledcolour::kWhite;
    LedColour shown_ = ledcolour::kWhite;
    bool blinking_ = false;
    bool checked_ = false;
    QRect frame_;
};

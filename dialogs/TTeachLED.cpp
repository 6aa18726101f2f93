/*
 * Keeps two colours for a square lamp plus the one being painted. SetColour changes the painted
 * colour at once, while SetDefColour and SetBlinking only matter at the next DoBlinkTimer call,
 * which swaps the two. No timer runs here, so the owner's calls set the blink rate.
 */
#include "TTeachLED.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>

QColor ToQColor(LedColour colour)
{
    // The lowest byte is red: 0x8080FF gives red 255, green 128, blue 128.
    return QColor(int(colour & 0xFF), int(colour >> 8 & 0xFF), int(colour >> 16 & 0xFF));
}

TTeachLED::TTeachLED(QWidget* owner, int address) : QWidget(owner), address_(address)
{
    // A fixed size: no layout and no resize call can make it bigger.
    setFixedSize(kSize, kSize);
    frame_ = QRect(0, 0, kSize, kSize);
}

void TTeachLED::SetColour(LedColour colour)
{
    colour_ = colour;
    shown_ = colour;
    update();
}

void TTeachLED::SetDefColour(LedColour colour) { defColour_ = colour; }

void TTeachLED::SetBlinking(bool blinking) { blinking_ = blinking; }

void TTeachLED::SetChecked(bool checked)
{
    checked_ = checked;
    update();
}

void TTeachLED::DoBlinkTimer()
{
    if (!blinking_)
        return;
    // After SetColour the first step shows the default colour; with two equal colours nothing
    // visible changes.
    shown_ = shown_ == defColour_ ? colour_ : defColour_;
    update();
}

void TTeachLED::paintEvent(QPaintEvent* event)
{
    frame_ = QRect(0, 0, width(), height());
    QPainter canvas(this);
    canvas.fillRect(event->rect(), ToQColor(shown_));
    canvas.setPen(QPen(Qt::black, 1));
    canvas.setBrush(Qt::NoBrush);
    // The frame lies on the outermost pixels, as a frame of the whole rectangle does.
    canvas.drawRect(frame_.adjusted(0, 0, -1, -1));
    if (checked_) {
        const QPoint tick[] = {{3, 6}, {5, 8}, {9, 2}};
        canvas.drawPolyline(tick, 3);
    }
}

void TTeachLED::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The corrected size arrives in a further resize event, which passes this test and ends the
    // recursion.
    if (width() != kSize || height() != kSize)
        resize(kSize, kSize);
    frame_ = QRect(0, 0, kSize, kSize);
}

void TTeachLED::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && OnDblClick) {
        OnDblClick(this);
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

// vistel_installbitmaps <program folder> <icon file>: draws the two shipped bitmaps
// ("background.bmp", the main window's background, and "info.bmp", the monitor picture of the
// about box) and the menu icon.
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

// The safety monitor seen from the front: housing, display, status lights and terminals.
void DrawMonitor(QPainter& p, const QRectF& r)
{
    const qreal u = r.width() / 20.0;
    p.setPen(QPen(QColor(40, 40, 40), u * 0.25));
    p.setBrush(QColor(235, 235, 228));
    p.drawRoundedRect(r, u, u);
    // terminal rows above and below
    p.setBrush(QColor(70, 110, 70));
    for (int row = 0; row < 2; ++row) {
        const qreal y = row == 0 ? r.top() + u * 0.8 : r.bottom() - u * 2.3;
        for (int i = 0; i < 8; ++i)
            p.drawRect(QRectF(r.left() + u * (1.5 + i * 2.2), y, u * 1.6, u * 1.5));
    }
    // display
    p.setBrush(QColor(30, 60, 40));
    const QRectF display(r.left() + u * 2, r.top() + u * 4, u * 9, u * 5);
    p.drawRect(display);
    p.setPen(QColor(140, 255, 160));
    QFont font;
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(int(u * 2.4));
    font.setBold(true);
    p.setFont(font);
    p.drawText(display, Qt::AlignCenter, QStringLiteral("AS-i"));
    // status lights: the two output circuits and the bus
    const QColor lights[] = {QColor(0, 200, 0), QColor(220, 0, 0), QColor(255, 190, 0), QColor(0, 200, 0)};
    p.setPen(QPen(QColor(40, 40, 40), u * 0.15));
    for (int i = 0; i < 4; ++i) {
        p.setBrush(lights[i]);
        p.drawEllipse(QPointF(r.left() + u * 14, r.top() + u * (4.6 + i * 1.3)), u * 0.5, u * 0.5);
    }
    p.setPen(QPen(QColor(60, 60, 60), u * 0.2));
    p.setBrush(QColor(200, 200, 190));
    p.drawRect(QRectF(r.left() + u * 16, r.top() + u * 4, u * 2.5, u * 5));
}

QImage Background()
{
    QImage image(480, 360, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, image.height());
    sky.setColorAt(0, QColor(232, 238, 246));
    sky.setColorAt(1, QColor(180, 196, 218));
    p.fillRect(image.rect(), sky);
    // the bus: a yellow two-wire cable across the picture with slaves hanging off it
    p.setPen(QPen(QColor(235, 190, 0), 10, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(30, 250, 450, 250);
    p.setPen(QPen(QColor(120, 120, 120), 3));
    for (int i = 0; i < 5; ++i) {
        const int x = 70 + i * 80;
        p.drawLine(x, 250, x, 290);
        p.setBrush(QColor(250, 250, 250));
        p.drawRect(x - 18, 290, 36, 30);
    }
    DrawMonitor(p, QRectF(140, 60, 200, 150));
    p.setPen(QPen(QColor(120, 120, 120), 3));
    p.drawLine(240, 210, 240, 250);
    return image;
}

QImage Info()
{
    QImage image(200, 150, QImage::Format_RGB32);
    image.fill(QColor(255, 255, 255));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    DrawMonitor(p, QRectF(10, 10, 180, 130));
    return image;
}

QImage Icon()
{
    QImage image(48, 48, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    DrawMonitor(p, QRectF(3, 7, 42, 34));
    return image;
}

bool Save(const QImage& image, const QString& path, const char* format)
{
    if (image.save(path, format))
        return true;
    std::fprintf(stderr, "vistel_installbitmaps: cannot write %s\n", qPrintable(path));
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: vistel_installbitmaps <program folder> <icon file>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    bool ok = Save(Background(), folder + QStringLiteral("/background.bmp"), "BMP");
    ok = Save(Info(), folder + QStringLiteral("/info.bmp"), "BMP") && ok;
    ok = Save(Icon(), QString::fromLocal8Bit(argv[2]), "PNG") && ok;
    return ok ? 0 : 1;
}

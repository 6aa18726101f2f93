// vistel_symbolgen <folder> <devices.tsv>...: writes the symbol bitmaps for the catalogue rows
// and the glyphs of the tool bar.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

#include "Symbols.h"
#include "ToolGlyphs.h"

namespace {

// Largest IconIndex of the catalogue's rows; -1 when the file cannot be read.
int MaxIconIndex(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    QTextStream in(&file);
    const QStringList header = in.readLine().split(QLatin1Char('\t'));
    const int column = header.indexOf(QStringLiteral("IconIndex"));
    if (column < 0)
        return -1;
    int maximum = 0;
    while (!in.atEnd()) {
        const QStringList cells = in.readLine().split(QLatin1Char('\t'));
        if (column < cells.size())
            maximum = std::max(maximum, cells[column].toInt());
    }
    return maximum;
}

bool Save(const QImage& image, const QDir& folder, const QString& name)
{
    if (image.save(folder.filePath(name), "BMP"))
        return true;
    std::fprintf(stderr, "vistel_symbolgen: cannot write %s\n", qPrintable(folder.filePath(name)));
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: vistel_symbolgen <folder> <devices.tsv>...\n");
        return 2;
    }
    int maximum = 0;
    for (int i = 2; i < argc; ++i) {
        const int fileMaximum = MaxIconIndex(QString::fromLocal8Bit(argv[i]));
        if (fileMaximum < 0) {
            std::fprintf(stderr, "vistel_symbolgen: no IconIndex column in %s\n", argv[i]);
            return 1;
        }
        maximum = std::max(maximum, fileMaximum);
    }
    QDir folder;
    if (!folder.mkpath(QString::fromLocal8Bit(argv[1])) || !folder.cd(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "vistel_symbolgen: cannot create %s\n", argv[1]);
        return 1;
    }
    bool ok = true;
    for (int i = 0; i <= maximum; ++i) {
        const QImage symbol = symbols::Draw(i);
        ok = Save(symbol, folder, QString::asprintf("ICON_%04d.bmp", i)) && ok;
        for (char variant : {'D', 'G', 'R'})
            ok = Save(symbols::Variant(symbol, variant), folder, QString::asprintf("ICON_%04d%c.bmp", i, variant)) && ok;
    }
    for (const char* name : {"ICON_ASI", "AND", "UNBEKANNT"})
        ok = Save(symbols::DrawNamed(QString::fromLatin1(name)), folder, QString::fromLatin1(name) + ".bmp") && ok;
    for (int c = 0; c < symbols::kStateClasses; ++c)
        ok = Save(symbols::DrawState(c), folder, QString::asprintf("STATE_%d.bmp", c)) && ok;
    // The tool-bar glyphs keep their transparent ground.
    for (const QString& name : toolglyphs::Names()) {
        const QString file = toolglyphs::FileName(name);
        if (!toolglyphs::Draw(name).save(folder.filePath(file), "PNG")) {
            std::fprintf(stderr, "vistel_symbolgen: cannot write %s\n", qPrintable(folder.filePath(file)));
            ok = false;
        }
    }
    return ok ? 0 : 1;
}

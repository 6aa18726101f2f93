#pragma once
// The glyphs of the main window's tool bar, one per command, drawn on a transparent ground.
// The build writes them as "TOOL_<command>.png" beside the block symbols; the main window
// draws a glyph itself when its file is missing.
#include <QImage>
#include <QString>
#include <QStringList>

namespace toolglyphs {

inline constexpr int kSize = 20;

// Names of the tool buttons that have a glyph, plus "StopButton" (the stop state of the
// start/stop button).
QStringList Names();
// The glyph of a command at `size` pixels; a null image for a name without one.
QImage Draw(const QString& name, int size = kSize);
// The disabled look: grey and faded, so a disabled button never looks ready.
QImage Disabled(const QImage& glyph);
// File name of a glyph in the bitmap folder.
inline QString FileName(const QString& name) { return QStringLiteral("TOOL_") + name + QStringLiteral(".png"); }

}  // namespace toolglyphs

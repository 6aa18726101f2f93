#pragma once
// The drawings of the block symbols, 24 x 24 pixels on white (white is transparent in the trees).
#include <QImage>
#include <QString>

namespace symbols {

inline constexpr int kSize = 24;

// The symbol of a symbol number; numbers without a drawing get the neutral "unused" symbol.
QImage Draw(int number);
// The variants of the disabled list: 'D' deactivated, 'G' constant true, 'R' constant false.
QImage Variant(const QImage& symbol, char variant);
// The other bitmaps: "ICON_ASI" (the AS-i output), "AND", "UNBEKANNT" (unknown symbol).
QImage DrawNamed(const QString& name);
// The diagnosis state symbols by border class: 0 none (blank), 1 no state, 2 ok, 3 warning,
// 4 switched off.
inline constexpr int kStateClasses = 5;
QImage DrawState(int stateClass);

}  // namespace symbols

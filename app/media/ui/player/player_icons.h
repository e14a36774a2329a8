#pragma once

#include <QColor>
#include <QIcon>

namespace vlx {

enum class PlayerGlyph { play, pause, stepBack, stepForward, skipForward, volume, muted };

// The transport's icons, drawn in `colour` (the button's text colour) at
// every size asked for, so they show whatever icon theme the desktop has.
QIcon playerIcon(PlayerGlyph glyph, const QColor& colour);

}  // namespace vlx

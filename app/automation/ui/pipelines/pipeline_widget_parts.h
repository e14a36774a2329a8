#pragma once

#include "app/ui_kit/basic_controls.h"

#include <QString>

class QLabel;
class QToolButton;
class QWidget;

namespace vlx {

// The small controls the Pipelines panel's cards share.

// A flat text button (a glyph or a short word) whose tooltip is also its
// accessible name, reachable with the keyboard.
QToolButton* flatTextButton(const QString& text, const QString& tip, const QString& name, QWidget* parent);
// A wrapping plain-text line of 12 points in a palette role.
QLabel* cardLine(const QString& text, TextTone tone, QWidget* parent, int weight = 400);
// The same in the theme's warning colour, following a theme change.
QLabel* cardWarningLine(const QString& text, QWidget* parent);
// A card line with a name for tests.
QLabel* toneLine(const QString& text, TextTone tone, const QString& name, QWidget* parent);
// The same in a colour of the palette, such as one of its fixed colours.
QLabel* toneLine(const QString& text, PaletteColour colour, const QString& name, QWidget* parent);

}  // namespace vlx

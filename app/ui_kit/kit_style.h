#pragma once

#include "app/ui_kit/responsive_scale.h"

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

namespace vlx {

// Small helpers the kit widgets share when they restyle.

// A whole number of pixels for a scaled length, never below 0.
int px(double length);

// The base font with a pixel size (already scaled) and a weight.
QFont fontOfSize(double pixelSize, int weight = QFont::Normal);

// A colour as a style-sheet value, opacity included: rgba(r, g, b, a).
QString cssColor(const QColor& colour);

// A label that shows its text exactly as given: outside text (file names,
// service answers) must never be read as HTML.
QLabel* plainLabel(const QString& text, QWidget* parent = nullptr);

// Shows `text` literally (escaped, white space kept) with a colour, a pixel
// size and a line height in per cent: the only way a Qt label spaces lines.
void setSpacedText(QLabel* label, const QString& text, const QColor& colour, double pixelSize, int lineHeightPercent);

// Sets the text colour of a label (or any widget) through its palette.
void setTextColour(QWidget* widget, const QColor& colour);

}  // namespace vlx

#pragma once

#include "app/ui_kit/basic_controls.h"

#include <QString>

class QColor;
class QLabel;
class QWidget;

namespace vlx {

struct ModelProfile;
enum class LicenceWording;

// "Licence: MIT", a link to the licence when the profile names one.
QWidget* modelLicenceLink(const ModelProfile& profile, LicenceWording wording);
// A text in one colour of the palette (amber notes, error titles).
QLabel* colouredLabel(const QString& text, double size, PaletteColour colour, int weight = 400);

}  // namespace vlx

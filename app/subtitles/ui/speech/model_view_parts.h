#pragma once

#include "app/ui_kit/basic_controls.h"

#include <QString>

class QColor;
class QLabel;
class QPushButton;
class QWidget;

namespace vlx {

struct ModelProfile;
enum class LicenceWording;

// "Licence: MIT", a link to the licence when the profile names one (then in
// the accent colour with an open-in-new-window mark after it).
QWidget* modelLicenceLink(const ModelProfile& profile, LicenceWording wording);
// The buttons of a model's row and card, their marks drawn in the theme's
// colours: "Cancel" with a stop mark, `label` ("Download", "Try again") with
// the download icon, and "Remove" in the danger colour with the trash icon.
QPushButton* modelCancelButton();
QPushButton* modelDownloadButton(const QString& label);
QPushButton* modelRemoveButton();
// "recommended" as a small badge: accent text on an 18 % accent tint.
QLabel* recommendedBadge(const QString& text);
// A text in one colour of the palette (amber notes, error titles).
QLabel* colouredLabel(const QString& text, double size, PaletteColour colour, int weight = 400);

}  // namespace vlx

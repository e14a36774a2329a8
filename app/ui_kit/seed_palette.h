#pragma once

#include "app/ui_kit/color_palettes.h"

namespace vlx {

// The generated "Dynamic" palette (id "seed"): surfaces, borders, text and
// accent of both brightnesses from tones of four HCT tonal palettes keyed off
// one seed colour. With `complementary` the variant, hover and border colours
// use a secondary hue 120 degrees away. Status roles stay empty.
ColorPalette buildSeedPalette(const QColor& seed, bool complementary);

// How the palette pickers present the generated palette: first, under this
// label and the palette's own description.
QString dynamicPalettePickerLabel();
QString dynamicPaletteDescription();

// The tone of the light accent: the seed's tone rounded, limited to 40..60.
double seedAccentTone(double seedTone);

}  // namespace vlx

/*
 * Derives a light and a dark colour set from one seed. The seed's HCT hue and chroma define the
 * tonal palettes, two tables tie roles to a palette and a tone, and the closing loops turn each
 * row into a colour. Both sets share the palettes, so a change of hue or chroma there shows in
 * light and dark alike, while a tone affects one row only.
 */
#include "app/ui_kit/seed_palette.h"

#include "app/ui_kit/hct.h"

#include <algorithm>
#include <cmath>

namespace vlx {
namespace {

struct TonalPalette {
    double hue;
    double chroma;
    QColor tone(double t) const { return QColor(rgbFromHct(hue, chroma, t)); }
};

// One table row. It points at a palette without owning it, so it must not outlive the locals of
// buildSeedPalette.
struct ToneRole {
    PaletteRole role;
    const TonalPalette* palette;
    double tone;
};

}  // namespace

double seedAccentTone(double seedTone) {
    // A tone of 47.6 gives 48, 25 gives 40 and 83 gives 60.
    return std::clamp(std::round(seedTone), 40.0, 60.0);
}

ColorPalette buildSeedPalette(const QColor& seed, bool complementary) {
    const Hct hct = hctFromRgb(seed.rgb());
    // The neutrals take only the hue from the seed; their chroma is fixed, however vivid or dull
    // the seed is.
    const TonalPalette neutral{hct.hue, 20.0};
    const TonalPalette neutralVariant{hct.hue, 32.0};
    // A dull seed is raised to chroma 48, while one of 70 keeps its 70.
    const TonalPalette primary{hct.hue, std::max(hct.chroma, 48.0)};
    // The remainder keeps the hue within the circle: 300 + 120 = 420 becomes 60.
    const TonalPalette secondary =
        complementary ? TonalPalette{std::fmod(hct.hue + 120.0, 360.0), 40.0} : neutralVariant;
    // Used by the light table alone; the dark accent stays at tone 80 for every seed.
    const double accentTone = seedAccentTone(hct.tone);

    const ToneRole light[] = {
        {PaletteRole::Canvas, &neutral, 88},           {PaletteRole::Background, &neutral, 95},
        {PaletteRole::SubtleSurface, &neutral, 93},    {PaletteRole::SurfaceVariant, &secondary, 85},
        {PaletteRole::Surface, &neutral, 97},          {PaletteRole::HoverSurface, &secondary, 92},
        {PaletteRole::PanelSurface, &neutral, 90},     {PaletteRole::ToolbarSurface, &neutral, 87},
        {PaletteRole::Border, &secondary, 75},         {PaletteRole::StrongBorder, &secondary, 60},
        {PaletteRole::TextPrimary, &neutral, 10},      {PaletteRole::TextSecondary, &neutral, 30},
        {PaletteRole::TextMuted, &neutralVariant, 45}, {PaletteRole::Accent, &primary, accentTone},
    };
    const ToneRole dark[] = {
        {PaletteRole::Canvas, &neutral, 17},           {PaletteRole::Background, &neutral, 10},
        {PaletteRole::SubtleSurface, &neutral, 14},    {PaletteRole::SurfaceVariant, &secondary, 24},
        {PaletteRole::Surface, &neutral, 13},          {PaletteRole::HoverSurface, &secondary, 19},
        {PaletteRole::PanelSurface, &neutral, 7},      {PaletteRole::ToolbarSurface, &neutral, 16},
        {PaletteRole::Border, &secondary, 28},         {PaletteRole::StrongBorder, &secondary, 40},
        {PaletteRole::TextPrimary, &neutral, 93},      {PaletteRole::TextSecondary, &neutral, 80},
        {PaletteRole::TextMuted, &neutralVariant, 65}, {PaletteRole::Accent, &primary, 80},
    };
    PaletteColors lightColours;
    PaletteColors darkColours;
    for (const ToneRole& r : light) lightColours.set(r.role, r.palette->tone(r.tone));
    for (const ToneRole& r : dark) darkColours.set(r.role, r.palette->tone(r.tone));
    return {QStringLiteral("seed"), QStringLiteral("Dynamic"), dynamicPaletteDescription(), lightColours, darkColours};
}

QString dynamicPalettePickerLabel() {
    return QStringLiteral("Dynamic (from accent)");
}

QString dynamicPaletteDescription() {
    return QStringLiteral("Generated from your accent color — surfaces, borders, and depth all key off one seed.");
}

}  // namespace vlx

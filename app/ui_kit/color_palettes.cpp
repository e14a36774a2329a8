#include "app/ui_kit/color_palettes.h"

#include "app/ui_kit/accessibility_palettes.h"
#include "app/ui_kit/color_math.h"

#include <initializer_list>

namespace vlx {
namespace {

// Fills roles from `first` onwards, in role order.
void fill(PaletteColors& colours, PaletteRole first, std::initializer_list<const char*> values) {
    int role = static_cast<int>(first);
    for (const char* value : values) colours.set(static_cast<PaletteRole>(role++), colorFromHex(value));
}

void fillStatus(PaletteColors& colours, const std::array<QColor, 14>& status) {
    for (int i = 0; i < kStatusRoleCount; ++i) {
        colours.set(static_cast<PaletteRole>(kFirstStatusRole + i), status[static_cast<size_t>(i)]);
    }
}

// The status roles shared by the seven tinted palettes.
void fillTintedStatus(PaletteColors& light, PaletteColors& dark) {
    fill(light, PaletteRole::Success,
         {"#107C10", "#DFF6DF", "#E8D4E8", "#4A1942", "#FFF4CE", "#5D4E00", "#CCE5FF", "#003366", "#FDE7E9", "#5C1010",
          "#F3D6F3", "#4A1A4A", "#FDE7E9", "#B50A0A"});
    fill(dark, PaletteRole::Success,
         {"#0E6B0E", "#9BF29B", "#4A1942", "#E8B5E0", "#5D4E00", "#FFE566", "#003366", "#99CCFF", "#5C1010", "#F4A0A0",
          "#4A1A4A", "#E8B5E8", "#5C1010", "#F4A0A0"});
}

struct Surfaces {
    const char* id;
    const char* label;
    const char* description;
    std::initializer_list<const char*> light;  // roles canvas .. accent
    std::initializer_list<const char*> dark;
};

ColorPalette fullPalette(const Surfaces& s) {
    PaletteColors light;
    PaletteColors dark;
    fill(light, PaletteRole::Canvas, s.light);
    fill(dark, PaletteRole::Canvas, s.dark);
    const QString id = QLatin1String(s.id);
    if (id == u"high_contrast") {
        const AccessibilityPalette* source = findAccessibilityPalette(id);
        fillStatus(light, source->statusLight);
        fillStatus(dark, *source->statusDark);
    } else {
        fillTintedStatus(light, dark);
    }
    return {id, QString::fromUtf8(s.label), QString::fromUtf8(s.description), light, dark};
}

// A palette that only brings the accent and status colours of the
// accessibility palette with the same id; surfaces stay the defaults.
ColorPalette statusOnlyPalette(const char* id, const char* label, const char* description) {
    const AccessibilityPalette* source = findAccessibilityPalette(QLatin1String(id));
    PaletteColors light;
    PaletteColors dark;
    light.set(PaletteRole::Accent, source->accentLight);
    dark.set(PaletteRole::Accent, *source->accentDark);
    fillStatus(light, source->statusLight);
    fillStatus(dark, *source->statusDark);
    return {QLatin1String(id), QString::fromUtf8(label), QString::fromUtf8(description), light, dark};
}

std::vector<ColorPalette> makeColorPalettes() {
    std::vector<ColorPalette> list;
    list.push_back({QStringLiteral("default"), QStringLiteral("Default (accent only)"),
                    QStringLiteral("Standard surfaces and text. Accent and accessibility colors apply only to "
                                   "accent/status."),
                    std::nullopt, std::nullopt});
    const Surfaces full[] = {
        {"ocean",
         "Ocean",
         "Blue-tinted UI. Surfaces, text, and accent in ocean blue.",
         {"#D8E8F0", "#E8F2F8", "#E0EEF6", "#C8E0EE", "#FFFFFF", "#F0F8FC", "#E4F0F8", "#DCEAF4", "#B8D4E6", "#90B8D0",
          "#0A1628", "#2A4A6A", "#507090", "#0078D4"},
         {"#1A2433", "#1E2A3A", "#243344", "#2E4054", "#252F3D", "#2C3848", "#18202D", "#222D3C", "#3A4D66", "#4A6080",
          "#E8F0F8", "#B0C8E0", "#8098B8", "#4DA6FF"}},
        {"forest",
         "Forest",
         "Green-tinted UI. Calm, natural surfaces and accent.",
         {"#D8ECD8", "#E8F4E8", "#E0F0E0", "#C8E4C8", "#FFFFFF", "#F0FCF0", "#E4F2E4", "#DCEADC", "#B0D4B0", "#88B888",
          "#0A1F0A", "#2A4A2A", "#507050", "#107C10"},
         {"#1A2E1A", "#1E3420", "#243C28", "#2E4A32", "#253028", "#2C3830", "#182418", "#222E24", "#3A5240", "#4A6850",
          "#E8F4E8", "#B0D0B0", "#809880", "#6BC06B"}},
        {"sunset",
         "Sunset",
         "Warm orange/amber UI. Cozy surfaces and accent.",
         {"#F0E8D8", "#F8F4E8", "#F6F0E0", "#EEDCC8", "#FFFFFF", "#FFFCF0", "#F8F2E4", "#F4ECDC", "#E6D4B8", "#D0B890",
          "#28180A", "#6A4A2A", "#907050", "#B85B00"},
         {"#332A1A", "#3A3220", "#443C28", "#544A32", "#3D3528", "#484030", "#2D2618", "#3C3424", "#665240", "#806850",
          "#F8F4E8", "#D0C0A0", "#B89880", "#FFB84D"}},
        {"twilight",
         "Twilight",
         "Purple-tinted UI. Surfaces and accent in twilight purple.",
         {"#E8E0F0", "#F2EEF8", "#EEE8F6", "#DDD0EE", "#FFFFFF", "#F8F4FC", "#F0EAF8", "#EAE4F4", "#D4C8E6", "#B8A8D0",
          "#1A0A28", "#4A2A6A", "#706090", "#5B2C91"},
         {"#251A33", "#2A1E3A", "#342444", "#422E54", "#2F253D", "#382C48", "#1D182D", "#2C223C", "#4D3A66", "#604A80",
          "#F0E8F8", "#C8B0E0", "#9880B8", "#B080FF"}},
        {"coral",
         "Coral",
         "Red/coral-tinted UI. Warm, bold surfaces and accent.",
         {"#F0E4E0", "#F8F0EE", "#F6ECEA", "#EED8D4", "#FFFFFF", "#FFF4F2", "#F8EEEC", "#F4E8E6", "#E6D0CC", "#D0B0A8",
          "#280A0A", "#6A2A2A", "#905050", "#C50F1F"},
         {"#331A1A", "#3A2020", "#442828", "#543232", "#3D2828", "#483030", "#2D1818", "#3C2424", "#664040", "#805050",
          "#F8E8E8", "#D0A0A0", "#B88080", "#FF6B7A"}},
        {"teal",
         "Teal",
         "Teal/cyan-tinted UI. Cool, balanced surfaces and accent.",
         {"#D8ECEC", "#E8F4F4", "#E0F0F0", "#C8E4E4", "#FFFFFF", "#F0FCFC", "#E4F2F2", "#DCEAEA", "#B0D4D4", "#88B8B8",
          "#0A1F1F", "#2A4A4A", "#507070", "#008080"},
         {"#1A2E2E", "#1E3434", "#243C3C", "#2E4A4A", "#253030", "#2C3838", "#182424", "#222E2E", "#3A5252", "#4A6868",
          "#E8F4F4", "#B0D0D0", "#809898", "#4DD4D4"}},
        {"rose",
         "Rose",
         "Rose/magenta-tinted UI. Soft, distinctive surfaces and accent.",
         {"#F0E4EC", "#F8F0F4", "#F6ECF2", "#EED8E4", "#FFFFFF", "#FFF4FA", "#F8EEF4", "#F4E8F0", "#E6D0DC", "#D0A8C0",
          "#28101A", "#6A2A4A", "#905070", "#BF0077"},
         {"#331A28", "#3A202E", "#442836", "#543244", "#3D2838", "#483040", "#2D1824", "#3C2430", "#664050", "#805068",
          "#F8E8F0", "#D0A0B8", "#B88098", "#E066B0"}},
        {"high_contrast",
         "High contrast",
         "Grayscale UI. High contrast for low vision or preference.",
         {"#E0E0E0", "#F5F5F5", "#EBEBEB", "#D5D5D5", "#FFFFFF", "#EEEEEE", "#E8E8E8", "#DEDEDE", "#B0B0B0", "#808080",
          "#000000", "#404040", "#606060", "#000000"},
         {"#1A1A1A", "#0D0D0D", "#252525", "#353535", "#1A1A1A", "#2A2A2A", "#121212", "#1F1F1F", "#505050", "#707070",
          "#FFFFFF", "#C0C0C0", "#909090", "#FFFFFF"}},
    };
    for (const Surfaces& s : full) list.push_back(fullPalette(s));
    list.push_back(statusOnlyPalette("deuteranopia", "Deuteranopia-friendly",
                                     "For red-green color vision. Status and accent only; surfaces unchanged."));
    list.push_back(statusOnlyPalette("protanopia", "Protanopia-friendly",
                                     "For red-blind color vision. Status and accent only; surfaces unchanged."));
    list.push_back(statusOnlyPalette("tritanopia", "Tritanopia-friendly",
                                     "For blue-yellow color vision. Status and accent only; surfaces unchanged."));
    return list;
}

AccentSwatch swatch(std::initializer_list<const char*> shades) {
    std::array<QColor, 7> colours{};
    size_t i = 0;
    for (const char* shade : shades) colours[i++] = colorFromHex(shade);
    return AccentSwatch(colours);
}

std::vector<AccentScheme> makeSchemes() {
    const AccentSwatch blue = swatch({"#004A83", "#005494", "#0066B4", "#0078D4", "#268CDA", "#4CA0E0", "#60ABE4"});
    const AccentSwatch orange = swatch({"#993D07", "#AC4508", "#D1540A", "#F7630C", "#F87A30", "#F99154", "#FA9E68"});
    const AccentSwatch purple = swatch({"#472F68", "#513576", "#644293", "#744DA9", "#8664B4", "#9D82C2", "#A890C9"});
    return {
        {QStringLiteral("ocean"), QStringLiteral("Ocean (blue)"), blue},
        {QStringLiteral("forest"), QStringLiteral("Forest (green)"), accentSwatchFrom(colorFromHex("#2E7D32"))},
        {QStringLiteral("sunset"), QStringLiteral("Sunset (orange)"), orange},
        {QStringLiteral("twilight"), QStringLiteral("Twilight (purple)"), purple},
        {QStringLiteral("coral"), QStringLiteral("Coral"), accentSwatchFrom(colorFromHex("#F26B5E"))},
        {QStringLiteral("teal"), QStringLiteral("Teal"), accentSwatchFrom(colorFromHex("#008B8B"))},
        {QStringLiteral("rose"), QStringLiteral("Rose (pink)"), accentSwatchFrom(colorFromHex("#D64878"))},
        {QStringLiteral("high_contrast"), QStringLiteral("High contrast"), blue},
    };
}

}  // namespace

const std::vector<ColorPalette>& builtInColorPalettes() {
    static const std::vector<ColorPalette> list = makeColorPalettes();
    return list;
}

const ColorPalette* findColorPalette(const QString& id) {
    for (const ColorPalette& palette : builtInColorPalettes()) {
        if (palette.id == id) return &palette;
    }
    return nullptr;
}

const std::vector<AccentScheme>& accentSchemes() {
    static const std::vector<AccentScheme> list = makeSchemes();
    return list;
}

const AccentScheme* findAccentScheme(const QString& id) {
    for (const AccentScheme& scheme : accentSchemes()) {
        if (scheme.id == id) return &scheme;
    }
    return nullptr;
}

}  // namespace vlx

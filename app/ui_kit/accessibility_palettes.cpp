/*
 * Holds the built-in accessibility palettes as a fixed table, built on first use and then shared
 * by the picker order and the search by id. Each entry lists its fields in the order the struct
 * declares them, so a new field or a changed order there has to be followed in every entry here.
 */
#include "app/ui_kit/accessibility_palettes.h"

#include "app/ui_kit/color_math.h"

#include <initializer_list>

namespace vlx {
namespace {

// Turns hex strings into the fixed array of status colours. The position of a string decides its
// role, and nothing checks the count: give exactly 14, because fewer leave invalid colours at the
// end and more would write past the array.
std::array<QColor, 14> colours(std::initializer_list<const char*> hex) {
    std::array<QColor, 14> result{};
    size_t i = 0;
    for (const char* h : hex) result[i++] = colorFromHex(h);
    return result;
}

std::vector<AccessibilityPalette> makeAccessibilityPalettes() {
    std::vector<AccessibilityPalette> list;
    // The one entry without dark colours, neither accent nor status, so users of accentDark and
    // statusDark have to check for a value before reading it.
    list.push_back({QStringLiteral("default"), QStringLiteral("Default"),
                    QStringLiteral("Standard colors. Accent and status use theme defaults."), colorFromHex("#0078D4"),
                    std::nullopt,
                    colours({"#107C10", "#DFF6DF", "#E8D4E8", "#4A1942", "#FFF4CE", "#5D4E00", "#CCE5FF", "#003366",
                             "#EDE3FF", "#3D2266", "#F3D6F3", "#4A1A4A", "#FDE7E9", "#B50A0A"}),
                    std::nullopt});
    // From here on each entry has two status sets, the light one first and the dark one second,
    // with the same roles at the same positions.
    list.push_back({QStringLiteral("deuteranopia"), QStringLiteral("Deuteranopia-friendly"),
                    QStringLiteral("For red-green color vision deficiency. Blue/orange/magenta palette."),
                    colorFromHex("#0078D4"), colorFromHex("#4DA6FF"),
                    colours({"#1A6BB3", "#E6F2FF", "#9B3D8C", "#FFE6FA", "#E68619", "#1A0F00", "#0E7C7C", "#E6FFFF",
                             "#96ECEC", "#14141F", "#6B3A6B", "#F0E0F0", "#B22222", "#FFE0E0"}),
                    colours({"#0E4A7A", "#B3D9FF", "#6B2A62", "#E8B5E0", "#B07500", "#1A0F00", "#004D4D", "#99CCCC",
                             "#89EAEA", "#0E2A2A", "#4A284A", "#E8B5E8", "#5A0F1F", "#F4A0A0"})});
    list.push_back({QStringLiteral("protanopia"), QStringLiteral("Protanopia-friendly"),
                    QStringLiteral("For red-blind color vision. Blue/orange/cyan palette."), colorFromHex("#0070D0"),
                    colorFromHex("#5EB0FF"),
                    colours({"#1E7E1E", "#E8F5E9", "#8B008B", "#F8E0F8", "#D2691E", "#1A0F00", "#007E7E", "#E0FFFF",
                             "#2F3FD6", "#EEF0FF", "#4B0082", "#E6E6FA", "#8B0000", "#FFCCCC"}),
                    colours({"#0E5E0E", "#B8E6B8", "#5C005C", "#E8B5E8", "#8B4500", "#FFD699", "#157F7F", "#F0FFFF",
                             "#3A4BE0", "#E8EBFF", "#33005C", "#C9B5E8", "#5C0000", "#F4A0A0"})});
    list.push_back({QStringLiteral("tritanopia"), QStringLiteral("Tritanopia-friendly"),
                    QStringLiteral("For blue-yellow color vision deficiency. Red/green/cyan palette."),
                    colorFromHex("#DC143C"), colorFromHex("#FF4D6A"),
                    colours({"#2A8150", "#E0FFF0", "#8B008B", "#F8E0F8", "#FF69B4", "#1A0010", "#00CED1", "#001A1A",
                             "#AA4C4C", "#FFE4E4", "#7A5CB5", "#F5F0FF", "#B22222", "#FFE0E0"}),
                    colours({"#1A5C38", "#A3E6C8", "#5C005C", "#E8B5E8", "#A92A6A", "#FFCCE5", "#00787A", "#99FFFF",
                             "#733030", "#E8A0A0", "#5C48A8", "#D4C8F0", "#7A1717", "#F4A0A0"})});
    // The accent turns from black in the light set to white in the dark one. In both status sets
    // every second colour is white, and the greys between are lighter in the dark set, such as
    // #2D2D2D against #3D3D3D.
    list.push_back({QStringLiteral("high_contrast"), QStringLiteral("High contrast"),
                    QStringLiteral("Grayscale. For low vision or total color blindness."), colorFromHex("#000000"),
                    colorFromHex("#FFFFFF"),
                    colours({"#2D2D2D", "#FFFFFF", "#4A4A4A", "#FFFFFF", "#5C5C5C", "#FFFFFF", "#3D3D3D", "#FFFFFF",
                             "#1A1A1A", "#FFFFFF", "#363636", "#FFFFFF", "#0D0D0D", "#FFFFFF"}),
                    colours({"#3D3D3D", "#FFFFFF", "#5A5A5A", "#FFFFFF", "#6C6C6C", "#FFFFFF", "#4D4D4D", "#FFFFFF",
                             "#2A2A2A", "#FFFFFF", "#464646", "#FFFFFF", "#1A1A1A", "#FFFFFF"})});
    return list;
}

}  // namespace

// The list is built once, at the first call, and does not change afterwards, so references and
// pointers into it stay valid while the program runs.
const std::vector<AccessibilityPalette>& accessibilityPalettes() {
    static const std::vector<AccessibilityPalette> list = makeAccessibilityPalettes();
    return list;
}

// Compares ids exactly and returns null for an unknown one, which callers have to handle. The
// pointer leads into the shared list and must not be deleted.
const AccessibilityPalette* findAccessibilityPalette(const QString& id) {
    for (const AccessibilityPalette& palette : accessibilityPalettes()) {
        if (palette.id == id) return &palette;
    }
    return nullptr;
}

}  // namespace vlx

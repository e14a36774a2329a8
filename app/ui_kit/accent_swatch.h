#pragma once

#include <QColor>
#include <QStringView>

#include <array>
#include <optional>

namespace vlx {

enum class AccentShade { Darkest, Darker, Dark, Normal, Light, Lighter, Lightest };

// An accent colour with its seven named shades. Used as a colour, the swatch
// is its "normal" shade.
class AccentSwatch {
public:
    AccentSwatch() = default;
    // Shades in the order darkest, darker, dark, normal, light, lighter, lightest.
    explicit AccentSwatch(const std::array<QColor, 7>& shades) : shades_(shades) {}

    QColor shade(AccentShade which) const { return shades_[static_cast<size_t>(which)]; }
    // Looks a shade up by its key ("darkest" ... "lightest"); nothing for another key.
    std::optional<QColor> shade(QStringView key) const;
    QColor color() const { return shade(AccentShade::Normal); }

    bool operator==(const AccentSwatch& other) const { return shades_ == other.shades_; }

private:
    std::array<QColor, 7> shades_{};
};

// The swatch of one base colour: each darker shade mixes the base, channel by
// channel and alpha included, 15 %, 30 % or 38 % of the way to black, each
// lighter shade the same way to white. No channel is rounded.
AccentSwatch accentSwatchFrom(const QColor& base);

}  // namespace vlx

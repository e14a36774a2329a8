/*
 * Derives the seven shades of an accent from one base colour and finds a shade by its key.
 */
#include "app/ui_kit/accent_swatch.h"

namespace vlx {
namespace {

// Black and white are opaque, so the alpha channel always moves towards 1.
QColor mixTowards(const QColor& base, double target, double amount) {
    // Moves a channel part of the way to its target: 0.5 mixed 0.30 towards white gives 0.65,
    // towards black 0.35.
    auto mix = [&](float channel, double to) { return static_cast<float>(channel + (to - channel) * amount); };
    return QColor::fromRgbF(mix(base.redF(), target), mix(base.greenF(), target), mix(base.blueF(), target),
                            mix(base.alphaF(), 1.0));
}

}  // namespace

std::optional<QColor> AccentSwatch::shade(QStringView key) const {
    // The order must match AccentShade and shades_, since the position found here indexes the
    // shades. Keys match exactly, case included.
    static const std::array<QStringView, 7> kKeys{u"darkest", u"darker",  u"dark",    u"normal",
                                                  u"light",   u"lighter", u"lightest"};
    for (size_t i = 0; i < kKeys.size(); ++i) {
        if (kKeys[i] == key) return shades_[i];
    }
    return std::nullopt;
}

AccentSwatch accentSwatchFrom(const QColor& base) {
    return AccentSwatch({mixTowards(base, 0.0, 0.38), mixTowards(base, 0.0, 0.30), mixTowards(base, 0.0, 0.15), base,
                         mixTowards(base, 1.0, 0.15), mixTowards(base, 1.0, 0.30), mixTowards(base, 1.0, 0.38)});
}

}  // namespace vlx

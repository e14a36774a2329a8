/*
 * Builds labels and buttons, the themed ones styled from the palette of their scope. toneLabel and
 * PrimaryButton each attach a RestyleHook that reads the palette afresh on every run, so no colour
 * is kept that a theme change would leave stale.
 */
#include "app/ui_kit/tone_controls.h"

#include "app/ui_kit/color_math.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"

namespace vlx {
namespace {

QColor toneColour(const AppPalette& palette, TextTone tone) {
    switch (tone) {
        case TextTone::Primary:
            return palette.textPrimaryColor();
        case TextTone::Secondary:
            return palette.textSecondaryColor();
        case TextTone::Muted:
            return palette.textMutedColor();
        case TextTone::Accent:
            // Leaves the switch for the return below it, which also covers a value outside the
            // enum.
            break;
    }
    return palette.accentColor();
}

}  // namespace

QLabel* toneLabel(const QString& text, double size, TextTone tone, int weight, QWidget* parent, bool wrap) {
    QLabel* label = plainLabel(text, parent);
    label->setWordWrap(wrap);
    // The hook is a child of the label and goes with it, so the captured pointer stays valid for
    // as long as the hook runs. Creating it runs the restyle once, so the label is returned
    // already styled.
    new RestyleHook(label, [label, size, tone, weight] {
        label->setFont(fontOfSize(size, weight));
        setTextColour(label, toneColour(paletteOf(label), tone));
    });
    return label;
}

PrimaryButton::PrimaryButton(const QString& label, QWidget* parent) : QPushButton(label, parent) {
    // Outside a dialog a QPushButton is not auto-default at first, and it would then ignore
    // Return.
    setAutoDefault(true);
    setCursor(Qt::PointingHandCursor);
    new RestyleHook(this, [this] { restyle(); });
}

void PrimaryButton::restyle() {
    const AppPalette palette = paletteOf(this);
    // The text colour is computed from this fill, so it follows the accent.
    const QColor fill = palette.accentColor();
    setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 4px; "
                                 "padding: 7px 18px; font-weight: 600; }"
                                 "QPushButton:focus { border: 2px solid %3; }"
                                 "QPushButton:disabled { background: %4; color: %5; }")
                      .arg(cssColor(fill), cssColor(textColorOn(fill)), cssColor(palette.textPrimaryColor()),
                           cssColor(palette.surfaceVariantColor()), cssColor(palette.textMutedColor())));
}

QPushButton* secondaryButton(const QString& label, QWidget* parent) {
    auto* button = new QPushButton(label, parent);
    button->setAutoDefault(true);
    return button;
}

}  // namespace vlx

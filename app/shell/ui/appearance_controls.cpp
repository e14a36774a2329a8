/*
 * Lets the user choose the look and puts a choice in force as soon as it is made.
 * AppearanceControls keeps one ThemeSelection: a picker's handler writes its own field, then
 * report() hands the whole selection to the callback. AppearanceDialog fills the first selection
 * from the ThemeState and passes a callback that runs applyThemeSelection(), so a choice travels
 * from picker to selection to theme. The box for complementary accents stands outside that path
 * and sets the theme directly.
 */
#include "app/shell/ui/appearance_controls.h"

#include "app/shell/ui/shell_widgets.h"
#include "app/ui_kit/accessibility_palettes.h"
#include "app/ui_kit/choice_controls.h"
#include "app/ui_kit/color_palettes.h"
#include "app/ui_kit/seed_palette.h"
#include "app/ui_kit/settings_blocks.h"
#include "app/ui_kit/theme_state.h"
#include "app/yard/ui/list/yard_status_samples.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vlx {
namespace {

// ARGB: alpha ff, red 00, green 78, blue d4. As a number it is 4278221012, too large for a signed
// 32-bit integer, hence qint64. It is both the picker's starting colour and the accent applied
// when "custom" is chosen with no colour stored.
constexpr qint64 kDefaultCustomAccent = 0xff0078d4;

}  // namespace

AppearanceControls::AppearanceControls(ThemeSelection initial, std::function<void(const ThemeSelection&)> onChanged,
                                       QWidget* parent)
    : QWidget(parent), selection_(std::move(initial)), onChanged_(std::move(onChanged)) {
    // Index 0 is Dark and 1 is Light. A mode other than "light" shows as Dark, the same fallback
    // applyThemeSelection() uses, so the control and the applied look agree.
    theme_ = segmentedChoice(selection_.themeMode == QLatin1String("light") ? 1 : 0,
                             {QStringLiteral("Dark"), QStringLiteral("Light")}, [this](int index) {
                                 selection_.themeMode = index == 1 ? QStringLiteral("light") : QStringLiteral("dark");
                                 theme_->setSelected(index);
                                 report();
                             });
    QList<ComboOption> accents;
    for (const AccentScheme& scheme : accentSchemes()) {
        accents.append(comboOption(scheme.id, scheme.label, std::nullopt, {scheme.swatch.color()}));
    }
    // The id "custom" is the one chooseAccent() and applyThemeSelection() test for; all three have
    // to change together.
    accents.append(comboOption(QStringLiteral("custom"), QStringLiteral("Custom colour…")));
    AppComboBox* accent = comboBox(
        selection_.accentScheme, accents, [this](const QString& scheme) { chooseAccent(scheme); }, VlxComboWidth::Wide);
    QList<ComboOption> palettes{
        comboOption(QStringLiteral("seed"), dynamicPalettePickerLabel(), dynamicPaletteDescription())};
    for (const ColorPalette& palette : builtInColorPalettes()) {
        palettes.append(comboOption(palette.id, palette.label, palette.description));
    }
    AppComboBox* colorPalette = comboBox(
        selection_.colorPalette, palettes,
        [this](const QString& id) {
            selection_.colorPalette = id;
            report();
        },
        VlxComboWidth::Wide);
    colorPalette->setObjectName(QStringLiteral("colorPaletteChoice"));
    QList<ComboOption> vision;
    for (const AccessibilityPalette& palette : accessibilityPalettes()) {
        vision.append(comboOption(palette.id, palette.label, palette.description));
    }
    AppComboBox* visionPalette = comboBox(
        selection_.accessibilityPalette, vision,
        [this](const QString& id) {
            selection_.accessibilityPalette = id;
            report();
        },
        VlxComboWidth::Wide);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(settingRow(QStringLiteral("Theme"), theme_));
    column->addWidget(settingRow(QStringLiteral("Accent colour"), accent));
    column->addWidget(settingRow(QStringLiteral("Colour palette"), colorPalette));
    column->addWidget(settingRow(QStringLiteral("Colour vision"), visionPalette));
}

// The picker opens only for "custom" and blocks until it closes. Cancelling it returns an invalid
// colour: customAccent stays as it was, while the scheme still becomes "custom" and is reported.
void AppearanceControls::chooseAccent(const QString& scheme) {
    if (scheme == QLatin1String("custom")) {
        const QColor start =
            QColor::fromRgba(static_cast<QRgb>(selection_.customAccent.value_or(kDefaultCustomAccent)));
        const QColor picked = QColorDialog::getColor(start, this, QStringLiteral("Custom accent colour"));
        // rgba() is unsigned, so widening it keeps the value positive: pure red, 0xffff0000, is
        // stored as 4294901760.
        if (picked.isValid()) selection_.customAccent = static_cast<qint64>(picked.rgba());
    }
    selection_.accentScheme = scheme;
    report();
}

// Calling an empty std::function throws, so a control built without a callback just keeps its
// selection.
void AppearanceControls::report() {
    if (onChanged_) onChanged_(selection_);
}

// The colour is set before the scheme that uses it. With another scheme the stored custom colour
// is left out and the theme's own one is not touched here.
void applyThemeSelection(ThemeState& theme, const ThemeSelection& selection) {
    theme.setThemeMode(selection.themeMode == QLatin1String("light") ? ThemeMode::Light : ThemeMode::Dark);
    if (selection.accentScheme == QLatin1String("custom")) {
        theme.setCustomAccent(static_cast<quint32>(selection.customAccent.value_or(kDefaultCustomAccent)));
    }
    theme.setAccentScheme(selection.accentScheme);
    theme.setColorPalette(selection.colorPalette);
    theme.setAccessibilityPalette(selection.accessibilityPalette);
}

// The handlers hold the theme by reference, so it must outlive the dialog.
AppearanceDialog::AppearanceDialog(ThemeState& theme, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Customize appearance"));
    setMinimumWidth(560);
    const ThemeSettings& current = theme.settings();
    ThemeSelection selection;
    selection.themeMode = current.themeMode == ThemeMode::Light ? QStringLiteral("light") : QStringLiteral("dark");
    selection.accentScheme = current.accentScheme;
    // An unset colour stays unset in the selection, which leaves the default to be filled in where
    // the colour is used.
    if (current.customAccent) selection.customAccent = static_cast<qint64>(*current.customAccent);
    selection.colorPalette = current.colorPalette;
    selection.accessibilityPalette = current.accessibilityPalette;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 16);
    column->setSpacing(12);
    column->addWidget(toneLabel(QStringLiteral("Customize appearance"), 16, TextTone::Primary, 600));
    column->addWidget(new AppearanceControls(
        selection, [&theme](const ThemeSelection& chosen) { applyThemeSelection(theme, chosen); }));
    auto* complementary = new QCheckBox(QStringLiteral("Complementary accents (experimental)"));
    complementary->setObjectName(QStringLiteral("complementaryAccents"));
    // Set before the signal is connected, so opening the dialog does not write the setting back to
    // the theme.
    complementary->setChecked(current.complementaryAccents);
    complementary->setToolTip(QStringLiteral(
        "Gives the Dynamic palette a second hue, a third of the colour wheel away from the accent, for its hover, "
        "variant and border colours."));
    connect(complementary, &QCheckBox::toggled, this, [&theme](bool on) { theme.setComplementaryAccents(on); });
    column->addWidget(complementary);
    // What the choices do to the Switching Yard's status colours.
    column->addWidget(yardStatusPreview());
    // There is nothing left to apply or take back here: the choices are already in force, however
    // the dialog is closed.
    auto* close = new PrimaryButton(QStringLiteral("Close"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    column->addWidget(close, 0, Qt::AlignRight);
}

}  // namespace vlx

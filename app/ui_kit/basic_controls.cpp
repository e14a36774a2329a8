#include "app/ui_kit/basic_controls.h"

#include "app/ui_kit/color_math.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/list_rows.h"
#include "app/ui_kit/settings_blocks.h"
#include "app/ui_kit/ui_scope.h"

#include <QBoxLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace vlx {
namespace {

// A status written on the page itself. A status role's text colour is made
// for its own fill, and the dark palettes pair bright fills with dark text:
// of the two, the one that stands out more from the canvas is taken.
QColor statusOnCanvas(const AppPalette& palette, const QColor& text, const QColor& fill) {
    const QColor canvas = palette.canvasColor();
    return contrastRatio(text, canvas) >= contrastRatio(fill, canvas) ? text : fill;
}

QColor toneColour(const AppPalette& palette, TextTone tone) {
    switch (tone) {
        case TextTone::Primary:
            return palette.textPrimaryColor();
        case TextTone::Secondary:
            return palette.textSecondaryColor();
        case TextTone::Muted:
            return palette.textMutedColor();
        case TextTone::Warning:
            return statusOnCanvas(palette, palette.warningTextColor(), palette.warningBackgroundColor());
        case TextTone::Error:
            return statusOnCanvas(palette, palette.errorTextColor(), palette.errorBackgroundColor());
        case TextTone::Success:
            // The palettes' success green is made for chips and marks; the
            // contrast-safe green reads as text where it stands out more.
            return statusOnCanvas(palette, palette.successColor(), palette.contrastOkColor());
        case TextTone::Accent:
            break;
    }
    return palette.accentColor();
}

// The look a tone label is restyled to; kept on the label so that a change of
// tone outlives the next theme change.
constexpr char kToneProperty[] = "vlxTextTone";
constexpr char kWeightProperty[] = "vlxTextWeight";
constexpr char kSizeProperty[] = "vlxTextSize";
// Set while a tone label's colour comes from `setTextTone` with a palette colour.
constexpr char kOwnColourProperty[] = "vlxTextOwnColour";
constexpr char kTextColourHookName[] = "vlxTextColourHook";

void followTextColour(QWidget* widget, PaletteColour colourOf) {
    // One hook per widget: hooks restyle in turn, so an older one would win.
    delete widget->findChild<RestyleHook*>(QLatin1StringView(kTextColourHookName), Qt::FindDirectChildrenOnly);
    if (!colourOf) return;
    auto* hook = new RestyleHook(widget, [widget, colourOf = std::move(colourOf)] {
        setTextColour(widget, colourOf(paletteOf(widget)));
    });
    hook->setObjectName(QLatin1StringView(kTextColourHookName));
}

void restyleToneLabel(QLabel* label) {
    const auto tone = static_cast<TextTone>(label->property(kToneProperty).toInt());
    label->setFont(fontOfSize(label->property(kSizeProperty).toDouble(), label->property(kWeightProperty).toInt()));
    if (!label->property(kOwnColourProperty).toBool()) setTextColour(label, toneColour(paletteOf(label), tone));
}

}  // namespace

QLabel* toneLabel(const QString& text, double size, TextTone tone, int weight, QWidget* parent, bool wrap) {
    QLabel* label = plainLabel(text, parent);
    label->setWordWrap(wrap);
    label->setProperty(kToneProperty, static_cast<int>(tone));
    label->setProperty(kWeightProperty, weight);
    label->setProperty(kSizeProperty, size);
    new RestyleHook(label, [label] { restyleToneLabel(label); });
    return label;
}

void setLabelTone(QLabel* label, TextTone tone, std::optional<int> weight) {
    Q_ASSERT(label->property(kSizeProperty).isValid());
    label->setProperty(kToneProperty, static_cast<int>(tone));
    if (weight) label->setProperty(kWeightProperty, *weight);
    label->setProperty(kOwnColourProperty, false);
    followTextColour(label, {});
    restyleToneLabel(label);
}

void setTextTone(QWidget* widget, TextTone tone) {
    if (auto* label = qobject_cast<QLabel*>(widget); label != nullptr && label->property(kSizeProperty).isValid()) {
        setLabelTone(label, tone);
        return;
    }
    followTextColour(widget, [tone](const AppPalette& palette) { return toneColour(palette, tone); });
}

void setTextTone(QWidget* widget, PaletteColour colour) {
    // A tone label keeps its size and weight and leaves the colour to the hook.
    if (widget->property(kSizeProperty).isValid()) widget->setProperty(kOwnColourProperty, true);
    followTextColour(widget, std::move(colour));
}

void setChipColours(QLabel* chip, PaletteColour ink, PaletteColour fill, int radius) {
    // One hook per chip, as for text colours: an older one would win.
    static constexpr char kChipHookName[] = "vlxChipColoursHook";
    delete chip->findChild<RestyleHook*>(QLatin1StringView(kChipHookName), Qt::FindDirectChildrenOnly);
    auto* hook = new RestyleHook(chip, [chip, ink = std::move(ink), fill = std::move(fill), radius] {
        const AppPalette palette = paletteOf(chip);
        chip->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: %3px; }")
                                .arg(cssColor(ink(palette)), cssColor(fill(palette)))
                                .arg(radius));
    });
    hook->setObjectName(QLatin1StringView(kChipHookName));
}

QLabel* toneIconLabel(const QIcon& icon, int size, TextTone tone, QWidget* parent) {
    auto* label = new QLabel(parent);
    new RestyleHook(label, [label, icon, size, tone] {
        label->setPixmap(tintedPixmap(icon, toneColour(paletteOf(label), tone), size, label->devicePixelRatioF()));
    });
    return label;
}

PrimaryButton::PrimaryButton(const QString& label, QWidget* parent) : QPushButton(label, parent) {
    setAutoDefault(true);
    setCursor(Qt::PointingHandCursor);
    new RestyleHook(this, [this] { restyle(); });
}

void PrimaryButton::restyle() {
    const AppPalette palette = paletteOf(this);
    const QColor fill = palette.accentColor();
    // The focus ring takes the place of a transparent border of the same
    // width, so focusing the button does not shrink the room for its label.
    setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 2px solid transparent; "
                                 "border-radius: 4px; padding: 5px 16px; font-weight: 600; }"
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

void centredLine(QBoxLayout* column, QLabel* label) {
    label->setAlignment(Qt::AlignHCenter);
    column->addWidget(label);
}

QPushButton* foldHeaderButton(const QString& label, QWidget* parent) {
    auto* button = new QPushButton(label, parent);
    button->setFlat(true);
    // A push button centres its text; only a style sheet puts it at the left.
    button->setStyleSheet(QStringLiteral("text-align: left; font-weight: 600;"));
    return button;
}

ComboOption comboOption(const QString& value, const QString& label, std::optional<QString> description,
                        QList<QColor> swatches) {
    ComboOption option;
    option.value = value;
    option.label = label;
    option.description = std::move(description);
    option.swatches = std::move(swatches);
    return option;
}

QList<ComboOption> comboOptions(const std::vector<std::pair<QString, QString>>& choices) {
    QList<ComboOption> options;
    for (const auto& [value, label] : choices) options.append(comboOption(value, label));
    return options;
}

AppComboBox* comboBox(const QString& value, QList<ComboOption> options, std::function<void(const QString&)> onChanged,
                      VlxComboWidth width) {
    AppComboBox::Config config;
    config.value = value;
    config.options = std::move(options);
    config.onChanged = std::move(onChanged);
    config.width = width;
    return new AppComboBox(std::move(config));
}

QWidget* settingRow(const QString& caption, QWidget* control) {
    // A control that does not grow keeps to the left of its space.
    auto* holder = new QWidget;
    auto* line = new QHBoxLayout(holder);
    line->setContentsMargins(0, 0, 0, 0);
    const bool grows = (control->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag) != 0;
    line->addWidget(control, grows ? 1 : 0);
    if (!grows) line->addStretch(1);
    auto* row = new LabelledSettingRow(LabelledSettingRow::Variant::General, caption, holder);
    row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return row;
}

QWidget* divider() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    new RestyleHook(line, [line] { setTextColour(line, paletteOf(line).borderColor()); });
    return line;
}

QWidget* surfacePanel(QWidget* child) {
    auto* panel = new TintedPanel(Qt::transparent, Qt::transparent, child);
    new RestyleHook(panel, [panel] {
        const AppPalette palette = paletteOf(panel);
        panel->setFill(palette.subtleSurfaceColor());
        panel->setBorder(palette.borderColor(), 1);
    });
    return panel;
}

QWidget* helpCard(const QString& title, const QString& text) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(toneLabel(title, 13, TextTone::Primary, 600));
    column->addWidget(toneLabel(text, 12, TextTone::Secondary));
    return surfacePanel(body);
}

QIcon appIcon(const QString& name) {
    return QIcon(QStringLiteral(":/assets/icons/%1.svg").arg(name));
}

QString literalAmpersands(const QString& text) {
    QString escaped = text;
    return escaped.replace(u'&', QStringLiteral("&&"));
}

QString shownText(const QString& mnemonicText) {
    QString shown;
    shown.reserve(mnemonicText.size());
    for (qsizetype i = 0; i < mnemonicText.size(); ++i) {
        if (mnemonicText[i] == u'&' && i + 1 < mnemonicText.size()) ++i;
        shown += mnemonicText[i];
    }
    return shown;
}

}  // namespace vlx

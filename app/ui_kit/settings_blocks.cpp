#include "app/ui_kit/settings_blocks.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"

#include <QBoxLayout>
#include <QLabel>

namespace vlx {

SettingsSectionCard::SettingsSectionCard(Variant variant, const QString& title, const QList<QWidget*>& children,
                                         QWidget* trailing, QWidget* parent)
    : QWidget(parent), variant_(variant), card_(new PaintedPanel), title_(plainLabel(title)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, variant == Variant::B ? 0 : 12);
    outer->addWidget(card_);
    auto* column = new QVBoxLayout(card_);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(title_, 1);
    const bool withTrailing = variant == Variant::C && trailing != nullptr;
    if (withTrailing) header->addWidget(trailing);
    column->addLayout(header);
    // A card without a title starts with its first child, not with an empty line.
    const bool headed = !title.isEmpty() || withTrailing;
    title_->setVisible(headed);
    if (headed && !children.isEmpty()) column->addSpacing(12);
    for (QWidget* child : children) column->addWidget(child);
    setSizePolicy(variant == Variant::C ? QSizePolicy::Maximum : QSizePolicy::Expanding, QSizePolicy::Maximum);
    new RestyleHook(this, [this] { restyle(); });
}

void SettingsSectionCard::restyle() {
    const AppPalette palette = paletteOf(this);
    card_->setFill(palette.backgroundColor());
    card_->setBorder(palette.borderColor(), 1.0);
    card_->setRadius(6);
    if (variant_ == Variant::C) {
        title_->setFont(fontOfSize(14, QFont::DemiBold));
        title_->setPalette(QPalette());  // the default text colour
    } else {
        title_->setFont(fontOfSize(13, QFont::DemiBold));
        setTextColour(title_, palette.textPrimaryColor());
    }
}

namespace {

struct RowLook {
    int captionWidth;
    int above;
    int below;
};

RowLook lookOf(LabelledSettingRow::Variant variant) {
    switch (variant) {
        case LabelledSettingRow::Variant::AiModels:
            return {140, 0, 12};
        case LabelledSettingRow::Variant::General:
            return {180, 0, 12};
        case LabelledSettingRow::Variant::Naming:
            return {180, 0, 8};
        case LabelledSettingRow::Variant::Compact:
            break;
    }
    return {140, 4, 4};
}

constexpr int kNarrowWidth = 480;

}  // namespace

LabelledSettingRow::LabelledSettingRow(Variant variant, const QString& caption, QWidget* control, QWidget* parent)
    : QWidget(parent), variant_(variant), caption_(plainLabel(caption)) {
    const RowLook look = lookOf(variant);
    row_ = new QBoxLayout(QBoxLayout::LeftToRight, this);
    row_->setContentsMargins(0, look.above, 0, look.below);
    row_->setSpacing(0);
    caption_->setFixedWidth(look.captionWidth);
    // A caption longer than its column goes on to a second line, never cut.
    caption_->setWordWrap(true);
    row_->addWidget(caption_, 0, Qt::AlignVCenter);
    if (control != nullptr) row_->addWidget(control, 1, Qt::AlignVCenter);
    new RestyleHook(this, [this] { restyle(); });
}

void LabelledSettingRow::restyle() {
    caption_->setFont(fontOfSize(12));
    setTextColour(caption_, paletteOf(this).textSecondaryColor());
}

void LabelledSettingRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange(width());
}

void LabelledSettingRow::arrange(int width) {
    const bool stack = variant_ == Variant::Naming && width < kNarrowWidth;
    if (stack == stacked_) return;
    stacked_ = stack;
    row_->setDirection(stack ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    row_->setSpacing(stack ? 4 : 0);
    if (stack) {
        caption_->setMinimumWidth(0);
        caption_->setMaximumWidth(QWIDGETSIZE_MAX);
    } else {
        caption_->setFixedWidth(lookOf(variant_).captionWidth);
    }
    for (int i = 0; i < row_->count(); ++i) row_->itemAt(i)->setAlignment(stack ? Qt::Alignment() : Qt::AlignVCenter);
}

LabelledField::LabelledField(const QString& caption, QWidget* control, QWidget* parent)
    : QWidget(parent), caption_(plainLabel(caption)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 12);
    column->setSpacing(4);
    column->addWidget(caption_);
    if (control != nullptr) column->addWidget(control);
    new RestyleHook(this, [this] {
        caption_->setFont(fontOfSize(12));
        setTextColour(caption_, paletteOf(this).textSecondaryColor());
    });
}

SettingsNoteLine::SettingsNoteLine(const QString& text, const QColor& colour, QWidget* parent)
    : QWidget(parent), label_(new QLabel) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 0);
    column->addWidget(label_);
    setSpacedText(label_, text, colour, 11, 140);
}

SettingsBulletLine::SettingsBulletLine(const QString& text, QWidget* parent)
    : QWidget(parent), text_(text), label_(new QLabel), dot_(new PaintedPanel) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 0, 4);
    row->setSpacing(8);
    dot_->setFixedSize(4, 4);
    dot_->setRadius(2);
    auto* dotColumn = new QVBoxLayout;
    dotColumn->setContentsMargins(0, 6, 0, 0);
    dotColumn->addWidget(dot_);
    dotColumn->addStretch();
    row->addLayout(dotColumn);
    row->addWidget(label_, 1);
    new RestyleHook(this, [this] { restyle(); });
}

void SettingsBulletLine::restyle() {
    const AppPalette palette = paletteOf(this);
    dot_->setFill(palette.textSecondaryColor());
    setSpacedText(label_, text_, palette.textPrimaryColor(), 11, 140);
}

SettingsCategoryEntry::SettingsCategoryEntry(const SettingsCategoryRecord& category, bool selected,
                                             std::function<void()> onTap, QWidget* parent)
    : TapPanel(std::move(onTap), parent), category_(category), selected_(selected) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(10);
    icon_ = new QLabel;
    label_ = new ElidedLabel(category.label, 1);
    row->addWidget(icon_);
    row->addWidget(label_, 1);
    if (category.comingLater) {
        pill_ = plainLabel(QStringLiteral("soon"));
        row->addWidget(pill_);
        if (!category.hint.isEmpty()) setToolTip(category.hint);
    }
    setAccessibleName(category.label);
    setRadius(4);
    new RestyleHook(this, [this] { restyle(); });
}

void SettingsCategoryEntry::restyle() {
    const AppPalette palette = paletteOf(this);
    setFrame(selected_ ? palette.surfaceVariantColor() : QColor(Qt::transparent), Qt::transparent, 0);
    icon_->setPixmap(tintedPixmap(category_.icon, selected_ ? palette.accentColor() : palette.textSecondaryColor(), 16,
                                  devicePixelRatioF()));
    label_->setFont(fontOfSize(13, selected_ ? QFont::DemiBold : QFont::Normal));
    setTextColour(label_, palette.textPrimaryColor());
    if (pill_ != nullptr) {
        pill_->setFont(fontOfSize(9, QFont::DemiBold));
        pill_->setStyleSheet(
            QStringLiteral("QLabel { color: %1; background: %2; border-radius: 8px; padding: 1px 6px; }")
                .arg(cssColor(palette.warningTextColor()), cssColor(palette.warningBackgroundColor())));
    }
}

QWidget* settingsPageHeader(const QString& title, const QString& subtitle, TintedPixmapMaker icon) {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    auto* picture = new QLabel;
    new RestyleHook(picture, [picture, icon = std::move(icon)] {
        picture->setPixmap(icon(paletteOf(picture).textSecondaryColor(), 24, picture->devicePixelRatioF()));
    });
    row->addWidget(picture, 0, Qt::AlignTop);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    lines->addWidget(toneLabel(title, 20, TextTone::Primary, 600));
    lines->addWidget(toneLabel(subtitle, 13, TextTone::Muted));
    row->addLayout(lines, 1);
    return header;
}

}  // namespace vlx

/*
 * Implements the drop-down, the segmented row and the path line. Each builds its child widgets or
 * model rows once in its constructor, then leaves fonts, spacing and theme-coloured icons to its
 * restyle method, run through a RestyleHook. The drop-down keeps each option's value, description
 * and swatches under item roles, which the list delegate and restyle read back. User choices go
 * out through the owner's callback, while setValue and setSelected bring the owner's state in
 * without calling it.
 */
#include "app/ui_kit/choice_controls.h"

#include "app/ui_kit/clipboard_copy.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/path_display.h"
#include "app/ui_kit/ui_scope.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QWheelEvent>

namespace vlx {
namespace {

constexpr int kSwatchSize = 12;
constexpr int kSwatchGap = 4;
constexpr int kSwatchesRole = Qt::UserRole + 2;

// Draws the swatches side by side as circles on a transparent strip. The pixmap is allocated in
// device pixels but painted in logical ones: three swatches take 3 * (12 + 4) = 48 by 12, which at
// a ratio of 2 is a 96 by 24 pixmap. The width includes a gap after the last circle, which keeps
// it apart from the label.
QPixmap swatchStrip(const QList<QColor>& swatches, const QColor& border, qreal ratio) {
    const int width = static_cast<int>(swatches.size()) * (kSwatchSize + kSwatchGap);
    QPixmap strip(QSize(width, kSwatchSize) * ratio);
    strip.setDevicePixelRatio(ratio);
    strip.fill(Qt::transparent);
    QPainter painter(&strip);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(border, 1.0));
    for (qsizetype i = 0; i < swatches.size(); ++i) {
        painter.setBrush(swatches[i]);
        // The one-pixel pen is centred on the outline, so the circle is inset by half a pixel and
        // is 11 across; with its border it fills exactly 0 to 12 and is not clipped.
        painter.drawEllipse(QRectF(i * (kSwatchSize + kSwatchGap) + 0.5, 0.5, kSwatchSize - 1, kSwatchSize - 1));
    }
    return strip;
}

// The open list: swatches, the label, and under it the description when the
// option has one, each on one line with an ellipsis.
class ComboOptionDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Options without a description are left to the standard painting. For the others the style
    // draws the row with text and icon removed, which leaves the background and the selection or
    // hover state, and then the icon and two lines of text are placed on top by hand.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QString description = index.data(kComboDescriptionRole).toString();
        if (description.isEmpty()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem base = option;
        initStyleOption(&base, index);
        base.text.clear();
        base.icon = QIcon();
        const QWidget* widget = option.widget;
        QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &base, painter, widget);
        QRect area = option.rect.adjusted(4, 2, -4, -2);
        const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
        if (!icon.isNull()) {
            const QSize size = icon.availableSizes().value(0, QSize(kSwatchSize, kSwatchSize));
            icon.paint(painter, QRect(area.left(), area.center().y() - size.height() / 2, size.width(), size.height()));
            area.setLeft(area.left() + size.width() + kSwatchGap);
        }
        const QFontMetrics labelMetrics(option.font);
        QFont captionFont = option.font;
        // QFontInfo gives a pixel size even when the font was set in points, where
        // QFont::pixelSize returns -1. The lower bound of 1 is there because setPixelSize needs a
        // size above zero.
        captionFont.setPixelSize(std::max(1, QFontInfo(option.font).pixelSize() - 2));
        const QFontMetrics captionMetrics(captionFont);
        const QColor text = option.palette.color(QPalette::Text);
        painter->save();
        painter->setPen(
            option.state & QStyle::State_Enabled ? text : option.palette.color(QPalette::Disabled, QPalette::Text));
        const int labelHeight = labelMetrics.height();
        painter->drawText(
            QRect(area.left(), area.top(), area.width(), labelHeight), Qt::AlignLeft | Qt::AlignVCenter,
            labelMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, area.width()));
        painter->setFont(captionFont);
        painter->setPen(option.palette.color(QPalette::PlaceholderText));
        painter->drawText(QRect(area.left(), area.top() + labelHeight, area.width(), captionMetrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          captionMetrics.elidedText(description, Qt::ElideRight, area.width()));
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (!index.data(kComboDescriptionRole).toString().isEmpty()) {
            // Room for the label line, the smaller caption line and the 2 pixels that paint trims
            // at top and bottom. A font 20 high gives 44 + 4 = 48. Change this together with the
            // layout in paint.
            size.setHeight(static_cast<int>(QFontMetrics(option.font).height() * 2.2) + 4);
        }
        return size;
    }
};

}  // namespace

std::optional<double> designWidthOf(VlxComboWidth width) {
    switch (width) {
        case VlxComboWidth::Compact:
            return 120.0;
        case VlxComboWidth::Standard:
            return 220.0;
        case VlxComboWidth::Wide:
            return 320.0;
        case VlxComboWidth::Header:
            return 180.0;
        case VlxComboWidth::Fill:
            break;
    }
    // Only Fill gets here. An empty result means that no fixed width is set and the size policy
    // decides.
    return std::nullopt;
}

AppComboBox::AppComboBox(Config config, QWidget* parent) : QComboBox(parent), config_(std::move(config)) {
    auto* model = new QStandardItemModel(this);
    for (const ComboOption& option : config_.options) {
        auto* item = new QStandardItem(option.label);
        item->setData(option.value, Qt::UserRole);
        if (option.description) item->setData(*option.description, kComboDescriptionRole);
        item->setData(QVariant::fromValue(option.swatches), kSwatchesRole);
        item->setToolTip(QString());
        // A disabled option stays visible in the list but cannot be picked there; setValue can
        // still show it as the current one.
        if (!option.enabled) item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
        model->appendRow(item);
    }
    setModel(model);
    setItemDelegate(new ComboOptionDelegate(this));
    if (config_.placeholder) setPlaceholderText(*config_.placeholder);
    // Must come after setModel, because the value is turned into a row index of that model.
    setValue(config_.value);
    setEnabled(static_cast<bool>(config_.onChanged));
    // `activated` is emitted for the user's choices only, so a setValue from the owner never comes
    // back through onChanged. Rows were added in the order of the options, so the row index is
    // also the index into config_.options.
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (index < 0 || index >= config_.options.size() || !config_.onChanged) return;
        config_.onChanged(config_.options[index].value);
    });
    if (!designWidthOf(config_.width)) setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // StrongFocus takes focus by Tab or click but not by the wheel. If the wheel could give focus,
    // scrolling across the box would pass the hasFocus test in wheelEvent and change the value.
    setFocusPolicy(Qt::StrongFocus);
    new RestyleHook(this, [this] { restyle(); });
}

void AppComboBox::wheelEvent(QWheelEvent* event) {
    if (!hasFocus()) {
        // An ignored wheel event goes on to the parent widget, which lets the surrounding page
        // scroll.
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}

void AppComboBox::setValue(const std::optional<QString>& value) {
    config_.value = value;
    int selected = -1;
    // The first match wins when two options share a value. Without a value, or with one that no
    // option has, the index stays -1 and nothing is selected.
    for (qsizetype i = 0; value && i < config_.options.size(); ++i) {
        if (config_.options[i].value == *value) {
            selected = static_cast<int>(i);
            break;
        }
    }
    setCurrentIndex(selected);
}

void AppComboBox::restyle() {
    const AppPalette palette = paletteOf(this);
    const ResponsiveScale scale = responsiveScaleOf(this);
    if (config_.compact) setFont(fontOfSize(scale.scaleByBlend(12)));
    if (const std::optional<double> design = designWidthOf(config_.width))
        setFixedWidth(px(scale.scaleByWidth(*design)));
    int widest = 0;
    for (int i = 0; i < count(); ++i) {
        const QList<QColor> swatches = itemData(i, kSwatchesRole).value<QList<QColor>>();
        if (swatches.isEmpty()) continue;
        // The border colour and the pixel ratio are baked into the pixmap, so the strips are drawn
        // anew at each restyle.
        const QPixmap strip = swatchStrip(swatches, palette.borderColor(), devicePixelRatioF());
        setItemIcon(i, QIcon(strip));
        widest = std::max(widest, static_cast<int>(swatches.size()) * (kSwatchSize + kSwatchGap));
    }
    // One icon size serves all rows, so it follows the longest strip; a smaller one would shrink
    // that strip. With options of two and five swatches it is 5 * 16 = 80 by 12.
    if (widest > 0) setIconSize(QSize(widest, kSwatchSize));
}

SegmentedChoice::SegmentedChoice(int selected, const QStringList& labels, std::function<void(int)> onSelected,
                                 QWidget* parent)
    : QWidget(parent), group_(new QButtonGroup(this)), labels_(labels), selected_(selected) {
    group_->setExclusive(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    for (qsizetype i = 0; i < labels.size(); ++i) {
        auto* button = new QToolButton;
        button->setText(labels[i]);
        button->setCheckable(true);
        // The button's id is its index in `labels`; setSelected and the reported choice both rely
        // on this.
        group_->addButton(button, static_cast<int>(i));
        row->addWidget(button);
    }
    row->addStretch();
    setSelected(selected);
    // The pressed button checked itself; until the owner says otherwise the
    // held choice shows.
    connect(group_, &QButtonGroup::idClicked, this, [this, fn = std::move(onSelected)](int id) {
        // Putting the held choice back comes before the callback, so that a setSelected made
        // inside the callback stands. With 0 held and segment 2 pressed, the row returns to 0, the
        // owner is told 2, and the row moves only if the owner passes 2 back.
        setSelected(selected_);
        if (fn) fn(id);
    });
    new RestyleHook(this, [this] { restyle(); });
}

void SegmentedChoice::setSelected(int index) {
    selected_ = index;
    if (QAbstractButton* button = group_->button(index)) {
        button->setChecked(true);
        return;
    }
    // No segment at that index: none shows as chosen.
    group_->setExclusive(false);
    // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted around
    // this loop.
    for (QAbstractButton* each : group_->buttons()) each->setChecked(false);
    group_->setExclusive(true);
}

QList<QToolButton*> SegmentedChoice::buttons() const {
    QList<QToolButton*> result;
    // The cast holds because the constructor puts nothing but QToolButtons into the group.
    for (QAbstractButton* button : group_->buttons()) result.append(static_cast<QToolButton*>(button));
    return result;
}

void SegmentedChoice::restyle() {
    const ResponsiveScale scale = responsiveScaleOf(this);
    const QFont font = fontOfSize(scale.scaleByBlend(12));
    for (QAbstractButton* button : group_->buttons()) button->setFont(font);
    // Needs the layout that the constructor installs before it creates the hook.
    layout()->setSpacing(px(scale.scaledSpacing(6)));
}

// The label shows the shortened path and the suffix, while path_ keeps the full path for copying,
// without the suffix. The label and button are created without a parent; adding them to the row
// makes this widget their owner.
PathLine::PathLine(const QString& path, const QString& suffix, QWidget* parent)
    : QWidget(parent), path_(path), label_(new ElidedLabel({}, 1)), copy_(new QToolButton) {
    QString shown = shortenPathForDisplay(path);
    if (!suffix.isEmpty()) shown += QStringLiteral(" · ") + suffix;
    label_->setFullText(shown);
    label_->setToolTip(path);
    copy_->setAutoRaise(true);
    copy_->setToolTip(QStringLiteral("Copy path"));
    copy_->setAccessibleName(QStringLiteral("Copy path"));
    copy_->setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(label_, 1);
    row->addWidget(copy_);
    connect(copy_, &QToolButton::clicked, this,
            [this] { copyToClipboardWithNotice(this, path_, QStringLiteral("path")); });
    new RestyleHook(this, [this] { restyle(); });
}

void PathLine::restyle() {
    const AppPalette palette = paletteOf(this);
    const ResponsiveScale scale = responsiveScaleOf(this);
    const double size = scale.scaleByBlend(10);
    label_->setFont(fontOfSize(size));
    setTextColour(label_, palette.textSecondaryColor());
    // The glyph is drawn in a fixed colour and size, so it is made again here to follow the theme
    // and the scale.
    copy_->setIcon(glyphIcon(Glyph::Copy, palette.textSecondaryColor(), px(size)));
    copy_->setIconSize(QSize(px(size), px(size)));
    layout()->setSpacing(px(scale.scaledSpacing(4)));
}

}  // namespace vlx

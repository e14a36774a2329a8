/*
 * Builds the button and drop-down panel with which a list screen offers its filters. Neither keeps
 * the filter values: both call the field source again whenever they refresh, and a choice goes out
 * through a field's onChange and returns through the next read. The button opens the flyout and
 * passes it a callback to its own refresh, so one change updates the drop-downs, the button text
 * and the tooltip together. The button also deletes a flyout that is still open when it is
 * destroyed, since that callback points at it.
 */
#include "app/ui_kit/filter_menu.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace vlx {

// Only the first character changes, so "match status" becomes "Match status" and capitals further
// on stay. A label without letters equals its own upper case and comes back untouched.
QString filterDisplayLabel(const QString& label) {
    if (label.isEmpty() || label == label.toUpper()) return label;
    return label.left(1).toUpper() + label.mid(1);
}

QString filterButtonText(const QList<FilterField>& fields) {
    const auto active = std::count_if(fields.begin(), fields.end(), [](const FilterField& f) { return f.isActive(); });
    return active == 0 ? QStringLiteral("Filters") : QStringLiteral("Filters (%1)").arg(active);
}

QString filterButtonTooltip(const QList<FilterField>& fields) {
    QStringList active;
    for (const FilterField& field : fields) {
        if (field.isActive()) active.append(field.label);
    }
    if (active.isEmpty()) return QStringLiteral("Narrow what the list shows");
    return QStringLiteral("Filtering by ") + active.join(QStringLiteral(", "));
}

FilterFlyout::FilterFlyout(FilterFieldsSource fields, QWidget* anchor, std::function<void()> onFieldsChanged)
    : AnchoredFlyout(anchor, {.name = QStringLiteral("filter-menu"),
                              .panelName = QStringLiteral("filter-menu-panel"),
                              .margins = QMargins(12, 12, 12, 12),
                              .dimsWindow = true}),
      fields_(std::move(fields)),
      onFieldsChanged_(std::move(onFieldsChanged)) {
    new RestyleHook(this, [this] {
        panel()->setFixedWidth(px(responsiveScaleOf(this).scaleByWidth(kWidth)));
        place();
    });
    // The first refresh also runs onFieldsChanged_, so the owner is called back before this
    // constructor returns and must not rely on its pointer to the flyout yet.
    refresh();
}

void FilterFlyout::refresh() {
    const QList<FilterField> fields = fields_ ? fields_() : QList<FilterField>();
    QList<QPair<QString, QStringList>> shape;
    for (const FilterField& field : fields) shape.append({field.label, field.options});
    // The widgets are rebuilt only when a label, an option list or their order differs from what
    // they were built for. A change of value alone keeps the existing drop-downs.
    if (content() == nullptr || shape != shape_) {
        rebuild(fields);
    } else {
        // Equal shapes mean equal counts, so index i is valid in both lists.
        for (qsizetype i = 0; i < fields.size(); ++i) dropDowns_[i]->setValue(fields[i].value);
    }
    // Must come after the branch above: the first pass creates clear_ in rebuild, and until then
    // it is null.
    clear_->setEnabled(std::any_of(fields.begin(), fields.end(), [](const FilterField& f) { return f.isActive(); }));
    if (onFieldsChanged_) onFieldsChanged_();
}

void FilterFlyout::rebuild(const QList<FilterField>& fields) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // The stored pointers refer to widgets of the content about to be replaced, so they are
    // dropped before the new ones are collected.
    labels_.clear();
    dropDowns_.clear();
    shape_.clear();
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const FilterField& field = fields[i];
        shape_.append({field.label, field.options});
        QLabel* label = toneLabel(filterDisplayLabel(field.label), 12, TextTone::Secondary, 600, content, false);
        QList<ComboOption> options;
        for (const QString& option : field.options) options.append(comboOption(option, option));
        // The handler captures the position, not the field, because the list passed in is only a
        // snapshot. The position is looked up again in a new read when the user chooses.
        AppComboBox* box = comboBox(
            field.value, options, [this, i](const QString& value) { choose(i, value); }, VlxComboWidth::Fill);
        box->setParent(content);
        box->setObjectName(QStringLiteral("filter-") + field.label);
        box->setToolTip(QStringLiteral("Filter by ") + field.label);
        column->addWidget(label);
        column->addWidget(box);
        if (i + 1 < fields.size()) column->addSpacing(4);
        labels_.append(label);
        dropDowns_.append(box);
    }
    clear_ = secondaryButton(QStringLiteral("Clear filters"), content);
    clear_->setObjectName(QStringLiteral("filter-menu-clear"));
    connect(clear_, &QPushButton::clicked, this, &FilterFlyout::clearAll);
    column->addSpacing(6);
    column->addWidget(clear_);
    // A drop-down may be the sender of the change that led here.
    setContent(content);
}

void FilterFlyout::choose(qsizetype index, const QString& value) {
    const QList<FilterField> fields = fields_ ? fields_() : QList<FilterField>();
    // The screen may offer fewer fields than when the drop-down was built, so an index past the
    // end is ignored, as is a field without a handler.
    if (index < fields.size() && fields[index].onChange) fields[index].onChange(value);
    refreshNowAndSoon();
}

void FilterFlyout::clearAll() {
    const QList<FilterField> fields = fields_ ? fields_() : QList<FilterField>();
    // Walks one snapshot, so a handler that alters the screen's fields cannot disturb the loop.
    // Fields already at their default are skipped and their handlers do not run.
    for (const FilterField& field : fields) {
        if (field.isActive() && field.onChange) field.onChange(field.defaultValue);
    }
    refreshNowAndSoon();
}

void FilterFlyout::refreshNowAndSoon() {
    refresh();
    // With this as context object, the delayed call is dropped if the flyout is destroyed first.
    QTimer::singleShot(0, this, [this] { refresh(); });
}

FilterMenuButton::FilterMenuButton(FilterFieldsSource fields, const QString& key, QWidget* parent)
    : QPushButton(parent),
      fields_(std::move(fields)),
      icon_(new QLabel(this)),
      text_(plainLabel(QString(), this)),
      chevron_(new QLabel(this)) {
    setObjectName(key);
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 4, 10, 4);
    row->setSpacing(6);
    for (QLabel* part : {icon_, text_, chevron_}) {
        // The labels cover the button, so they let the mouse through and presses reach the button
        // itself.
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(part);
    }
    connect(this, &QPushButton::clicked, this, &FilterMenuButton::openFlyout);
    new RestyleHook(this, [this] { restyle(); });
    refresh();
}

FilterMenuButton::~FilterMenuButton() {
    // The menu lives on the window and reads the screen's fields: it must not
    // outlast the button of the screen that made it.
    delete flyout_.data();
}

void FilterMenuButton::refresh() {
    const QList<FilterField> fields = fields_ ? fields_() : QList<FilterField>();
    text_->setText(filterButtonText(fields));
    setToolTip(filterButtonTooltip(fields));
    // Set before restyle, which picks the colour and font weight from it.
    active_ = std::any_of(fields.begin(), fields.end(), [](const FilterField& f) { return f.isActive(); });
    restyle();
    // The text width may have changed, and the size hint follows the inner layout, so the
    // surrounding layout has to ask again.
    updateGeometry();
}

void FilterMenuButton::openFlyout() {
    // The pointer clears itself when the flyout is destroyed, so a later press opens a new one,
    // while a press with one open does nothing.
    if (flyout_ != nullptr) return;
    flyout_ = new FilterFlyout(fields_, this, [this] { refresh(); });
}

// The button's own text and icon are unused, so its size comes from the row of labels, not from
// the QPushButton calculation.
QSize FilterMenuButton::sizeHint() const {
    return layout()->sizeHint();
}

QSize FilterMenuButton::minimumSizeHint() const {
    return layout()->minimumSize();
}

void FilterMenuButton::restyle() {
    const AppPalette palette = paletteOf(this);
    const QColor colour = active_ ? palette.accentColor() : palette.textPrimaryColor();
    const int iconSize = 16;
    // Pixmaps are rendered for the current pixel ratio, so they have to be made again on each
    // restyle and not just recoloured.
    const qreal ratio = devicePixelRatioF();
    icon_->setPixmap(tintedPixmap(appIcon(QStringLiteral("filter")), colour, iconSize, ratio));
    chevron_->setPixmap(tintedPixmap(appIcon(QStringLiteral("chevron-down")), colour, 12, ratio));
    text_->setFont(fontOfSize(13, active_ ? QFont::DemiBold : QFont::Normal));
    setTextColour(text_, colour);
}

}  // namespace vlx

#include "app/track_record/ui/track_record_header.h"

#include "app/track_record/track_record_screen_texts.h"
#include "app/track_record/ui/date_filter_button.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/responsive_scale.h"
#include "app/ui_kit/ui_scope.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vlx {

namespace {

QList<ComboOption> optionsOf(const std::vector<TrackRecordFilterChoice>& choices) {
    QList<ComboOption> options;
    for (const TrackRecordFilterChoice& choice : choices) options.append(comboOption(choice.value, choice.label));
    return options;
}

}  // namespace

TrackRecordColumnWidths TrackRecordColumnWidths::of(const QWidget* context) {
    const ResponsiveScale scale = responsiveScaleOf(context);
    TrackRecordColumnWidths widths;
    widths.date = std::max(int(scale.scaleByWidth(130)), 96);
    widths.source = std::max(int(scale.scaleByWidth(120)), 116);
    widths.type = std::max(int(scale.scaleByWidth(80)), 104);
    return widths;
}

TrackRecordColumnHeader::TrackRecordColumnHeader(Actions actions, QWidget* parent)
    : QWidget(parent), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("track-record-column-header"));
    from_ = new DateFilterButton(
        QStringLiteral("track-record-from"), [this](QDate day) { actions_.setFrom(day); },
        [this] { actions_.setFrom(std::nullopt); });
    to_ = new DateFilterButton(
        QStringLiteral("track-record-to"), [this](QDate day) { actions_.setTo(day); },
        [this] { actions_.setTo(std::nullopt); });
    auto* dates = new QWidget;
    auto* datesRow = new QHBoxLayout(dates);
    datesRow->setContentsMargins(0, 0, 0, 0);
    datesRow->setSpacing(2);
    datesRow->addWidget(from_, 1);
    datesRow->addWidget(to_, 1);
    source_ = new AppComboBox({QStringLiteral("All"), optionsOf(trackRecordSourceChoices()),
                               [this](const QString& value) { actions_.setSource(value); }, VlxComboWidth::Fill,
                               std::nullopt, true});
    source_->setObjectName(QStringLiteral("track-record-source-filter"));
    type_ = new AppComboBox({QStringLiteral("All"), optionsOf(trackRecordTypeChoices()),
                             [this](const QString& value) { actions_.setType(value); }, VlxComboWidth::Fill,
                             std::nullopt, true});
    type_->setObjectName(QStringLiteral("track-record-type-filter"));

    auto* row = new QHBoxLayout(this);
    const TrackRecordColumnWidths widths;
    row->setContentsMargins(widths.inset, 4, 4, 4);
    row->addSpacing(widths.check);
    row->addWidget(column(QStringLiteral("directory"), QStringLiteral("Source directory"), nullptr), 1);
    row->addWidget(column(QStringLiteral("original"), QStringLiteral("Original name"), nullptr), 1);
    row->addWidget(column(QStringLiteral("new"), QStringLiteral("New name"), nullptr), 1);
    QWidget* date = column(QStringLiteral("date"), QStringLiteral("Date changed"), dates);
    QWidget* source = column(QStringLiteral("source"), QStringLiteral("Source"), source_);
    QWidget* type = column(QStringLiteral("type"), QStringLiteral("Type"), type_);
    fixedColumns_ = {date, source, type};
    for (QWidget* fixed : fixedColumns_) row->addWidget(fixed);
    row->addSpacing(widths.mark);
    new RestyleHook(this, [this] { restyle(); });
}

QWidget* TrackRecordColumnHeader::column(const QString& sortKey, const QString& label, QWidget* below) {
    auto* cell = new QWidget;
    auto* stack = new QVBoxLayout(cell);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(2);
    auto* sort = new QToolButton;
    sort->setObjectName(QStringLiteral("track-record-sort-") + sortKey);
    sort->setText(label);
    sort->setAutoRaise(true);
    sort->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(sort, &QToolButton::clicked, this, [this, sortKey] { actions_.sortBy(sortKey); });
    sortButtons_.insert(sortKey, sort);
    stack->addWidget(sort, 0, Qt::AlignLeft);
    if (below) stack->addWidget(below);
    stack->addStretch();
    return cell;
}

void TrackRecordColumnHeader::showFilters(const TrackRecordFilters& filters) {
    sortKey_ = filters.sortKey;
    for (auto it = sortButtons_.cbegin(); it != sortButtons_.cend(); ++it) {
        const bool sorted = it.key() == filters.sortKey;
        it.value()->setArrowType(!sorted ? Qt::NoArrow : filters.ascending ? Qt::UpArrow : Qt::DownArrow);
    }
    from_->setShown(dateFilterLabel(true, filters.from), dateFilterTooltip(true, filters.from),
                    filters.from.has_value());
    to_->setShown(dateFilterLabel(false, filters.to), dateFilterTooltip(false, filters.to), filters.to.has_value());
    source_->setValue(filters.source);
    type_->setValue(filters.changeType);
    restyle();
}

void TrackRecordColumnHeader::restyle() {
    const TrackRecordColumnWidths widths = TrackRecordColumnWidths::of(this);
    // The rows stand beside the list's scroll bar; the labels keep in line with them.
    layout()->setContentsMargins(widths.inset, 4, 4 + style()->pixelMetric(QStyle::PM_ScrollBarExtent), 4);
    fixedColumns_.at(0)->setFixedWidth(widths.date);
    fixedColumns_.at(1)->setFixedWidth(widths.source);
    fixedColumns_.at(2)->setFixedWidth(widths.type);
    const AppPalette palette = paletteOf(this);
    for (auto it = sortButtons_.cbegin(); it != sortButtons_.cend(); ++it) {
        const QColor colour = it.key() == sortKey_ ? palette.accentColor() : palette.textSecondaryColor();
        it.value()->setStyleSheet(QStringLiteral("QToolButton { color: %1; font-weight: 600; }").arg(colour.name()));
    }
}

}  // namespace vlx

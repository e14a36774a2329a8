/*
 * Shows an organise plan as a searchable list and keeps it in step with the plan, the search text
 * and the two show boxes. Each of these changes ends in recompute(), which derives visible_ from
 * plan_ and filter_ and hands the row count to the LazyRowList; makeRow() then builds a widget for
 * one visible position. visible_.rows holds positions in plan_.rows, so a new plan must be
 * followed by recompute() before those positions are used again. A row's menu passes the ignore
 * choice to toggleIgnore_ and leaves plan_ alone, so the list shows the outcome once setPlan()
 * brings a new plan.
 */
#include "app/yard/ui/organise/organise_plan_list_view.h"

#include "app/catalog/ui/lazy_row_list.h"
#include "app/core/count_text.h"
#include "app/ui_kit/app_palette.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/ui_scope.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vlx {

namespace {

// A one-line label that shortens its text to the column by its font: a
// folder keeps its end (the nearest folders say the most), a file name its
// start and its end (a video and its subtitle differ only there).
class ShortenedLabel : public QLabel {
public:
    ShortenedLabel(QString text, Qt::TextElideMode mode, QWidget* parent)
        : QLabel(parent), full_(std::move(text)), mode_(mode) {
        // File and folder names may hold characters that look like markup; plain text shows them
        // literally.
        setTextFormat(Qt::PlainText);
        setMinimumWidth(20);
        // Ignored makes the layout disregard the width of the text, so a long path cannot push its
        // column wider than the stretch factors allow.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setText(full_);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        // Shortens from full_ and not from the text on show, so a label that grows again gets its
        // missing characters back.
        setText(fontMetrics().elidedText(full_, mode_, contentsRect().width()));
    }

private:
    QString full_;
    Qt::TextElideMode mode_;
};

// Picks the icon from the group of the row's reason. Refused leaves the switch and takes the
// warning below it, as would a value without a case; having no default lets a compiler that checks
// enum switches point out a new group.
Glyph rowGlyph(const OrganisePlanRow& row) {
    switch (organiseRowGroup(row.reason)) {
        case OrganiseRowGroup::Moving:
            return row.crossVolume ? Glyph::Copy : Glyph::ArrowRight;
        case OrganiseRowGroup::Placed:
        case OrganiseRowGroup::Ignored:
            return Glyph::Check;
        case OrganiseRowGroup::Refused:
            break;
    }
    return Glyph::Warning;
}

}  // namespace

// Builds the children first, then connects them, and calls applyHeight() and recompute() last,
// since those two use the button, box, labels and row list without checking for null.
OrganisePlanListView::OrganisePlanListView(OrganiseFolderText folderText, IgnoreToggle toggleIgnore, QWidget* parent)
    : QWidget(parent), folderText_(std::move(folderText)), toggleIgnore_(std::move(toggleIgnore)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* searchRow = new QHBoxLayout;
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("organize-search"));
    search_->setPlaceholderText(QStringLiteral("Search the From or To folder, or a file name"));
    search_->setClearButtonEnabled(true);
    sizeButton_ = new QToolButton(this);
    sizeButton_->setObjectName(QStringLiteral("organize-list-size"));
    sizeButton_->setText(QStringLiteral("↕"));
    searchRow->addWidget(search_, 1);
    searchRow->addWidget(sizeButton_);
    layout->addLayout(searchRow);

    summary_ = toneLabel({}, 12, TextTone::Secondary, 400, this);
    summary_->setObjectName(QStringLiteral("organize-list-summary"));
    layout->addWidget(summary_);
    showPlaced_ = new QCheckBox(this);
    showPlaced_->setObjectName(QStringLiteral("organize-show-placed"));
    showIgnored_ = new QCheckBox(this);
    showIgnored_->setObjectName(QStringLiteral("organize-show-ignored"));
    layout->addWidget(showPlaced_);
    layout->addWidget(showIgnored_);

    box_ = new QFrame(this);
    box_->setFrameShape(QFrame::StyledPanel);
    auto* boxLayout = new QVBoxLayout(box_);
    boxLayout->setContentsMargins(4, 4, 4, 4);
    auto* header = new QHBoxLayout;
    // The two spacings stand over the icon and the menu button of a row, and the stretches 3, 4
    // and 4 repeat those in makeRow(). Change both places together or the headings drift away from
    // their columns. Of 1100 pixels left for the three columns, File gets 300 and From and To 400
    // each.
    header->addSpacing(24);
    header->addWidget(toneLabel(QStringLiteral("File"), 12, TextTone::Secondary, 600, box_, false), 3);
    header->addWidget(toneLabel(QStringLiteral("From"), 12, TextTone::Secondary, 600, box_, false), 4);
    header->addWidget(toneLabel(QStringLiteral("To"), 12, TextTone::Secondary, 600, box_, false), 4);
    header->addSpacing(32);
    boxLayout->addLayout(header);
    rows_ = new LazyRowList([this](int index) { return makeRow(index); }, box_);
    rows_->setObjectName(QStringLiteral("organize-list-rows"));
    boxLayout->addWidget(rows_, 1);
    empty_ = toneLabel({}, 13, TextTone::Muted, 400, box_);
    empty_->setObjectName(QStringLiteral("organize-list-empty"));
    empty_->setAlignment(Qt::AlignCenter);
    // The row list and this label both stretch, but recompute() shows just one of them, so the
    // shown one fills the box.
    boxLayout->addWidget(empty_, 1);
    layout->addWidget(box_);

    searchDelay_ = new QTimer(this);
    searchDelay_->setSingleShot(true);
    searchDelay_->setInterval(kSearchDelayMs);
    // The search text enters the filter here and not on each key. A box toggled while the timer
    // runs therefore still recomputes with the earlier text, and the timeout follows with the new
    // one.
    connect(searchDelay_, &QTimer::timeout, this, [this] {
        filter_.search = search_->text();
        recompute();
    });
    // Starting a running timer restarts it, so a word typed with less than 250 ms between keys
    // causes one recompute, 250 ms after the last key. The empty qOverload picks the start()
    // without an interval, which keeps the one set above.
    connect(search_, &QLineEdit::textChanged, searchDelay_, qOverload<>(&QTimer::start));
    connect(sizeButton_, &QToolButton::clicked, this, [this] {
        tall_ = !tall_;
        applyHeight();
    });
    connect(showPlaced_, &QCheckBox::toggled, this, [this](bool on) {
        filter_.showPlaced = on;
        recompute();
    });
    connect(showIgnored_, &QCheckBox::toggled, this, [this](bool on) {
        filter_.showIgnored = on;
        recompute();
    });
    new RestyleHook(this, [this] { applyHeight(); });
    applyHeight();
    recompute();
}

// Keeps its own copy, so the caller's plan may go away afterwards. Both calls read plan_ and must
// follow the assignment.
void OrganisePlanListView::setPlan(const OrganisePlan& plan) {
    plan_ = plan;
    refreshToggles();
    recompute();
}

// Counts over the whole plan and not over the visible rows, so the numbers stay put while the user
// searches. A box with nothing to show is hidden but keeps its check mark and its filter flag, so
// a later plan that has such rows follows the earlier choice.
void OrganisePlanListView::refreshToggles() {
    qsizetype placed = 0;
    qsizetype ignored = 0;
    for (const OrganisePlanRow& row : plan_.rows) {
        const OrganiseRowGroup group = organiseRowGroup(row.reason);
        if (group == OrganiseRowGroup::Placed) ++placed;
        if (group == OrganiseRowGroup::Ignored) ++ignored;
    }
    showPlaced_->setText(QStringLiteral("Show the %1 already in place").arg(groupDigits(placed)));
    showPlaced_->setVisible(placed > 0);
    showIgnored_->setText(QStringLiteral("Show the %1 ignored").arg(groupDigits(ignored)));
    showIgnored_->setVisible(ignored > 0);
}

// The short list is 260 pixels times the scale; the tall one is half the window, held between 280
// and 600 times the scale. At scale 1 a window of 1000 gives 500, one of 1400 gives 600 and one of
// 400 gives 280. The lower limit lies above the short height, so the tall list is the taller one
// even in a small window.
void OrganisePlanListView::applyHeight() {
    const double scale = scaleFactorOf(this);
    sizeButton_->setToolTip(tall_ ? QStringLiteral("Make the list shorter") : QStringLiteral("Make the list taller"));
    int height = static_cast<int>(260 * scale);
    if (tall_) {
        const int half = window() != nullptr ? window()->height() / 2 : 0;
        height = std::clamp(half, static_cast<int>(280 * scale), static_cast<int>(600 * scale));
    }
    box_->setFixedHeight(height);
}

// The one place that assigns visible_. The summary, the empty text and the row count all come from
// that same value, so they agree with each other.
void OrganisePlanListView::recompute() {
    visible_ = visibleOrganiseRows(plan_, filter_, folderText_);
    summary_->setText(organiseListSummary(visible_));
    const bool none = visible_.rows.isEmpty();
    empty_->setText(visible_.searching ? QStringLiteral("Nothing here matches the search.")
                                       : QStringLiteral("Nothing to list."));
    empty_->setVisible(none);
    rows_->setVisible(!none);
    rows_->setRows(static_cast<int>(visible_.rows.size()), kRowHeight);
    // After a new filter the old scroll position would point at unrelated files.
    rows_->scrollToTop();
}

QWidget* OrganisePlanListView::makeRow(int visibleIndex) {
    // A position outside the visible rows yields -1, which the check below turns into a blank
    // widget, so the row list gets a widget for it and not null.
    const qsizetype planRow = visible_.rows.value(visibleIndex, -1);
    if (planRow < 0 || planRow >= plan_.rows.size()) return new QWidget;
    const OrganisePlanRow& row = plan_.rows[planRow];
    const OrganiseRowTexts texts = organiseRowTexts(row, folderText_);
    const bool refused = organiseRowGroup(row.reason) == OrganiseRowGroup::Refused;
    const AppPalette palette = paletteOf(this);
    const QColor warning = palette.warningTextColor();

    auto* widget = new QWidget;
    widget->setObjectName(QStringLiteral("organize-row-") + row.item.path);
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(2, 0, 2, 0);
    auto* icon = new QLabel(widget);
    icon->setPixmap(
        glyphPixmap(rowGlyph(row), refused ? warning : palette.textSecondaryColor(), 16, widget->devicePixelRatioF()));
    icon->setFixedWidth(20);
    layout->addWidget(icon);
    auto* file = new ShortenedLabel(texts.fileName, Qt::ElideMiddle, widget);
    file->setObjectName(QStringLiteral("organize-row-file"));
    file->setToolTip(texts.fileTooltip);
    auto* from = new ShortenedLabel(texts.from, Qt::ElideLeft, widget);
    from->setToolTip(texts.from);
    auto* to = new ShortenedLabel(texts.to, Qt::ElideLeft, widget);
    to->setObjectName(QStringLiteral("organize-row-to"));
    to->setToolTip(texts.toTooltip);
    if (refused) to->setStyleSheet(QStringLiteral("color: %1;").arg(warning.name()));
    layout->addWidget(file, 3);
    layout->addWidget(from, 4);
    layout->addWidget(to, 4);
    auto* menuButton = new QToolButton(widget);
    menuButton->setObjectName(QStringLiteral("organize-row-menu-") + row.item.path);
    menuButton->setText(QStringLiteral("…"));
    menuButton->setToolTip(QStringLiteral("Ignore, or choose its genre"));
    layout->addWidget(menuButton);
    // Captures the position in the plan, which a new search or toggle does not shift, unlike the
    // visible one. openRowMenu() checks the range again, because a shorter plan may have arrived
    // since the row was made.
    connect(menuButton, &QToolButton::clicked, this, [this, planRow, menuButton] {
        openRowMenu(planRow, menuButton->mapToGlobal(QPoint(0, menuButton->height())));
    });
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    // Qt reports the point in the row's own coordinates, while the menu wants screen coordinates.
    connect(widget, &QWidget::customContextMenuRequested, this,
            [this, planRow, widget](const QPoint& at) { openRowMenu(planRow, widget->mapToGlobal(at)); });
    return widget;
}

// `planRow` counts in plan_.rows, not in the visible rows; out of range gives null and no menu.
// The menu deletes itself once closed, so a caller must not hold on to the returned pointer.
QMenu* OrganisePlanListView::openRowMenu(qsizetype planRow, const QPoint& globalPosition) {
    if (planRow < 0 || planRow >= plan_.rows.size()) return nullptr;
    // A copy, because popup() returns at once and the plan may be replaced while the menu is still
    // open; a reference into plan_.rows would then dangle.
    const OrganisePlanRow row = plan_.rows[planRow];
    const bool ignored = row.reason == OrganiseReason::Ignored;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("organize-row-menu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* entry = menu->addAction(ignored ? QStringLiteral("Show this suggestion again")
                                             : QStringLiteral("Ignore this file in Organize"));
    entry->setObjectName(QStringLiteral("organize-row-ignore"));
    connect(entry, &QAction::triggered, this, [this, row, ignored] {
        // Passes the wanted state, not the present one: an ignored row sends false, another row
        // sends true.
        if (toggleIgnore_) toggleIgnore_(row, !ignored);
    });
    menu->popup(globalPosition);
    return menu;
}

}  // namespace vlx

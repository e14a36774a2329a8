/*
 * Builds the timeline section as a new widget tree on each call, from the episode and film lists
 * in the context and the choices held in a kept `TimelineState`. The buckets are computed first,
 * through the memo when there is one, and the subtitle, charts and summary tiles are all drawn
 * from that one result. The option boxes and the backfill buttons do not change these widgets
 * themselves: they call the state, which has been handed the dashboard's redraw. The state and the
 * two charts come from `context.states` and can outlast a drawing, while the rest is made anew.
 */
#include "app/views/ui/dashboard/timeline/content_timeline_section.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/painted_panel.h"
#include "app/ui_kit/ui_scope.h"
#include "app/ui_kit/wrapping_row_layout.h"
#include "app/views/dashboard/dashboard_memo.h"
#include "app/views/dashboard/dashboard_services.h"
#include "app/views/dashboard/timeline/timeline_state.h"
#include "app/views/ui/dashboard/blocks/section_heading.h"
#include "app/views/ui/dashboard/dashboard_section_context.h"
#include "app/views/ui/dashboard/timeline/dashboard_chart.h"
#include "app/views/ui/dashboard/timeline/kept_chart.h"
#include "app/views/ui/dashboard/timeline/timeline_charts.h"

#include <QChartView>
#include <QHBoxLayout>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlx {
namespace {

// Names the state's entry in `context.states`. The charts' entries there are this text with
// `.files` and `.storage` appended, which keeps the three apart.
const QString kStateKey = QStringLiteral("content_timeline");

// `box` is the caption, the end of the combo's object name and the name handed to `choose`, so a
// changed caption also changes what the state receives. `current` is the key of the chosen option,
// not its label.
QWidget* choiceBox(const QString& box, const QString& current, const TimelineOptions& options, TimelineState& state) {
    auto* item = new QWidget;
    auto* row = new QHBoxLayout(item);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(toneLabel(box + QStringLiteral(": "), 12, TextTone::Muted, 400, nullptr, false));
    // The combo's callback can outlive the state. The pointer turns null when the state is
    // destroyed, and a late choice is then ignored.
    QPointer<TimelineState> guarded(&state);
    AppComboBox* combo = comboBox(
        current, comboOptions(options),
        [guarded, box](const QString& key) {
            if (guarded) guarded->choose(box, key);
        },
        VlxComboWidth::Compact);
    combo->setObjectName(QStringLiteral("timelineChoice ") + box);
    row->addWidget(combo);
    return item;
}

// An unset `updated` means the run failed, and `error` is shown with a hint. A run that finished
// without changing a row still counts as a success and gets an Info notice in place of a Success
// one.
void showBackfillEnd(QWidget* view, const FileDateBackfillOutcome& outcome) {
    if (!outcome.updated) {
        showTextNotice(view, QStringLiteral("Couldn't backfill file dates"),
                       {outcome.error, std::chrono::milliseconds(8000),
                        QStringLiteral("Check that the library folders can be reached, then try again.")});
        return;
    }
    const FileDateBackfillNotice notice = fileDateBackfillNotice(*outcome.updated);
    NoticeHost::of(view)->show(
        {notice.text, nullptr, notice.changedRows ? NoticeSeverity::Success : NoticeSeverity::Info, false, true});
}

// Chooses between the progress display and the start button once, while building, so a change in
// the run becomes visible only when the section is built again.
QWidget* backfillControls(DashboardSectionContext& context, TimelineState& state) {
    auto* item = new QWidget;
    auto* row = new QHBoxLayout(item);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    QPointer<TimelineState> guarded(&state);
    if (state.backfillRunning()) {
        auto* busy = new QProgressBar;
        // A range of 0 to 0 makes Qt show a moving busy bar instead of a percentage.
        busy->setRange(0, 0);
        busy->setFixedWidth(80);
        busy->setTextVisible(false);
        row->addWidget(busy);
        row->addWidget(
            toneLabel(state.backfillStopping() ? QStringLiteral("Stopping…") : QStringLiteral("Reading file dates…"),
                      10, TextTone::Muted, 400, nullptr, false));
        QPushButton* cancel = secondaryButton(QStringLiteral("Cancel"));
        cancel->setObjectName(QStringLiteral("timelineBackfillCancel"));
        // Once a stop has been asked for, the button stays visible but cannot ask a second time.
        cancel->setEnabled(!state.backfillStopping());
        QObject::connect(cancel, &QPushButton::clicked, cancel, [guarded] {
            if (guarded) guarded->stopBackfill();
        });
        row->addWidget(cancel);
        return item;
    }
    QPushButton* button = secondaryButton(QStringLiteral("Backfill file dates"));
    button->setIcon(appIcon(QStringLiteral("sync")));
    button->setObjectName(QStringLiteral("timelineBackfillButton"));
    button->setToolTip(
        QStringLiteral("Populate file creation/modification dates for items indexed before this feature was added"));
    // `services` is captured as a plain pointer, so the services must live as long as the button.
    // The state and the view are guarded and may go earlier.
    QObject::connect(button, &QPushButton::clicked, button,
                     [guarded, services = &context.services, view = QPointer<QWidget>(context.view)] {
                         if (!guarded) return;
                         guarded->startBackfill(services->runInBackground, services->backfillFileDates,
                                                [view](const FileDateBackfillOutcome& outcome) {
                                                    // The run may end after the view has been closed;
                                                    // its notice is then dropped.
                                                    if (view) showBackfillEnd(view, outcome);
                                                });
                     });
    row->addWidget(button);
    return item;
}

// Each caption and its combo form one item of the wrapping layout, so a narrow window moves them
// to the next line together.
QWidget* optionsRow(DashboardSectionContext& context, TimelineState& state) {
    auto* row = new QWidget;
    auto* layout = new WrappingRowLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setItemSpacing(12);
    layout->setLineSpacing(8);
    const TimelineChoices& choices = state.choices();
    layout->addWidget(
        choiceBox(kTimelineDateSourceBox, timelineKey(choices.dateSource), timelineDateSourceOptions(), state));
    layout->addWidget(choiceBox(kTimelineContentBox, timelineKey(choices.content), timelineContentOptions(), state));
    layout->addWidget(choiceBox(kTimelineGroupingBox, timelineKey(choices.grouping), timelineGroupingOptions(), state));
    // `startBackfill` is handed both callbacks, so the control is offered only when both are set.
    const bool canBackfill = context.services.backfillFileDates && context.services.runInBackground;
    // The test looks at the chosen date source alone: with `Indexed` chosen the control is left
    // out, even while a backfill is running.
    if (choices.dateSource != TimelineDateSource::Indexed && canBackfill)
        layout->addWidget(backfillControls(context, state));
    return row;
}

QWidget* heading(const QString& subtitle) {
    auto* heading =
        new SectionHeading(QStringLiteral("Content timeline"), appIcon(QStringLiteral("media")), subtitle, {}, true);
    heading->subtitleLabel()->setObjectName(QStringLiteral("timelineSubtitle"));
    return heading;
}

// The two conditions match those in `timelineBarChart`, so the legend names just the series that
// are drawn. With `Tv` chosen, the first test passes and the second fails, leaving the TV entry
// alone.
QWidget* legendRow(const QString& tv, const QString& films, TimelineContentFilter content, const SeriesColors& colors) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    if (content != TimelineContentFilter::Movies) layout->addWidget(legendEntry(colors.tv, tv));
    if (content != TimelineContentFilter::Tv) layout->addWidget(legendEntry(colors.films, films));
    layout->addStretch();
    return row;
}

// The chart of one measure, made again only when what it shows changed.
QChartView* keptTimelineChart(DashboardSectionContext& context, const ContentTimeline& timeline,
                              TimelineMeasure measure, TimelineContentFilter content, const SeriesColors& colors) {
    // Each measure needs a keeper of its own. Under one shared key the two charts, whose inputs
    // differ in `measure`, would replace each other on each redraw and neither would be reused.
    const QString key = measure == TimelineMeasure::Files ? QStringLiteral("content_timeline.files")
                                                          : QStringLiteral("content_timeline.storage");
    auto& kept = context.states.get<KeptChart<TimelineChartInput>>(key, context.view);
    // A reused chart is still a child of the previous drawing when it is returned. Adding it to
    // the new section's layout gives it its new parent, which has to happen before the previous
    // drawing is deleted.
    return kept.chart<QChartView>({timeline, measure, content, colors},
                                  [&] { return timelineBarChart(timeline, measure, content, colors, context.view); });
}

}  // namespace

QWidget* timelineSummaryTile(const QString& label, const QString& value) {
    PaintedPanel* tile = surfaceTile(6);
    tile->setObjectName(QStringLiteral("timelineTile"));
    auto* column = new QVBoxLayout(tile);
    column->setContentsMargins(10, 6, 10, 6);
    column->setSpacing(2);
    column->addWidget(toneLabel(label, 10, TextTone::Muted, 400, nullptr, false));
    column->addWidget(toneLabel(value, 13, TextTone::Primary, 600, nullptr, false));
    return tile;
}

QWidget* buildContentTimelineSection(DashboardSectionContext& context) {
    auto& state = context.states.get<TimelineState>(kStateKey, context.view);
    // Set on each build, so that the state calls the redraw of the current context and not one
    // left from an earlier drawing.
    state.setRedraw(context.redraw);
    const TimelineChoices& choices = state.choices();
    // Every file's date goes into a bucket: done once per row lists and
    // choices, not on every redraw of the dashboard.
    const std::function<ContentTimeline()> compute = [&] {
        // Both list pointers must be set by the time this runs, since they are dereferenced here.
        return contentTimeline(*context.figures.episodes, *context.figures.films, choices);
    };
    // All three choices are part of the key, so changing one looks up another result: enum values
    // 1, 0 and 2 give `contentTimeline:1:0:2`. The lists are passed to the memo separately and
    // need no place in the key.
    const QString key = QStringLiteral("contentTimeline:%1:%2:%3")
                            .arg(static_cast<int>(choices.dateSource))
                            .arg(static_cast<int>(choices.content))
                            .arg(static_cast<int>(choices.grouping));
    const ContentTimeline timeline = context.memo != nullptr ? context.memo->memoByLists(key, context.figures.episodes,
                                                                                         context.figures.films, compute)
                                                             : compute();

    auto* section = new QWidget;
    section->setObjectName(QStringLiteral("content_timeline"));
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // The options are still shown when there are no buckets; without them the user could not leave
    // a choice that matches nothing, or start a backfill.
    if (timeline.buckets.empty()) {
        column->addWidget(heading(timelineEmptyMessage(choices.dateSource)));
        column->addWidget(optionsRow(context, state));
        return section;
    }
    column->addWidget(heading(timelineSubtitle(timeline, choices)));
    column->addWidget(optionsRow(context, state));

    // Read once for both charts and both legends, so their colours agree. They are also part of
    // the kept charts' input, so a theme that changes them leads to new charts.
    const SeriesColors colors = seriesColors(paletteOf(context.view));
    column->addWidget(toneLabel(QStringLiteral("Files added"), 14, TextTone::Primary, 600));
    QChartView* files = keptTimelineChart(context, timeline, TimelineMeasure::Files, choices.content, colors);
    files->setObjectName(QStringLiteral("timelineFilesChart"));
    column->addWidget(files);
    column->addWidget(legendRow(QStringLiteral("TV episodes"), QStringLiteral("Movies"), choices.content, colors));

    column->addWidget(toneLabel(QStringLiteral("Storage added"), 14, TextTone::Primary, 600));
    QChartView* bytes = keptTimelineChart(context, timeline, TimelineMeasure::Bytes, choices.content, colors);
    bytes->setObjectName(QStringLiteral("timelineStorageChart"));
    column->addWidget(bytes);
    column->addWidget(
        legendRow(QStringLiteral("TV storage"), QStringLiteral("Movie storage"), choices.content, colors));

    auto* tiles = new QWidget;
    auto* tileRow = new WrappingRowLayout(tiles);
    tileRow->setContentsMargins(0, 0, 0, 0);
    tileRow->setItemSpacing(8);
    for (const TimelineTile& tile : timelineSummaryTiles(timeline, choices.grouping))
        tileRow->addWidget(timelineSummaryTile(tile.label, tile.value));
    column->addWidget(tiles);
    return section;
}

}  // namespace vlx

/*
 * Assembles the dashboard's media quality section from the context's figures, top to bottom,
 * leaving out blocks that have no data. Chips open the files behind a figure, while the rows of
 * large files carry an action that writes to the database and reports back with a notice. The
 * section is rebuilt on a redraw, so the open state of the details lives in an object fetched from
 * the context's states. Callbacks that can run after the build hold copies or guarded pointers
 * rather than references to the context.
 */
#include "app/views/ui/dashboard/quality/media_quality_section.h"

#include "app/catalog/ui/file_data_panel.h"
#include "app/core/clock.h"
#include "app/core/guarded_continuation.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/wrapping_row_layout.h"
#include "app/views/dashboard/dashboard_services.h"
#include "app/views/dashboard/quality/ignored_oversized_files.h"
#include "app/views/ui/dashboard/blocks/breakdown_chip.h"
#include "app/views/ui/dashboard/blocks/breakdown_drill_down.h"
#include "app/views/ui/dashboard/blocks/collapsible_section_header.h"
#include "app/views/ui/dashboard/dashboard_section_context.h"
#include "app/views/ui/dashboard/quality/quality_blocks.h"

#include <QDebug>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vlx {
namespace {

// The header and the collapsed check must use the same id, or folding the header would not shorten
// the section.
const QString kMediaQualitySectionId = QStringLiteral("media_quality");

// What the section keeps across redraws: whether the user opened "Audio &
// HDR details".
class MediaQualityState : public QObject {
public:
    explicit MediaQualityState(QObject* parent) : QObject(parent) {}

    // Written by the details toggle and read by the next build, which opens or closes the block to
    // match.
    bool audioDetailsOpen = false;
};

// Makes one chip for each entry, wrapping onto further lines when the width runs out. The prefix
// only shapes the title of the drill-down: "Codec: " and a label "HEVC" give "Codec: HEVC", while
// the filter receives the field and the bare label. An empty breakdown gives an empty row.
QWidget* chipRow(const DashboardSectionContext& context, const Breakdown& breakdown, const QString& titlePrefix,
                 const QString& field) {
    auto* row = new QWidget;
    auto* layout = new WrappingRowLayout(row);
    layout->setItemSpacing(px(8));
    layout->setLineSpacing(px(8));
    for (const auto& [label, count] : breakdown.entries()) {
        layout->addWidget(
            new BreakdownChip(label, count, breakdownDrillDownAction(context, titlePrefix + label, field, label)));
    }
    return row;
}

// Starts the write and returns; the outcome is handled in a continuation on the view's thread,
// where showing a notice is allowed.
void ignoreOversizedFileFromDashboard(LibraryDatabase& database, const Clock& clock, QPointer<QWidget> view,
                                      const TranscodeCandidateRow& row) {
    // The name is copied because the continuation runs later, when the caller's row may no longer
    // exist.
    const QString fileName = row.fileName;
    continueOnThreadOf(view.data(), ignoreOversizedFile(database, row.filePath, clock.now()),
                       [view, fileName](const DbResult<void>& written) {
                           // The view can close while the write is pending; the outcome is then
                           // neither shown nor logged.
                           if (!view) return;
                           // A failure is logged and also shown for eight seconds with the
                           // database's message, and returns so that the "Ignored" notice below
                           // appears for a completed write only.
                           if (!written) {
                               qWarning().noquote() << QStringLiteral("StatsDashboardView: ignore oversized file — ") +
                                                           written.error().message;
                               showTextNotice(view, QStringLiteral("Could not ignore ") + fileName,
                                              {written.error().message, std::chrono::milliseconds(8000),
                                               QStringLiteral("Try again in a moment.")});
                               return;
                           }
                           NoticeHost::of(view)->show(
                               {QStringLiteral("Ignored: ") + fileName, nullptr, NoticeSeverity::Info, false, true});
                       });
}

// "Ignore" on a candidate: the action outlives the redraw that made its row,
// so it holds what it needs itself.
std::function<void()> ignoreAction(const DashboardSectionContext& context, const TranscodeCandidateRow& row) {
    // The row is captured by value and the view through a guarded pointer. The clock is a plain
    // pointer, so it has to outlive the action.
    return [database = context.services.database, clock = context.services.clock, view = QPointer(context.view), row] {
        // With no database, no clock or a closed view, the click does nothing.
        if (database && clock != nullptr && view) ignoreOversizedFileFromDashboard(*database, *clock, view, row);
    };
}

// Builds a toggle over up to three chip groups. The content is always created and merely hidden
// when closed, so opening it needs no redraw.
QWidget* audioAndHdrDetails(const DashboardSectionContext& context, MediaQualityState& state) {
    const StatsSummary& summary = context.figures.summary;
    auto* expander = new QWidget;
    auto* layout = new QVBoxLayout(expander);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* toggle = new QToolButton;
    // Qt reads a single ampersand in button text as a shortcut marker, which would swallow the one
    // in this label.
    toggle->setText(literalAmpersands(QStringLiteral("Audio & HDR details")));
    toggle->setCheckable(true);
    toggle->setChecked(state.audioDetailsOpen);
    toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toggle->setAutoRaise(true);
    layout->addWidget(toggle);

    auto* content = new QWidget;
    auto* inner = new QVBoxLayout(content);
    inner->setContentsMargins(px(8), 0, 0, 0);
    // The breakdowns are held by reference into the summary, which is fine for a table that is
    // used up before this function returns.
    const struct {
        const Breakdown& breakdown;
        QString heading;
        QString titlePrefix;
        QString field;
    } groups[] = {
        {summary.audioCodecBreakdown, QStringLiteral("Audio codecs"), QStringLiteral("Audio: "),
         QStringLiteral("audioCodec")},
        {summary.audioChannelBreakdown, QStringLiteral("Channel layouts"), QStringLiteral("Audio: "),
         QStringLiteral("audioChannels")},
        {summary.hdrFormatBreakdown, QStringLiteral("HDR formats"), QStringLiteral("HDR: "),
         QStringLiteral("hdrFormat")},
    };
    for (const auto& group : groups) {
        // A group without entries is skipped together with its heading.
        if (group.breakdown.empty()) continue;
        inner->addWidget(qualityHeading(group.heading));
        inner->addWidget(chipRow(context, group.breakdown, group.titlePrefix, group.field));
    }
    layout->addWidget(content);

    // Visibility and arrow change together here, so the first build and later clicks cannot
    // disagree. The pointers are captured by value because the connection below keeps a copy of
    // this function.
    const auto show = [toggle, content](bool open) {
        content->setVisible(open);
        toggle->setIcon(appIcon(open ? QStringLiteral("chevron-down") : QStringLiteral("chevron-right")));
    };
    // Called directly because the toggle received its checked state before anything was connected
    // to it, so no signal has set up the content yet.
    show(state.audioDetailsOpen);
    // The choice is stored first and then shown. If the state object is gone, the block still
    // opens and closes but no longer remembers it.
    QObject::connect(toggle, &QToolButton::toggled, expander, [state = QPointer(&state), show](bool open) {
        if (state) state->audioDetailsOpen = open;
        show(open);
    });
    return expander;
}

// Each row gets its own ignore action, which copies the row and so does not depend on the list
// built for this loop.
QWidget* transcodeCandidates(const DashboardSectionContext& context, const OversizedFiles& oversized) {
    auto* block = new QWidget;
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(qualityHeading(QStringLiteral("Transcode candidates")));
    layout->addWidget(qualityCaption(transcodeCandidatesCaption(oversized)));
    for (const TranscodeCandidateRow& row : transcodeCandidateRows(oversized)) {
        layout->addWidget(transcodeCandidateRow(row, ignoreAction(context, row)));
    }
    return block;
}

}  // namespace

QWidget* buildMediaQualitySection(DashboardSectionContext& context) {
    auto* section = new QWidget;
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(px(10));
    layout->addWidget(new CollapsibleSectionHeader(context, kMediaQualitySectionId, appIcon(QStringLiteral("media")),
                                                   QStringLiteral("Media quality"),
                                                   QStringLiteral("Resolution, codec, and encoding analysis")));
    // Leaving here skips the state lookup and all the blocks below the header. A context without
    // this callback counts as expanded.
    if (context.isSectionCollapsed && context.isSectionCollapsed(kMediaQualitySectionId)) return section;

    auto& state = context.states.get<MediaQualityState>(QStringLiteral("media_quality.state"), context.view);
    const DashboardServices& services = context.services;
    const StatsSummary& summary = context.figures.summary;

    // The panel needs all three services, so it is left out as soon as one is absent.
    if (services.database && services.fileEnrichment != nullptr && services.runInBackground) {
        layout->addWidget(new FileDataPanel({services.database, *services.fileEnrichment, services.runInBackground}));
    }
    layout->addWidget(
        chipRow(context, summary.resolutionBreakdown, QStringLiteral("Resolution: "), QStringLiteral("resolution")));
    // The analysis is optional; with no value, the tiles, verdict bar and scores are all left out.
    if (const auto analysis = qualityAnalysis(context.figures)) {
        layout->addWidget(buildQualityAnalysis(context, *analysis));
    }
    if (!summary.storageByResolution.empty()) {
        layout->addWidget(qualityHeading(QStringLiteral("Storage by resolution")));
        layout->addWidget(qualityCaption(QStringLiteral("Disk space per resolution tier")));
        // Shares are worked out against the bytes of episodes and movies together, not against
        // either one alone.
        layout->addWidget(storageByResolutionBlock(
            storageByResolutionRows(summary.storageByResolution, summary.episodeTotalBytes + summary.movieTotalBytes)));
    }
    layout->addWidget(qualityHeading(QStringLiteral("Codecs")));
    layout->addWidget(
        chipRow(context, summary.codecBreakdown, QStringLiteral("Codec: "), QStringLiteral("videoCodec")));
    // Episodes and movies are added up: 12 and 3 give "15 HDR files". A sum of zero leaves the
    // line out.
    const qint64 hdrFiles = summary.episodeHdrCount + summary.movieHdrCount;
    if (hdrFiles > 0) layout->addWidget(qualityCaption(QStringLiteral("%1 HDR files").arg(hdrFiles)));
    // Tests the same three breakdowns that the details block loops over; otherwise its toggle
    // could open onto nothing.
    if (!summary.audioCodecBreakdown.empty() || !summary.audioChannelBreakdown.empty() ||
        !summary.hdrFormatBreakdown.empty()) {
        layout->addWidget(audioAndHdrDetails(context, state));
    }
    // The figures keep the large files of the current lists.
    const OversizedFiles oversized{*context.figures.oversizedEpisodes, *context.figures.oversizedFilms};
    // Both lists were dereferenced just above, so the figures must carry them whenever the section
    // is expanded, even if they are empty.
    if (!oversized.empty()) layout->addWidget(transcodeCandidates(context, oversized));
    return section;
}

}  // namespace vlx

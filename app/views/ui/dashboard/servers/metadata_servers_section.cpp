/*
 * Draws the match status chips, the open match issues, the servers and the recent watch activity
 * under one collapsible header. The match and watch figures come from the context, while the
 * servers' list and health come from two holders kept in `context.states` between drawings. When
 * its source changes, a holder calls the context's `redraw`, so fresh values arrive through a new
 * drawing of the section. A collapsed section returns before it reaches the holders, so they start
 * with the first expanded drawing.
 */
#include "app/views/ui/dashboard/servers/metadata_servers_section.h"

#include "app/core/clock.h"
#include "app/servers/media_server_health.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/offered_action.h"
#include "app/ui_kit/ui_scope.h"
#include "app/ui_kit/wrapping_row_layout.h"
#include "app/views/dashboard/dashboard_services.h"
#include "app/views/dashboard/servers/server_activity.h"
#include "app/views/ui/dashboard/blocks/block_style.h"
#include "app/views/ui/dashboard/blocks/breakdown_chip.h"
#include "app/views/ui/dashboard/blocks/breakdown_drill_down.h"
#include "app/views/ui/dashboard/blocks/collapsible_section_header.h"
#include "app/views/ui/dashboard/blocks/stat_tile.h"
#include "app/views/ui/dashboard/dashboard_section_context.h"
#include "app/views/ui/dashboard/servers/server_status_card.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlx {
namespace {

// The header and the collapse check below use the same id; if they differed, folding the header
// would not hide the content.
const QString kMetadataServersSectionId = QStringLiteral("metadata_servers");

// Keeps the servers' list and watch figures while the dashboard is shown and
// asks the view to draw again when they change.
class ServerActivityHolder : public QObject {
public:
    explicit ServerActivityHolder(QObject* parent) : QObject(parent) {}

    // Creates the activity state on the first call that has both a database and a clock, and
    // returns that same object afterwards. Until then the result is null, and the caller has to
    // handle it.
    const ServerActivityState* follow(const DashboardSectionContext& context) {
        if (state_ == nullptr && context.services.database && context.services.clock != nullptr) {
            state_ = new ServerActivityState(context.services.database, *context.services.clock, this);
            // The connection is made once, with a copy of the first context's `redraw`. That
            // callback therefore has to stay usable for as long as the holder lives, since later
            // contexts do not replace it.
            connect(state_, &ServerActivityState::changed, this, [redraw = context.redraw] {
                if (redraw) redraw();
            });
        }
        return state_;
    }

private:
    ServerActivityState* state_ = nullptr;
};

// Redraws the section when the servers' health changes.
class ServerHealthHolder : public QObject {
public:
    explicit ServerHealthHolder(QObject* parent) : QObject(parent) {}

    ServerReachability follow(const DashboardSectionContext& context) {
        servers::MediaServerHealth* health = context.services.serverHealth;
        // Without a health service the default reachability is returned, and a later call can
        // still begin following.
        if (health == nullptr) return {};
        // follow() runs at every expanded drawing. Without the flag the connections would pile up,
        // and after three drawings one change would ask for three redraws.
        if (!following_) {
            following_ = true;
            connect(health, &servers::MediaServerHealth::changed, this, [redraw = context.redraw] {
                if (redraw) redraw();
            });
        }
        const servers::MediaServerHealthState state = health->state();
        ServerReachability reachability;
        reachability.reachable = state.reachable;
        // Only the message of each failure is kept, under the server's name.
        for (const auto& [name, failure] : state.failures) reachability.failures[name] = failure.message;
        reachability.checking = state.refreshing;
        reachability.lastCheckedAt = state.lastCheckedAt;
        return reachability;
    }

private:
    bool following_ = false;
};

// Adding the items to the layout makes them children of the row, which then owns them. Items that
// don't fit on one line continue on the next.
QWidget* wrappingRow(const std::vector<QWidget*>& items) {
    auto* row = new QWidget;
    auto* layout = new WrappingRowLayout(row);
    layout->setItemSpacing(px(8));
    layout->setLineSpacing(px(8));
    for (QWidget* item : items) layout->addWidget(item);
    return row;
}

QWidget* matchStatusChips(const DashboardSectionContext& context) {
    std::vector<QWidget*> chips;
    for (const auto& [status, count] : context.figures.summary.matchStatusBreakdown.entries()) {
        // Only the tone is taken from matchStatusChip(); the chip itself shows the status and
        // count as they stand.
        const ServerTone tone = matchStatusChip(status, count).tone;
        // The status serves as the chip's text, as the end of the drill-down title and as the
        // value to filter by: a status "matched" opens "Match: matched".
        chips.push_back(new BreakdownChip(status, count,
                                          breakdownDrillDownAction(context, QStringLiteral("Match: ") + status,
                                                                   QStringLiteral("matchStatus"), status),
                                          serverToneColour(tone, context.view)));
    }
    return wrappingRow(chips);
}

QWidget* serversPart(const std::vector<ServerActivity>& activities, const ServerReachability& reachability,
                     const QDateTime& now, const std::function<void()>& checkServers) {
    auto* part = new QWidget;
    auto* layout = new QVBoxLayout(part);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* header = new QHBoxLayout;
    header->addWidget(toneLabel(QStringLiteral("Servers"), 14, TextTone::Primary, 600), 1);
    // The check button appears only when at least one server in the list is remote.
    if (hasRemoteServer(activities)) {
        QPushButton* check = secondaryButton(checkServersLabel(reachability));
        check->setObjectName(QStringLiteral("dashboard-servers-check-now"));
        QObject::connect(check, &QPushButton::clicked, check, [checkServers] {
            if (checkServers) checkServers();
        });
        // The button's state depends both on `checkServers` being set and on no check being under
        // way. When the check ends, the health signal redraws the section and the button with it.
        OfferedAction::backedBy(checkServers).applyTo(*check, QString(), !reachability.checking);
        header->addWidget(check);
    }
    layout->addLayout(header);
    layout->addWidget(toneLabel(serversSubtitle(activities, reachability, now), 12, TextTone::Muted));
    // An empty list ends here with a hint in place of the cards. The caller also passes an empty
    // list when there is no activity state, so a missing database or clock leads to the same
    // panel.
    if (activities.empty()) {
        auto* empty = new QWidget;
        auto* text = new QVBoxLayout(empty);
        text->addWidget(toneIconLabel(appIcon(QStringLiteral("server")), px(24), TextTone::Muted));
        text->addWidget(toneLabel(QStringLiteral("No media servers connected"), 13, TextTone::Primary, 600));
        text->addWidget(toneLabel(QStringLiteral("Connect a media server to pull watch history and compare its "
                                                 "library against this one. Add one in Settings, under Server "
                                                 "Integrations."),
                                  12, TextTone::Secondary));
        layout->addWidget(surfacePanel(empty));
        return part;
    }
    std::vector<QWidget*> cards;
    for (const ServerActivity& activity : activities) {
        // All cards get the same `now`, so their ages are counted from one moment and agree with
        // the subtitle above.
        cards.push_back(new ServerStatusCard(serverCardTexts(activity, reachability, now)));
    }
    layout->addWidget(wrappingRow(cards));
    return part;
}

QWidget* watchActivity(const StatsSummary& summary) {
    auto* part = new QWidget;
    auto* layout = new QVBoxLayout(part);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(toneLabel(QStringLiteral("Watch activity"), 14, TextTone::Primary, 600));
    layout->addWidget(toneLabel(QStringLiteral("Last 30 days"), 12, TextTone::Muted));
    std::vector<QWidget*> tiles;
    // Gives a tile a fixed width that follows the responsive scale. It is set in a restyle hook,
    // so it is worked out again when the scale changes instead of staying at its first value.
    const auto sized = [](dashboard::StatTile* tile, double width) {
        new RestyleHook(tile, [tile, width] { tile->setFixedWidth(px(responsiveScaleOf(tile).scaleByWidth(width))); });
        return tile;
    };
    // A zero total leaves this tile out, and the row then begins with the session counts.
    if (summary.totalWatchTimeSeconds > 0) {
        tiles.push_back(sized(new dashboard::StatTile({QStringLiteral("Watch time"),
                                                       watchTimeText(summary.totalWatchTimeSeconds),
                                                       QStringLiteral("Total play time"),
                                                       {},
                                                       appIcon(QStringLiteral("media"))}),
                              200));
    }
    // One tile for each media type in the summary, narrower than the watch time tile because it
    // holds a bare count.
    for (const auto& [mediaType, count] : summary.recentWatchSummary.entries()) {
        tiles.push_back(
            sized(new dashboard::StatTile({mediaType, QString::number(count), QStringLiteral("sessions")}), 160));
    }
    layout->addWidget(wrappingRow(tiles));
    return part;
}

}  // namespace

QWidget* buildMetadataServersSection(DashboardSectionContext& context) {
    auto* section = new QWidget;
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(px(12));
    layout->addWidget(new CollapsibleSectionHeader(context, kMetadataServersSectionId,
                                                   appIcon(QStringLiteral("server")),
                                                   QStringLiteral("Metadata & servers"),
                                                   QStringLiteral("Match status, server coverage, and activity")));
    if (context.isSectionCollapsed && context.isSectionCollapsed(kMetadataServersSectionId)) return section;

    const StatsSummary& summary = context.figures.summary;
    // An empty row would still take up the layout's spacing, so it is not added at all.
    if (!summary.matchStatusBreakdown.empty()) layout->addWidget(matchStatusChips(context));
    const qint64 openIssues = summary.matchIssuesSummary.value(QStringLiteral("open"));
    if (openIssues > 0) {
        layout->addWidget(new dashboard::StatTile({QStringLiteral("Open match issues"),
                                                   QString::number(openIssues),
                                                   QStringLiteral("Use Match Checker to review and fix"),
                                                   {},
                                                   appIcon(QStringLiteral("info")),
                                                   dashboardWarningAmber(paletteOf(context.view))}));
    }
    // The holder is looked up by key instead of being created here: a new one for each drawing
    // would lose its activity state and have to load the servers again.
    auto& holder = context.states.get<ServerActivityHolder>(QStringLiteral("metadata_servers.activity"), context.view);
    const ServerActivityState* activity = holder.follow(context);
    // The system time is just a fallback for the texts. Without a clock the holder makes no
    // activity state either, so the server list is empty in that case.
    const QDateTime now =
        context.services.clock != nullptr ? context.services.clock->now() : QDateTime::currentDateTime();
    auto& health = context.states.get<ServerHealthHolder>(QStringLiteral("metadata_servers.health"), context.view);
    layout->addWidget(serversPart(activity != nullptr ? activity->activities() : std::vector<ServerActivity>{},
                                  health.follow(context), now, context.services.checkServers));
    // The condition tests the same two figures that watchActivity() makes tiles from, so its
    // heading does not appear above an empty row.
    if (!summary.recentWatchSummary.empty() || summary.totalWatchTimeSeconds > 0) {
        layout->addWidget(watchActivity(summary));
    }
    return section;
}

}  // namespace vlx

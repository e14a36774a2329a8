/*
 * Compares the local library with the saved media servers in a background run and shows the
 * outcome as server cards and a filtered list of rows. The worker never touches the page's members
 * directly: it posts small steps that update them and redraw, while its own copy of the results
 * goes to the shared history, from which a page opened later starts. Row buttons lead to a fix on
 * the server, a fix in the library, a dismissal or the file's folder. Whatever changes the
 * results, the filter or the dismissals ends in rebuild(), which replaces the whole content
 * widget.
 */
#include "app/match_audit/ui/server_sync_view.h"

#include "app/core/clock.h"
#include "app/db/library_database.h"
#include "app/db/streams/library_providers.h"
#include "app/db/tables/server_connections.h"
#include "app/match_audit/local_match_fix.h"
#include "app/match_audit/server_match_fixes.h"
#include "app/match_audit/server_sync_rules.h"
#include "app/match_audit/ui/checker_notices.h"
#include "app/platform/file_manager.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/confirm_question.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/offered_action.h"
#include "app/ui_kit/scroll_pane.h"
#include "app/ui_kit/ui_scope.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vlx {
namespace {

using match_audit::ReconciliationFilter;
using match_audit::ReconciliationKind;
using match_audit::ReconciliationResult;
using match_audit::ReconciliationRow;

constexpr std::chrono::milliseconds kSyncNoticeTime{5000};

// The colour a badge or counter is drawn in, read from the palette on every
// theme change.
enum class SyncTone { success, accent, amber, orange, muted, danger };

// The switch has no default, so a compiler can warn when a new tone lacks a colour. The return
// after it only serves a value outside the enumeration.
QColor syncToneColour(SyncTone tone, const AppPalette& palette) {
    switch (tone) {
    case SyncTone::success: return palette.successColor();
    case SyncTone::accent: return palette.accentColor();
    case SyncTone::amber: return palette.cautionIconColor();
    case SyncTone::orange: return palette.cautionTintColor();
    case SyncTone::muted: return palette.textMutedColor();
    case SyncTone::danger: return palette.errorTextColor();
    }
    return palette.textPrimaryColor();
}

QLabel* syncToneLabel(const QString& text, double size, SyncTone tone, int weight = 600) {
    auto* label = new QLabel(text);
    // Plain text keeps Qt from guessing at markup, so angle brackets in a text appear as typed.
    label->setTextFormat(Qt::PlainText);
    // Font and colour are set only inside the hook, so a restyle repeats both with the same size,
    // weight and tone.
    new RestyleHook(label, [label, size, tone, weight] {
        label->setFont(fontOfSize(size, weight));
        setTextColour(label, syncToneColour(tone, paletteOf(label)));
    });
    return label;
}

// Server-only, local-only and mismatch rows use the same tones as their counters on the server
// cards, so a change here should be matched in serverCard.
SyncTone kindTone(ReconciliationKind kind) {
    switch (kind) {
    case ReconciliationKind::serverOnly: return SyncTone::orange;
    case ReconciliationKind::localOnly: return SyncTone::muted;
    case ReconciliationKind::mismatch: return SyncTone::amber;
    case ReconciliationKind::matchedByName: return SyncTone::accent;
    }
    return SyncTone::muted;
}

QWidget* syncCounter(int value, const QString& label, SyncTone tone) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(syncToneLabel(QString::number(value), 16, tone), 0, Qt::AlignHCenter);
    centredLine(column, toneLabel(label, 11, TextTone::Secondary));
    return box;
}

QPushButton* syncActionButton(const QString& text, const QString& tooltip) {
    QPushButton* button = secondaryButton(text);
    button->setToolTip(tooltip);
    return button;
}

// The question is rich text, so the server name and row title are escaped before they join the
// markup. The ids are numbers and need no escaping; each line appears only when the row has that
// id. The return value is the user's answer, which fixOnServer waits for before it starts any
// work.
bool askFixOnServer(QWidget* parent, const ReconciliationRow& row) {
    QString text = u"Update the match on " + row.serverName.toHtmlEscaped() + u" for:<br><b>" +
                   match_audit::serverSyncRowTitle(row).toHtmlEscaped() + u"</b>";
    if (row.localTmdbId) text += u"<br>&nbsp;&nbsp;TMDB ID: " + QString::number(*row.localTmdbId);
    if (row.localTvdbId) text += u"<br>&nbsp;&nbsp;TVDB ID: " + QString::number(*row.localTvdbId);
    text += u"<br><br>This changes metadata on your server. The Track Record can put the old match back.";
    return askToConfirm(parent, QStringLiteral("Fix match on server"), text, QStringLiteral("Cancel"),
                        QStringLiteral("Fix on server"), Qt::RichText);
}

}  // namespace

// The dismissal store and the call runner are built from the member services_, because the
// parameter has already been moved from by then.
ServerSyncView::ServerSyncView(ServerSyncServices services, QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      dismissals_(services_.dismissalsFile, services_.clock),
      calls_(this, services_.runInBackground) {
    // Callers may leave these two callbacks empty and get the standard question and file manager.
    // fixLocalMatch gets no such default, so the code that uses it has to cope with its absence.
    if (!services_.confirmFixOnServer) services_.confirmFixOnServer = &askFixOnServer;
    if (!services_.revealFile) services_.revealFile = [](const QString& path) { return platform::revealInFileManager(path); };
    setObjectName(QStringLiteral("serverSyncView"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 12);
    column->setSpacing(12);
    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(toneIconLabel(appIcon(QStringLiteral("server")), 22, TextTone::Accent));
    header->addWidget(toneLabel(QStringLiteral("Server sync"), 20, TextTone::Primary, 600, nullptr, false));
    caption_ = toneLabel(QString(), 12, TextTone::Secondary, 400, nullptr, false);
    header->addWidget(caption_);
    header->addStretch(1);
    ring_ = new ProgressRing(16, 2);
    progress_ = toneLabel(QString(), 12, TextTone::Secondary, 400, nullptr, false);
    progress_->setObjectName(QStringLiteral("serverSyncProgress"));
    header->addWidget(ring_);
    header->addWidget(progress_);
    start_ = new PrimaryButton(QStringLiteral("Reconcile servers"));
    connect(start_, &QPushButton::clicked, this, [this] { reconcile(); });
    header->addWidget(start_);
    column->addLayout(header);

    auto* content = new QWidget;
    body_ = new QVBoxLayout(content);
    body_->setContentsMargins(0, 0, 0, 0);
    body_->setSpacing(10);
    column->addWidget(new ScrollPane(content), 1);

    const match_audit::ReconciliationHistory::Last last = services_.history.last();
    results_ = last.results;
    // A remembered filter is taken over only together with results; without them filter_ keeps its
    // initial value.
    if (!results_.empty()) filter_ = last.filter;
    // Loaded before the first rebuild(), so rows ignored in an earlier session are already left
    // out of the first list and its counts.
    dismissed_ = dismissals_.load();
    // Called once body_ exists, since the watch's callback may call rebuild(), which adds to that
    // layout.
    readSavedServers();
    updateHeader();
    rebuild();
    // After the first frame: the last results are fresh enough, or compare again.
    QTimer::singleShot(0, this, [this] {
        // The run flag lives in the history, not in this page, so a run begun by an earlier page
        // also counts and no second one is started beside it.
        if (!services_.history.running() &&
            match_audit::comparisonIsStale(services_.history.last().at, services_.clock.now()))
            reconcile();
    });
}

ServerSyncView::~ServerSyncView() = default;

// savedServers_ has three states: empty until the first answer, then either a count or an error
// message. Only the introduction shows it, so the page is redrawn only while there are no results.
void ServerSyncView::readSavedServers() {
    // The introduction's line follows the saved servers as they change.
    serverConnectionsWatch(this, services_.database, [this](const DbResult<std::vector<ServerConnectionRow>>& rows) {
        if (rows) savedServers_ = static_cast<int>(rows->size());
        else savedServers_ = Result<int>(tl::make_unexpected(rows.error().message));
        if (results_.empty()) rebuild();
    });
}

// Starts one comparison, unless this page or the history already has one going. Each successful
// begin() needs the matching end() at the close of the worker, or later calls would keep returning
// here. The old results are dropped at once, so the page falls back to the introduction until the
// first server's result arrives.
void ServerSyncView::reconcile() {
    if (running_ || !services_.history.begin()) return;
    running_ = true;
    results_.clear();
    status_ = QStringLiteral("Loading servers...");
    done_ = 0;
    total_ = 0;
    updateHeader();
    rebuild();
    // The posted calls run only while the page exists, so they may use it;
    // the run itself keeps its results for the history either way.
    const GuardedPost post = calls_.poster();
    // The history and the clock are captured by reference and used even after the page has gone,
    // so both must outlive the run. The lambda captures this as well, but only the posted steps
    // may use it.
    services_.runInBackground([this, post, database = services_.database, connections = services_.connections,
                               &history = services_.history, &clock = services_.clock](std::stop_token stop) {
        // Belongs to the worker alone. The page fills its own results_ through posts, so the two
        // threads share no vector.
        std::vector<ReconciliationResult> collected;
        match_audit::ReconciliationRunOutcome outcome;
        // An exception becomes an error in the outcome instead of leaving the worker, so the
        // history is still updated and released below and the page still learns that the run is
        // over.
        try {
            const match_audit::ServerReconciliation::Progress progress{
                [this, post](const QString& text) { post([this, text] { status_ = text; updateHeader(); }); },
                [this, post](int done, int total) {
                    // A server may hold tens of thousands of items: not every one is drawn.
                    if (done % 64 != 0 && done != total) return;
                    // If progress is reported for each of 150 items, posts go out at 64, 128 and
                    // 150; the last passes because done equals total, so the counter ends on the
                    // full number.
                    post([this, done, total] {
                        done_ = done;
                        total_ = total;
                        updateHeader();
                    });
                }};
            outcome = match_audit::runReconciliation(
                *database, *connections, progress,
                [this, post, &collected](ReconciliationResult result) {
                    // The copy for the history must be taken before the next statement moves the
                    // result into the posted step.
                    collected.push_back(result);
                    post([this, result = std::move(result)] {
                        results_.push_back(result);
                        rebuild();
                    });
                },
                stop);
        } catch (const std::exception& error) {
            outcome.error = QString::fromUtf8(error.what());
        }
        // Runs after an error too, so servers compared before the failure are kept. It comes
        // before end(), so whoever sees the run as over can already read its results, and before
        // the final post, so the header finds the new time.
        history.remember(clock.now(), std::move(collected));
        history.end();
        // Posted after the results, because finished() counts results_ and checks whether it is
        // empty.
        post([this, outcome] { finished(outcome); });
    });
}

// Closes the run on the page: unlocks the start button, redraws, and shows at most one notice. An
// error takes precedence and returns early; the milder notice appears only when no server
// delivered a result.
void ServerSyncView::finished(const match_audit::ReconciliationRunOutcome& outcome) {
    running_ = false;
    qInfo().noquote() << u"ServerSyncView: compared " + QString::number(results_.size()) + u" server(s), " +
                             QString::number(match_audit::visibleServerSyncRows(results_, dismissed_,
                                                                                ReconciliationFilter::all)
                                                 .size()) +
                             u" row(s) need a decision";
    // Stored beside the new results, because the constructor reads both back together.
    services_.history.rememberFilter(filter_);
    updateHeader();
    rebuild();
    if (outcome.error) {
        showTextNotice(this, QStringLiteral("Could not finish comparing your library with the servers"),
                       {*outcome.error, std::chrono::milliseconds(8000),
                        QStringLiteral("Check each server is reachable in Settings, then run it again.")});
        return;
    }
    if (const auto notice = match_audit::reconciliationNoticeOf(outcome); notice && results_.empty())
        showCheckerNotice(this, notice->title, NoticeSeverity::Warning, notice->text, std::chrono::seconds(10));
}

// The caption takes its time from the history, so it stays hidden until a comparison has been
// recorded and can show one made by an earlier page.
void ServerSyncView::updateHeader() {
    const auto at = services_.history.last().at;
    caption_->setVisible(at.has_value());
    if (at) caption_->setText(match_audit::lastReconciliationCaption(*at, services_.clock.now()));
    ring_->setVisible(running_);
    progress_->setVisible(running_);
    // The status text stands in while no total is known. With done_ at 64 and total_ at 150 the
    // line becomes "64 / 150".
    progress_->setText(total_ < 1 ? status_ : QString::number(done_) + u" / " + QString::number(total_));
    start_->setEnabled(!running_);
}

// Builds a fresh content widget on each call and leaves nothing of the old one in use. Anything
// that must survive a redraw has to live in a member, not in a child widget.
void ServerSyncView::rebuild() {
    // The old content goes later, not now: the call often comes from one of its own buttons, whose
    // click handler is still running.
    if (content_) content_->deleteLater();
    content_ = new QWidget;
    content_->setObjectName(QStringLiteral("serverSyncContent"));
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    body_->addWidget(content_);
    if (results_.empty()) addIntroduction();
    else addResults();
    // Added here because both builders can return early; the stretch keeps short content at the
    // top either way.
    column->addStretch(1);
}

void ServerSyncView::addIntroduction() {
    // Relies on rebuild() having just given content_ a QVBoxLayout; the cast does not check it.
    // addResults makes the same assumption.
    auto* column = static_cast<QVBoxLayout*>(content_->layout());
    column->addWidget(toneIconLabel(appIcon(QStringLiteral("sync")), 32, TextTone::Muted), 0, Qt::AlignHCenter);
    centredLine(column, toneLabel(QStringLiteral("Server sync"), 16, TextTone::Primary, 600));
    QLabel* text = toneLabel(QStringLiteral("Compare your local library against connected media servers. Find items "
                                            "the server has that you don't see locally, detect mismatches, and verify "
                                            "admin access for corrections."),
                             13, TextTone::Secondary);
    text->setAlignment(Qt::AlignHCenter);
    column->addWidget(text);
    // No answer from the database yet, so a ring is shown. The watch calls rebuild() once it has
    // one.
    if (!savedServers_) {
        column->addWidget(new ProgressRing(16, 2), 0, Qt::AlignHCenter);
        return;
    }
    // The first star opens the optional and yields the result, which is tested for success; the
    // second reaches the count inside it.
    const QString line = *savedServers_ ? match_audit::serverSyncServersLine(**savedServers_)
                                        : u"Could not load your servers: " + savedServers_->error();
    centredLine(column, toneLabel(line, 12, TextTone::Muted));
}

void ServerSyncView::addResults() {
    auto* column = static_cast<QVBoxLayout*>(content_->layout());
    auto* strip = new QHBoxLayout;
    strip->setSpacing(10);
    for (const ReconciliationResult& result : results_) strip->addWidget(serverCard(result));
    strip->addStretch(1);
    column->addLayout(strip);

    auto* filters = new QHBoxLayout;
    filters->setSpacing(6);
    for (const ReconciliationFilter filter : match_audit::serverSyncFilters()) {
        // Counted by the same function that later picks the rows, so the number on a button equals
        // the length of the list it opens, with ignored rows already left out.
        const auto count = match_audit::visibleServerSyncRows(results_, dismissed_, filter).size();
        auto* choice = new QPushButton(match_audit::serverSyncFilterLabel(filter) + u" (" + QString::number(count) + u')');
        choice->setCheckable(true);
        choice->setChecked(filter == filter_);
        choice->setObjectName(u"serverSyncFilter_" + match_audit::serverSyncFilterLabel(filter));
        connect(choice, &QPushButton::clicked, this, [this, filter] { setFilter(filter); });
        filters->addWidget(choice);
    }
    filters->addStretch(1);
    if (const int ignored = match_audit::ignoredServerSyncRows(results_, dismissed_); ignored > 0) {
        QPushButton* show = syncActionButton(u"Show " + QString::number(ignored) + u" ignored",
                                             QStringLiteral("Put the rows you ignored back in the list"));
        connect(show, &QPushButton::clicked, this, [this] { showIgnored(); });
        filters->addWidget(show);
    }
    column->addLayout(filters);

    // These pointers lead into results_, so they hold only until that vector changes. They are
    // used up within this method, and rowCard copies a row for its buttons.
    const std::vector<const ReconciliationRow*> rows = match_audit::visibleServerSyncRows(results_, dismissed_, filter_);
    if (rows.empty()) {
        column->addWidget(toneLabel(QStringLiteral("No items match this filter"), 13, TextTone::Muted));
        return;
    }
    // Caps the number of cards, since each is a tree of widgets and a filter may match very many
    // rows. The line below is given the full row count, not the number drawn.
    for (std::size_t i = 0; i < rows.size() && i < match_audit::kServerSyncShownRows; ++i)
        column->addWidget(rowCard(*rows[i]));
    if (const auto more = match_audit::moreServerSyncRowsLine(rows.size()))
        column->addWidget(toneLabel(*more, 12, TextTone::Muted));
}

QWidget* ServerSyncView::serverCard(const ReconciliationResult& result) const {
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setSpacing(6);
    auto* title = new QHBoxLayout;
    title->addWidget(toneIconLabel(appIcon(QStringLiteral("server")), 18, TextTone::Accent));
    title->addWidget(toneLabel(result.serverName, 14, TextTone::Primary, 600, nullptr, false));
    // A server that returned no information is shown as "Not admin", the same as one that denied
    // the role.
    const bool admin = result.serverInfo && result.serverInfo->isAdmin;
    title->addWidget(syncToneLabel(admin ? QStringLiteral("Admin") : QStringLiteral("Not admin"), 11,
                                   admin ? SyncTone::success : SyncTone::danger));
    title->addStretch(1);
    column->addLayout(title);
    if (result.serverInfo && result.serverInfo->version)
        column->addWidget(toneLabel(u"v" + *result.serverInfo->version + u" · " +
                                        result.serverInfo->operatingSystem.value_or(QString()),
                                    11, TextTone::Secondary));
    if (result.serverInfo && result.serverInfo->userName)
        column->addWidget(toneLabel(u"Logged in as: " + *result.serverInfo->userName, 11, TextTone::Secondary));
    auto* counters = new QHBoxLayout;
    counters->setSpacing(14);
    counters->addWidget(syncCounter(result.matchedCount, QStringLiteral("Matched"), SyncTone::success));
    counters->addWidget(syncCounter(result.resolvedCount, QStringLiteral("Disk"), SyncTone::accent));
    counters->addWidget(syncCounter(result.mismatchCount, QStringLiteral("Mismatch"), SyncTone::amber));
    counters->addWidget(syncCounter(result.serverOnlyCount, QStringLiteral("Srv only"), SyncTone::orange));
    counters->addWidget(syncCounter(result.localOnlyCount, QStringLiteral("Local"), SyncTone::muted));
    column->addLayout(counters);
    if (result.activities.empty()) column->addWidget(toneLabel(QStringLiteral("No active tasks"), 11, TextTone::Muted));
    // At most two activities are listed, which limits the height of a card; further ones are left
    // out without a hint.
    for (std::size_t i = 0; i < result.activities.size() && i < 2; ++i) {
        const servers::ServerActivity& activity = result.activities[i];
        auto* line = new QHBoxLayout;
        auto* ring = new ProgressRing(12, 2);
        ring->setFraction(activity.progress);
        line->addWidget(ring);
        // Progress is a fraction, as the ring takes it, and is rounded for the text: 0.426 becomes
        // 43%.
        line->addWidget(toneLabel(activity.title + u" (" + QString::number(qRound(activity.progress * 100)) + u"%)",
                                  11, TextTone::Secondary));
        column->addLayout(line);
    }
    QWidget* card = surfacePanel(inner);
    card->setObjectName(u"serverSyncServer_" + result.serverName);
    return card;
}

// Builds the card for one row. Only mismatches get buttons; the other kinds are for information
// and show just the badge and three lines of text.
QWidget* ServerSyncView::rowCard(const ReconciliationRow& row) {
    auto* inner = new QWidget;
    auto* line = new QHBoxLayout(inner);
    line->setSpacing(10);
    const SyncTone tone = kindTone(row.kind);
    line->addWidget(syncToneLabel(match_audit::serverSyncKindBadge(row.kind), 11, tone), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(toneLabel(match_audit::serverSyncRowTitle(row), 13, TextTone::Primary, 600));
    texts->addWidget(toneLabel(match_audit::serverSyncRowExplanation(row), 12, TextTone::Secondary));
    texts->addWidget(toneLabel(match_audit::serverSyncRowFileName(row), 11, TextTone::Muted));
    line->addLayout(texts, 1);
    if (row.kind == ReconciliationKind::mismatch) {
        if (match_audit::offersFixOnServer(row)) {
            QPushButton* fix =
                syncActionButton(QStringLiteral("Fix on server"), QStringLiteral("Set this match on the server to what VLX has"));
            // Each handler keeps its own copy of the row, because the original sits in results_,
            // which a new run clears while the card may still exist.
            connect(fix, &QPushButton::clicked, this, [this, row] { fixOnServer(row); });
            line->addWidget(fix, 0, Qt::AlignTop);
        }
        QPushButton* local = syncActionButton(QStringLiteral("Fix match"), QStringLiteral("Correct what VLX thinks this is"));
        // The same callback decides here how the button is offered and in fixLocally whether a
        // click does anything, so both follow one source.
        OfferedAction::backedBy(services_.fixLocalMatch).applyTo(*local, local->toolTip());
        connect(local, &QPushButton::clicked, this, [this, row] { fixLocally(row); });
        line->addWidget(local, 0, Qt::AlignTop);
        QPushButton* ignoreButton = syncActionButton(
            QStringLiteral("Ignore"), QStringLiteral("Stop showing this one. It stays hidden after a rescan and a restart."));
        connect(ignoreButton, &QPushButton::clicked, this, [this, row] { ignore(row); });
        line->addWidget(ignoreButton, 0, Qt::AlignTop);
        auto* folder = new QToolButton;
        folder->setIcon(appIcon(QStringLiteral("folder")));
        folder->setToolTip(QStringLiteral("Show the file on disk"));
        connect(folder, &QToolButton::clicked, this, [this, row] { reveal(row); });
        line->addWidget(folder, 0, Qt::AlignTop);
    }
    QWidget* card = surfacePanel(inner);
    card->setObjectName(u"serverSyncRow_" + match_audit::serverSyncRowFileName(row));
    return card;
}

// The click has already toggled the checkable button, even off if it was the active one. The
// rebuild sets the checked state from filter_ again, so exactly the chosen filter is marked.
void ServerSyncView::setFilter(ReconciliationFilter filter) {
    filter_ = filter;
    services_.history.rememberFilter(filter);
    rebuild();
}

// Changes the match on the server in four steps: check the row, check permission against the
// current results, ask the user, then run the fix in the background. Only a status of fixed takes
// the row out of the waiting list; after any other outcome it stays, so the user can try again.
void ServerSyncView::fixOnServer(const ReconciliationRow& row) {
    if (!match_audit::offersFixOnServer(row)) return;
    if (const auto allowed = match_audit::checkFixOnServerAllowed(row, results_); !allowed) {
        showCheckerNotice(this, allowed.error(), NoticeSeverity::Warning, QString(), kSyncNoticeTime);
        return;
    }
    // The question may keep the event loop running, and the page can be closed or left meanwhile.
    // The guard is checked after the answer, before any member is used again.
    const QPointer<QWidget> page(this);
    if (!services_.confirmFixOnServer(this, row) || !pageStillShown(page)) return;
    // The worker takes the row by value and only a reference to the fix service, so it does not
    // depend on results_ staying unchanged.
    calls_.run<match_audit::IssueFixOutcome>(
        [&fixes = services_.fixes, row](std::stop_token) { return fixes.fixReconciliationRow(row); },
        [this, row](const match_audit::IssueFixOutcome& outcome) {
            using match_audit::IssueFixStatus;
            // Settled even when the change was not recorded, since the server has the new match in
            // both cases; the record only affects which notice follows.
            if (outcome.status == IssueFixStatus::fixed) settleFixedRow(row);
            if (outcome.status == IssueFixStatus::fixed && outcome.recorded) {
                showCheckerNotice(this, QStringLiteral("Match fixed on server"), NoticeSeverity::Success, QString(),
                                  kSyncNoticeTime);
            } else if (outcome.status == IssueFixStatus::fixed) {
                // A warning in place of a success, because the Track Record cannot undo this
                // change.
                showCheckerNotice(this, QStringLiteral("Match fixed on server"), NoticeSeverity::Warning,
                                  QStringLiteral("The change could not be written to the Track Record, so it cannot "
                                                 "be put back from there."),
                                  kSyncNoticeTime);
            } else if (outcome.status == IssueFixStatus::noAnswer || outcome.status == IssueFixStatus::unconfirmed) {
                // The server did not confirm the change, so this is neither a success nor an
                // error, and the row remains.
                showCheckerNotice(this, outcome.message.value_or(QString()), NoticeSeverity::Warning, QString(),
                                  kSyncNoticeTime);
            } else if (outcome.status == IssueFixStatus::noConnection) {
                showTextNotice(this, QStringLiteral("Could not change the match on the server"),
                               {outcome.message, std::chrono::milliseconds(8000),
                                QStringLiteral("Check the server is reachable in Settings, then try again.")});
            } else {
                showCheckerNotice(this, QStringLiteral("Server returned an error"), NoticeSeverity::Error,
                                  outcome.message.value_or(QString()), kSyncNoticeTime);
            }
        });
}

void ServerSyncView::settleFixedRow(const ReconciliationRow& row) {
    // The server has the library's match now: the row no longer waits for a
    // decision, here or when the page opens again before the next run.
    match_audit::settleFixedServerSyncRow(results_, row);
    // During a run results_ holds only the servers compared so far, and saving it would replace
    // the history's set with a partial one. The run stores its own results when it ends.
    if (!running_) services_.history.keepResults(results_);
    qInfo().noquote() << u"ServerSyncView: " +
                             QString::number(match_audit::visibleServerSyncRows(results_, dismissed_,
                                                                                ReconciliationFilter::all)
                                                 .size()) +
                             u" row(s) need a decision after the fix";
    rebuild();
}

// Corrects the library's side of a mismatch. The row is turned into an issue, its library entry is
// looked up off the page's thread, and the fix itself is left to the fixLocalMatch callback.
void ServerSyncView::fixLocally(const ReconciliationRow& row) {
    if (!row.localPath || row.localPath->isEmpty()) {
        showCheckerNotice(this, QStringLiteral("This one only exists on your server, so there is nothing local to correct."),
                          NoticeSeverity::Warning, QString(), kSyncNoticeTime);
        return;
    }
    if (!services_.fixLocalMatch) return;
    const ServerMatchIssue issue = match_audit::reconciliationRowAsIssue(row);
    calls_.run<Result<match_audit::LocalFixTarget>>(
        [database = services_.database, issue](std::stop_token) {
            return match_audit::findLocalFixTarget(*database, issue, match_audit::LocalRowOrder::episodeFirst);
        },
        [this, issue](const Result<match_audit::LocalFixTarget>& target) {
            std::optional<FixMatchRequest> request;
            if (target) request = match_audit::localFixRequest(*target, issue);
            // Covers two cases: the lookup failed, or it succeeded but gave no request. Only the
            // first has an error text to add to the notice.
            if (!request) {
                showCheckerNotice(this,
                                  QStringLiteral("VLX has not indexed this file, so there is no match to correct. "
                                                 "Scan the folder it lives in first."),
                                  NoticeSeverity::Warning, target ? QString() : target.error(), kSyncNoticeTime);
                return;
            }
            // The completion callback may arrive after the page has been destroyed, so it holds a
            // guarded pointer instead of this.
            const QPointer<ServerSyncView> page(this);
            services_.fixLocalMatch(this, std::move(*request), [page] {
                // A local correction can alter more than this row, so the servers are compared
                // again. If a run is already going, reconcile() returns without starting another.
                if (page) page->reconcile();
            });
        });
}

void ServerSyncView::ignore(const ReconciliationRow& row) {
    const QString key = match_audit::reconciliationDismissalKey(row);
    // Written to the store for later sessions and to the set in memory for the redraw; with only
    // one of them the row would come back after a restart or stay visible now.
    dismissals_.add({key});
    dismissed_.insert(key);
    rebuild();
}

void ServerSyncView::reveal(const ReconciliationRow& row) {
    // An empty local path counts as missing, and the server's path is tried next. If that is
    // absent too, the result is empty and the notice below appears.
    const QString path = row.localPath && !row.localPath->isEmpty() ? *row.localPath : row.serverPath.value_or(QString());
    if (path.isEmpty()) {
        showCheckerNotice(this, QStringLiteral("This row has no local path to open."), NoticeSeverity::Warning, QString(),
                          kSyncNoticeTime);
        return;
    }
    // A false return means the folder did not open, so the path is shown for the user to find by
    // hand.
    if (!services_.revealFile(path))
        showCheckerNotice(this, u"Could not open the folder for:\n" + path, NoticeSeverity::Warning, QString(),
                          kSyncNoticeTime);
}

// Brings back all ignored rows at once, including any dismissed for servers that are not in the
// current results. Store and set are cleared together so that they keep agreeing.
void ServerSyncView::showIgnored() {
    dismissals_.clear();
    dismissed_.clear();
    rebuild();
}

}  // namespace vlx

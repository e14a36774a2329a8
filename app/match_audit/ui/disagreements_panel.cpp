/*
 * Shows the open match issues in a list view or, in its place, a pane with the ignored issues, a
 * loading or error line, or a message on why nothing is listed. Two watched queries on the issues
 * table feed receiveOpen and receiveIgnored, which keep the rows and call refresh. refresh picks
 * the list or rebuilds the pane from those members and the checker's state, so whatever changes
 * what is shown sets its member first and then calls it. File checks and the write that reopens an
 * issue run through `calls_`.
 */
#include "app/match_audit/ui/disagreements_panel.h"

#include "app/db/library_database.h"
#include "app/db/streams/watched_query.h"
#include "app/match_audit/issue_list_rules.h"
#include "app/match_audit/match_checker.h"
#include "app/match_audit/match_issue_store.h"
#include "app/match_audit/server_match_fixes.h"
#include "app/match_audit/ui/path_mapping_card.h"
#include "app/servers/server_records.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/scroll_pane.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <filesystem>
#include <functional>
#include <system_error>

namespace vlx {

namespace {

// Both watches name this table as the one they depend on, so it has to match the table that the
// issue queries read.
const QString kIssuesTable = QStringLiteral("server_match_issues");

QString folderOf(const QString& path) {
    return path.left(std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')));
}

QString fileOf(const QString& path) {
    // Without a separator the index is -1, and adding 1 makes mid(0) return the whole path.
    return path.mid(std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')) + 1);
}

// The box is returned without a parent; the layout the caller adds it to takes it over.
QWidget* centredMessage(const QString& icon, const QString& title, const QString& text, const QString& name) {
    auto* box = new QWidget;
    box->setObjectName(name);
    auto* layout = new QVBoxLayout(box);
    // Top only: a wrapped label held to its own width is given too few lines.
    layout->setAlignment(Qt::AlignTop);
    QLabel* mark = toneLabel(icon, 28, TextTone::Accent, 400, nullptr, false);
    mark->setAlignment(Qt::AlignHCenter);
    layout->addWidget(mark);
    QLabel* heading = toneLabel(title, 16, TextTone::Primary, 700);
    heading->setAlignment(Qt::AlignHCenter);
    layout->addWidget(heading);
    QLabel* body = toneLabel(text, 13, TextTone::Secondary);
    body->setAlignment(Qt::AlignHCenter);
    layout->addWidget(body);
    return box;
}

}  // namespace

DisagreementsPanel::DisagreementsPanel(DisagreementsPanelServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), calls_(this, services_.runInBackground) {
    setObjectName(QStringLiteral("disagreementsPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new DisagreementsView(services_.settings, services_.handlers);
    layout->addWidget(view_, 1);
    auto* otherPane = new ScrollPane;
    auto* other = new QWidget;
    other_ = new QVBoxLayout(other);
    other_->setContentsMargins(0, 0, 0, 0);
    otherPane->setWidget(other);
    layout->addWidget(otherPane, 1);
    otherPane_ = otherPane;
    // The watches start only after both panes exist, since their callbacks use `view_` and
    // `other_`.
    watchQuery<std::vector<ServerMatchIssue>>(
        this, services_.database, {kIssuesTable}, [](DbSession& session) { return openServerMatchIssues(session); },
        [this](const DbResult<std::vector<ServerMatchIssue>>& rows) {
            // Both flags are set before receiveOpen, whose refresh reads them. After a failed read
            // the list is empty as well, and only `loadError_` keeps that from looking like a
            // library without issues.
            openLoaded_ = true;
            loadError_ = rows ? std::nullopt : std::optional(rows.error().message);
            receiveOpen(rows.value_or(std::vector<ServerMatchIssue>{}));
        });
    watchQuery<std::vector<ServerMatchIssue>>(
        this, services_.database, {kIssuesTable},
        [](DbSession& session) { return match_audit::ignoredServerMatchIssues(session); },
        // The ignored list counts as empty while it cannot be read.
        [this](const DbResult<std::vector<ServerMatchIssue>>& rows) {
            receiveIgnored(rows.value_or(std::vector<ServerMatchIssue>{}));
        });
    // Shows the loading line until the first rows have arrived.
    refresh();
}

DisagreementsPanel::~DisagreementsPanel() = default;

void DisagreementsPanel::setShowIgnored(bool show) {
    // Both lists are already held, so switching between them needs a redraw and no query.
    showIgnored_ = show;
    refresh();
}

// The rows are stored and the panel redrawn before the signal goes out, so a listener that looks
// at the panel finds the new state.
void DisagreementsPanel::receiveOpen(std::vector<ServerMatchIssue> rows) {
    open_ = std::move(rows);
    const auto fixable = std::count_if(open_.cbegin(), open_.cend(), std::mem_fn(&ServerMatchIssue::isPushable));
    qInfo().noquote() << QStringLiteral("MatchCheckerView: %1 disagreement(s) listed, %2 to fix on the server")
                             .arg(open_.size())
                             .arg(fixable);
    view_->setIssues(open_);
    lookForGoneFiles();
    refresh();
    Q_EMIT openIssuesChanged();
}

void DisagreementsPanel::receiveIgnored(std::vector<ServerMatchIssue> rows) {
    ignored_ = std::move(rows);
    Q_EMIT ignoredCountChanged(ignoredCount());
    refresh();
}

// Runs for each new open list. The paths are copied out first, so the worker touches neither the
// panel nor `open_`, which may be replaced while it runs.
void DisagreementsPanel::lookForGoneFiles() {
    QStringList paths;
    for (const ServerMatchIssue& issue : open_)
        if (issue.localFilePath && !issue.localFilePath->isEmpty()) paths << *issue.localFilePath;
    calls_.run<QSet<QString>>(
        [paths](std::stop_token) {
            QSet<QString> gone;
            // A path that cannot be looked at counts as there.
            for (const QString& path : paths) {
                std::error_code error;
                // The overload with an error code does not throw when the file system refuses. A
                // missing file gives false without an error and counts as gone; a folder that may
                // not be read sets the error and its file is left out of the set.
                const bool there = std::filesystem::exists(std::filesystem::path(path.toStdString()), error);
                if (!there && !error) gone.insert(path);
            }
            return gone;
        },
        [this](const QSet<QString>& gone) { view_->setGonePaths(gone); });
}

void DisagreementsPanel::refresh() {
    // The path mapping card outlives a redraw, and with it the user's picks.
    if (mappingCard_) mappingCard_->setParent(nullptr);
    // takeAt hands over the layout item but not its widget, so each is disposed of separately; the
    // stretch at the end has no widget. deleteLater waits for the event loop, so a widget whose
    // own signal led here is not destroyed while still in use.
    while (QLayoutItem* item = other_->takeAt(0)) {
        if (QWidget* widget = item->widget()) widget->deleteLater();
        delete item;
    }
    const match_audit::MatchCheckerState state = services_.checker.state();
    // The list is shown only when there are rows to show; the ignored view, loading, a read error
    // and an empty list all go to the other pane. The branches further down test them in that
    // order, so the ignored issues show even when the open ones failed to load.
    const bool listShown = !showIgnored_ && openLoaded_ && !loadError_ && !open_.empty();
    view_->setVisible(listShown);
    otherPane_->setVisible(!listShown);
    if (listShown) {
        // The cast keeps the subtraction signed. With 120 files matched in the last scan and 20
        // issues listed, 100 agree. With 3 matched and 5 listed the result is -2, and the header
        // is left empty.
        const int agree = state.lastScanMatchedLocal - static_cast<int>(open_.size());
        view_->setHeaderText(agree >= 1 ? QStringLiteral("✓ %1 file%2 agree with %3. The %4 below do not; each says "
                                                         "what to do about it.")
                                              .arg(agree)
                                              .arg(agree == 1 ? QString() : QStringLiteral("s"))
                                              .arg(servers::serverLabel(open_.front().serverType))
                                              .arg(open_.size())
                                        : QString());
        return;
    }
    if (showIgnored_) {
        const match_audit::IgnoredIssuesSection section = match_audit::ignoredIssuesSection(ignored_);
        QLabel* text = toneLabel(section.text, 13, section.rows.empty() ? TextTone::Muted : TextTone::Secondary);
        text->setWordWrap(true);
        other_->addWidget(text);
        for (const ServerMatchIssue& issue : section.rows) other_->addWidget(ignoredRow(issue));
    } else if (!openLoaded_) {
        other_->addWidget(toneLabel(QStringLiteral("Loading the match issues…"), 13, TextTone::Muted));
    } else if (loadError_) {
        other_->addWidget(
            toneLabel(u"Could not load the match issues: " + *loadError_, 13, TextTone::Secondary));
    } else {
        other_->addWidget(emptyState());
    }
    other_->addStretch(1);
    // A card that still has no parent was not taken up by emptyState in this redraw, so no layout
    // owns it and it has to be deleted here.
    if (mappingCard_ && mappingCard_->parent() == nullptr) {
        mappingCard_->deleteLater();
        mappingCard_ = nullptr;
    }
}

QWidget* DisagreementsPanel::emptyState() {
    const match_audit::MatchCheckerState state = services_.checker.state();
    const bool scanned = state.lastScanAt.has_value();
    // Server items were seen but not one matched a local file, which points to differing paths and
    // not to agreement. This has to be tested before the plain `scanned` case, which would report
    // that everything matches: 340 items with 0 matched gives the warning.
    if (scanned && state.lastScanServerItems > 0 && state.lastScanMatchedLocal == 0) {
        QWidget* message = centredMessage(
            QStringLiteral("⚠"), QStringLiteral("Couldn't correlate any server files with your library"),
            QStringLiteral("Saw %1 server items but none of their file paths matched a local row. Plex / Jellyfin "
                           "usually report container paths (e.g. /data/tv/…); the library has them at their real disk "
                           "location. Add a path mapping in your server settings, or re-scan the library so its paths "
                           "line up.")
                .arg(state.lastScanServerItems),
            QStringLiteral("disagreementsNoneCorrelated"));
        // The card is used again only while its sample paths are those of the last scan. Other
        // samples get a new card, and picks made in the old one go with it.
        if (!mappingCard_ || mappingCard_->samples() != state.unmatchedPathSamples) {
            if (mappingCard_) mappingCard_->deleteLater();
            mappingCard_ = new PathMappingCard({services_.database, services_.applyPathPrefix,
                                                services_.openServerSettings},
                                               state.unmatchedPathSamples);
        }
        // Adding the card to the layout gives it a parent again, which is how refresh knows that
        // it is in use.
        message->layout()->addWidget(mappingCard_);
        // Has to follow addWidget: changing a widget's parent hides it, and a widget shown without
        // a parent would open as a window of its own. Without samples the card stays hidden.
        mappingCard_->setVisible(!state.unmatchedPathSamples.isEmpty());
        return message;
    }
    if (scanned) {
        return centredMessage(QStringLiteral("✓"), QStringLiteral("All items match your servers"),
                              QStringLiteral("Last scan found zero mismatches. Rescans run automatically when you "
                                             "reopen this view after 15 minutes."),
                              QStringLiteral("disagreementsAllMatch"));
    }
    return centredMessage(QStringLiteral("✓"), QStringLiteral("No match issues detected"),
                          QStringLiteral("Click \"Scan servers\" to check your Plex/Jellyfin libraries"),
                          QStringLiteral("disagreementsNotScanned"));
}

QWidget* DisagreementsPanel::ignoredRow(const ServerMatchIssue& issue) {
    auto* row = new QWidget;
    row->setObjectName(u"ignoredIssue-" + QString::number(issue.id));
    auto* layout = new QHBoxLayout(row);
    auto* text = new QVBoxLayout;
    text->addWidget(toneLabel(fileOf(issue.filePath), 13, TextTone::Primary, 700, nullptr, false));
    const QString label = servers::serverLabel(issue.serverType);
    // Without a local path the folder is the server's, and the text says so: "/data/tv/x.mkv"
    // gives "on", the server's label and "/data/tv".
    const QString where = issue.localFilePath && !issue.localFilePath->isEmpty()
                              ? folderOf(*issue.localFilePath)
                              : u"on " + label + u": " + folderOf(issue.filePath);
    text->addWidget(toneLabel(where, 12, TextTone::Muted, 400, nullptr, false));
    text->addWidget(toneLabel(label + u" said \"" + issue.serverTitle.value_or(QStringLiteral("nothing")) +
                                  u"\", VLX said \"" + issue.localTitle.value_or(QStringLiteral("nothing")) + u'"',
                              12, TextTone::Secondary));
    layout->addLayout(text, 1);
    QPushButton* reopen = secondaryButton(QStringLiteral("Stop ignoring"));
    reopen->setObjectName(u"stopIgnoring-" + QString::number(issue.id));
    // The id is captured by value because `issue` belongs to the section that refresh built and is
    // gone by the time of a click.
    connect(reopen, &QPushButton::clicked, this, [this, id = issue.id] {
        // Success needs no redraw here: the watches on the issues table bring in the changed
        // lists. A failure is only logged, and the row stays with its button.
        calls_.run<Result<bool>>(
            [database = services_.database, id](std::stop_token) {
                return match_audit::MatchIssueStore(database).setIssueStatus(id, match_audit::MatchIssueStatus::open);
            },
            [](const Result<bool>& reopened) {
                if (!reopened) qWarning().noquote() << u"MatchCheckerView: could not reopen the issue: " + reopened.error();
            });
    });
    layout->addWidget(reopen);
    return row;
}

}  // namespace vlx

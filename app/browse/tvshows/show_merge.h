#pragma once

#include "app/catalog/library_notice_text.h"
#include "app/db/db_error.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace vlx {

class DbSession;

// One show the user ticked: its key as the TV Shows page groups it and the
// ids of its episode rows. A key is a group name that may differ from the
// `show_name` its rows carry (a folder name, another spelling, rows without a
// name), so the merge works on these ids, never on the name.
struct MergedShow {
    QString key;
    std::vector<qint64> episodeIds;
};

struct ShowMergeRequest {
    std::vector<MergedShow> shows;  // every ticked show, the kept one included
    QString keptKey;
};

struct ShowMergeResult {
    int episodes = 0;                // episode rows changed
    QStringList chosenNamesRemoved;  // the user's chosen show names the merge dropped

    bool operator==(const ShowMergeResult&) const = default;
};

// Merges the ticked shows into the kept one, in one transaction: every
// episode of the other shows takes the kept name and, when the kept show's
// "Matched" episodes carry a series, the most frequent of their (TheTVDB,
// TMDB) pairs as a user match. The user's chosen names of the series the
// merged shows leave behind are dropped (each with an audit entry
// "title_override_dropped"), the Track Record gets a "show_merge" entry whose
// details hold every changed row's earlier values and the dropped chosen
// names (what "Separate the shows again…" puts back), and the audit log a "merge_shows" entry. Rows that
// already carry every value are left as they are. An empty kept name or no
// other show changes nothing; so does a failure, which is returned. No file
// moves. Run it on the database worker.
DbResult<ShowMergeResult> mergeShows(DbSession& session, const ShowMergeRequest& request, const QDateTime& now);

// The sentence a repair adds when it dropped chosen names: empty for none,
// otherwise " <operation> removed the chosen name(s) <names>, which belonged
// to the old match. Choose one again with Name… if you want it."
QString chosenNamesRemovedText(const QStringList& names, const QString& operation = QStringLiteral("Fix match"));

// The notice after a merge into the show shown as `displayName`: how many
// episodes it merged (success, or warning with the dropped names), or that
// there was nothing to merge (information).
LibraryNoticeText showMergeNotice(int episodes, const QString& displayName, const QStringList& chosenNamesRemoved);

}  // namespace vlx

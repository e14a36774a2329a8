#pragma once

#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vlx {

// What the user is correcting: a show group, one film, one episode, or home
// videos that should join TV or Movies.
enum class FixMatchKind { show, movie, episode, homeVideo };

// One item handed to the Fix match dialog. A show group is its episode rows
// (the fix acts on these ids, never on the name: another show may be stored
// under the same name in another folder).
struct FixMatchRequest {
    FixMatchKind kind = FixMatchKind::show;
    std::optional<LibraryMovie> movie;
    std::optional<LibraryEpisode> episode;
    QString showName;  // the name the group is shown under
    std::vector<LibraryEpisode> showEpisodes;
    std::vector<qint64> homeVideoIds;  // `library_media_items` ids
    bool notAShow = false;             // open on the "Not a show" answers
    std::optional<QString> searchText;  // the search starts with it, else with the subject's name
};

// What a dialog action hands back to whoever opened the dialog.
struct FixResult {
    bool skipped = false;       // the user skipped this item in a run of several; nothing changed
    QString message;            // the sentence shown to the user
    QStringList paths;          // files the notice offers to send to the Switching Yard
    bool queueChanged = false;  // Switching Yard items were created
    bool reidentify = false;    // the opener starts a library identification run
    bool warning = false;       // the notice is a warning rather than a success
    bool confirmed = false;     // the existing match was confirmed, not changed

    bool operator==(const FixResult&) const = default;
};

// A search result the user picked. `provider` is "tvdb" or "tmdb".
struct MatchChoice {
    QString provider;
    qint64 providerId = 0;
    QString name;
    std::optional<QString> overview;
    std::optional<QString> imageUrl;
    std::optional<int> year;

    bool isTvdb() const { return provider == QLatin1String("tvdb"); }
};

// What a fix operation did. `changed` counts the library rows the fix covers
// (a row that already held every value counts, but only rows that really
// changed are in the Track Record entry); 0 means the items were gone, or a
// confirmation found nothing to change, and nothing was written at all (no
// Track Record entry, no audit line).
struct FixOutcome {
    int changed = 0;
    QStringList namesDropped;                  // chosen names of the old match that were removed
    std::optional<qint64> trackRecordEntryId;  // the entry that lets the user undo the fix

    bool operator==(const FixOutcome&) const = default;
};

}  // namespace vlx

#pragma once

#include "app/db/db_error.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace vlx {

class DbSession;

// One spelling of a show name among the episode rows.
struct ShowNameStat {
    QString name;
    int count = 0;
    bool matched = false;  // at least one of its rows is "Matched"
    QString sampleFolder;  // lower-case folder of its smallest file path; empty when it has none
};

using ShowNameKey = std::function<QString(const ShowNameStat&)>;

// The name in lower case with everything but a to z and 0 to 9 removed.
QString looseShowKey(const ShowNameStat& stat);
// The sample folder, "|" and the normalised name (no leading article, no
// trailing year, letters and digits only); empty without a sample folder.
QString folderShowKey(const ShowNameStat& stat);

// Reads the spellings of show names with their counts.
DbResult<std::vector<ShowNameStat>> readShowNameStats(DbSession& session);

// Renames the rows of every other spelling in a group of the same key to the
// group's best spelling (matched first, then most rows, then most punctuation,
// then text order). Stops before an update once `changedSoFar` (shared by the
// calls of one run) has reached `cap`. Yields this call's rows changed.
DbResult<int> mergeShowNameGroups(DbSession& session, const std::vector<ShowNameStat>& stats, const ShowNameKey& key,
                                  int& changedSoFar, int cap = 20000);

// Merges spellings of one show in the same folder, then spellings that differ
// only in case, punctuation and blanks; logs the total when above 0. Yields it.
DbResult<int> consolidateShowNames(DbSession& session);

// Where the episode rows stood (their row-change mark) when the repair last
// found nothing to merge; empty: not known.
struct SettledShowNames {
    std::optional<quint64> episodesMark;
};

// consolidateShowNames, unless no episode row has changed through the
// session's connection since it last found nothing to merge: each run reads
// every episode row, and a rescan that changed none would only read them again.
DbResult<int> consolidateChangedShowNames(DbSession& session, SettledShowNames& settled);

}  // namespace vlx

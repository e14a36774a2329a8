#pragma once

#include "app/db/db_session.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace vlx {

// Paths that more than one film or episode row holds.
DbResult<QStringList> duplicateMoviePaths(DbSession& session);
DbResult<QStringList> duplicateEpisodePaths(DbSession& session);

// Keeps only the newest cached row of each episode number of a series; yields
// the rows deleted.
DbResult<int> dedupeCachedEpisodes(DbSession& session);

// Gives the library rows of these files their display paths, where they have
// none yet, in one transaction over episodes, films and home media. Yields the
// rows changed. Pairs are (file path, display path), taken in order.
DbResult<int> backfillDisplayPaths(DbSession& session, const std::vector<std::pair<QString, QString>>& displayPaths);

// Whether any library row under the root folder still lacks a display path.
DbResult<bool> hasMissingDisplayPaths(DbSession& session, const QString& rootFolder);

// The display paths the library holds for these files (those without one are
// left out).
DbResult<QMap<QString, QString>> displayPathsFor(DbSession& session, const QStringList& filePaths);

// Forgets the certificate fingerprint a connection is waiting to have trusted.
DbResult<void> clearPendingCertificate(DbSession& session, qint64 connectionId);

}  // namespace vlx

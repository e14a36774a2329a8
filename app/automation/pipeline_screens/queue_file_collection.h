#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <stop_token>

namespace vlx {

// The files that dropped or picked paths stand for, for the run queue: a
// file as it is, a folder walked with its sub-folders (links are not
// followed), anything else passed over. Paths the queue lists already are
// left out, and collecting stops once the queue would hold `limit` entries.
// Blocking (disk): call it from a worker; a stop ends the walk early.
QStringList collectQueueFiles(const QStringList& given, const QSet<QString>& listedPaths, int listedCount, int limit,
                              std::stop_token stop = {});

}  // namespace vlx

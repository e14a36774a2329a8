#pragma once

#include "app/db/db_error.h"

#include <QHash>
#include <QString>

namespace vlx {

class DbSession;
class LibraryDatabase;

// The name each TheTVDB series is shown under: the trimmed name of its cached series
// record, replaced by the name the user chose for the series ("show" title overrides) where
// there is one. Names that are blank after trimming are left out. Blocking: callers on the UI
// thread run it on a worker.
DbResult<QHash<qint64, QString>> seriesDisplayNames(DbSession& session);
DbResult<QHash<qint64, QString>> seriesDisplayNames(LibraryDatabase& database);

}  // namespace vlx

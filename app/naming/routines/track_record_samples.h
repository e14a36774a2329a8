#pragma once

#include "app/db/db_error.h"

#include <QStringList>

namespace vlx {

class DbSession;

// The original file names of every Track Record entry, newest change first:
// real names to try a pattern on.
DbResult<QStringList> trackRecordOriginalFileNames(DbSession& session);

}  // namespace vlx

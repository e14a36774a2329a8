/*
 * Collects one text column of the track record into a list; a failed query yields its error and
 * none of the names read so far.
 */
#include "app/naming/routines/track_record_samples.h"

#include "app/db/db_session.h"

namespace vlx {

DbResult<QStringList> trackRecordOriginalFileNames(DbSession& session) {
    QStringList names;
    // The id settles the order of entries changed at the same moment.
    auto done = session.query("SELECT original_file_name FROM track_record_entries ORDER BY changed_at DESC, id DESC",
                              {}, [&](const ResultRow& row) {
                                  names.append(row.text(0));
                                  return true;
                              });
    if (!done) return tl::unexpected(done.error());
    return names;
}

}  // namespace vlx

/*
 * Turns the result of an integrity check into column values and writes them to one library row.
 * integrityStampFor makes the stamp, and writeIntegrityStamp picks the table whose companion type
 * carries it.
 */
#include "app/catalog/integrity/integrity_stamp.h"

#include "app/db/db_session.h"
#include "app/db/row_writes.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"

namespace vlx {
namespace {

template <class Table>
DbResult<int> writeStamp(DbSession& session, qint64 id, const IntegrityStamp& stamp) {
    typename Table::Companion companion;
    // Assigned only when present, so that the update leaves the stored fingerprint alone. The
    // detail below is assigned even when it is empty, so an old text does not outlive a new check.
    if (stamp.hash) companion.integrityHash = *stamp.hash;
    companion.integrityStatus = stamp.status;
    companion.integrityDetail = stamp.detail;
    companion.integrityCheckedAt = stamp.checkedAt;
    return updateRowById(session, Table::definition(), Table::cells(companion), id);
}

}  // namespace

std::optional<IntegrityStamp> integrityStampFor(const IntegrityResult& result) {
    if (!result.judged()) return std::nullopt;
    return IntegrityStamp{preferredIntegrityHash(result.hash), storedStatusText(result.status), result.detail,
                          result.checkedAt};
}

DbResult<int> writeIntegrityStamp(DbSession& session, LibraryTable table, qint64 id, const IntegrityStamp& stamp) {
    return table == LibraryTable::Episodes ? writeStamp<LibraryEpisodes>(session, id, stamp)
                                           : writeStamp<LibraryMovies>(session, id, stamp);
}

}  // namespace vlx

#pragma once

#include "app/catalog/integrity/integrity_check.h"
#include "app/db/db_error.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace vlx {

class DbSession;

// Which of the two library tables a row lives in.
enum class LibraryTable { Episodes, Films };

// The four integrity columns a check leaves on a library row.
struct IntegrityStamp {
    // The fingerprint to store; none leaves the stored one as it is.
    std::optional<QString> hash;
    QString status;  // a stored status text
    std::optional<QString> detail;
    QDateTime checkedAt;

    bool operator==(const IntegrityStamp&) const = default;
};

// The stamp of a check; none when the check judged nothing (a probe time-out,
// a file that could not be read, a blocked type), so that the row keeps its
// previous stamp and is looked at again later.
std::optional<IntegrityStamp> integrityStampFor(const IntegrityResult& result);

// Writes the stamp to the row with `id`; no other column changes. Gives the
// number of rows changed.
DbResult<int> writeIntegrityStamp(DbSession& session, LibraryTable table, qint64 id, const IntegrityStamp& stamp);

}  // namespace vlx

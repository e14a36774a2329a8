#pragma once

#include "app/base/result.h"
#include "app/match_audit/audit_judging.h"

#include <QHash>

namespace vlx {
class LibraryDatabase;
}

namespace vlx::match_audit {

// What the library's own rows say a server item's file is, by its exact
// path (letter case counts). Read once per audit.
class LocalLookup {
public:
    // An episode row at the item's path gives its show (series ids, score
    // 100); a film row its title and ids; an empty name gives nothing, and an
    // episode row hides a film row at the same path. Rows count whatever their
    // match status.
    std::optional<FileIdentification> identify(const servers::ServerMediaItem& item) const;

private:
    friend Result<LocalLookup> buildLocalLookup(LibraryDatabase& database);
    // Path to identification; nothing for a row without a name.
    QHash<QString, std::optional<FileIdentification>> episodes_;
    QHash<QString, std::optional<FileIdentification>> films_;
};

// Reads every `library_episodes` and `library_movies` row once (a later row
// with the same path wins). Blocks on the database worker.
Result<LocalLookup> buildLocalLookup(LibraryDatabase& database);

}  // namespace vlx::match_audit

#pragma once

#include "app/naming/chosen_names.h"

#include <QString>

#include <memory>
#include <mutex>
#include <optional>

namespace vlx {

class DbSession;
class LibraryDatabase;

// The chosen names of one open database, read once and kept until a table they are drawn
// from or shown with changes (title_overrides, library_episodes, library_movies,
// cached_series). The kept names are handed out from inside work on the database worker,
// and a write's change notice drops them on that thread before the next work begins, so
// no read that follows a finished write gets what it replaced. `readChosenNames` is the
// way in; this is its state.
class ChosenNamesCache {
public:
    // The cache of `database`, made on first use; it is dropped when the database closes
    // or is destroyed.
    static std::shared_ptr<ChosenNamesCache> of(LibraryDatabase& database);

    // The kept names, or a fresh read within `session` that is then kept.
    DbResult<ChosenNames> read(DbSession& session);

    ChosenNamesCache() = default;
    ChosenNamesCache(const ChosenNamesCache&) = delete;
    ChosenNamesCache& operator=(const ChosenNamesCache&) = delete;

private:
    void forget();

    std::mutex mutex_;
    std::optional<ChosenNames> kept_;
    // Counts the drops, so a fresh read that a change overtook is handed out but not kept.
    quint64 generation_ = 0;
};

}  // namespace vlx

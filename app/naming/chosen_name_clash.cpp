/*
 * Builds a temporary index of the given rows, with nothing marked as held back, and answers one
 * lookup from it.
 */
#include "app/naming/chosen_name_clash.h"

#include "app/identify/chosen_names/chosen_name_index.h"

namespace vlx {

std::optional<TitleOverrideRow> lookupChosenName(const std::vector<TitleOverrideRow>& rows, const QString& kind,
                                                 std::optional<qint64> tvdbId, std::optional<qint64> tmdbId) {
    return ChosenNameIndex(rows, {}).lookup(kind, tvdbId, tmdbId);
}

}  // namespace vlx

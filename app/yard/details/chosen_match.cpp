#include "app/yard/details/chosen_match.h"

#include "app/catalog/names/media_name_parser.h"
#include "app/db/tables/table_helpers.h"
#include "app/yard/details/match_tab_candidates.h"
#include "app/yard/media_item_status.h"

namespace vlx {

namespace {

QString dateOf(const Json& candidate) {
    for (const char* key : {"first_air_date", "firstAired", "release_date"}) {
        if (QString date = trimmedTextOf(fieldOf(candidate, key)); !date.isEmpty()) return date;
    }
    return {};
}

// The one candidate the item keeps: the pick, marked as the user's so a later
// look-up holds on to it.
Json keptCandidate(const Json& candidate, const QString& name) {
    Json kept = {{"id", *candidateId(candidate)},
                 {"name", toStdString(name)},
                 {"first_air_date", toStdString(dateOf(candidate))}};
    if (isTvdbOnlyCandidate(candidate)) kept["_tvdbOnly"] = true;
    kept["_userMatch"] = true;
    return kept;
}

}  // namespace

void applyChosenMatch(MediaItem& item, const ChosenMatch& match, const std::optional<ChosenNames>& chosen,
                      const ProposeOptions& options) {
    const std::optional<qint64> id = candidateId(match.candidate);
    const QString name = candidateDisplayName(match.candidate);
    item.type = match.type;
    item.manualOverride = true;
    item.customNameApplied = false;
    item.status = YardStatus::Processing;
    item.newName = QString::fromLatin1(FetchingDetailsPlaceholder);
    item.destinationPath.reset();
    item.errorLog.reset();
    if (id && isTvdbOnlyCandidate(match.candidate)) {
        item.tvdbId = id;
        item.tmdbId.reset();
    } else {
        item.tmdbId = id;
        item.tvdbId.reset();
    }
    if (id) item.candidatesJson = QString::fromStdString(Json::array({keptCandidate(match.candidate, name)}).dump());

    if (match.type == YardItemType::Tv) {
        const ParsedContext parsed = parseMediaName(item.fileName, item.originalPath, MediaKind::TV);
        // A season without its episode names no episode: the numbers come
        // from the user as a pair, or from the file name together.
        if (match.season && match.episode) {
            item.season = match.season;
            item.episode = match.episode;
            item.episodeEnd.reset();
        } else {
            item.season = parsed.tv.season;
            item.episode = parsed.tv.episode;
            item.episodeEnd = parsed.tv.episodeEnd;
        }
        item.part = parsed.tv.part;
        item.episodeTitle.reset();
    } else {
        NameParts parts = readNameParts(item.namePartsJson).value_or(NameParts{});
        parts.title = name;
        if (const QString year = dateOf(match.candidate).left(4); year.size() == 4) parts.year = year;
        item.namePartsJson = namePartsJson(parts);
    }
    if (!name.isEmpty() && proposeItemName(item, chosen, options, true)) {
        item.status = YardStatus::Ready;
    }
}

DbResult<std::optional<MediaItem>> saveChosenMatch(DbSession& session, qint64 itemId, const ChosenMatch& match,
                                                   const ProposeOptions& options) {
    auto found = selectById<MediaItems>(session, itemId);
    if (!found) return tl::make_unexpected(found.error());
    if (!*found) return std::optional<MediaItem>();
    MediaItem item = **found;
    applyChosenMatch(item, match, readChosenNames(session, QStringLiteral("saveChosenMatch")), options);
    if (auto saved = saveMediaItem(session, item); !saved) return tl::make_unexpected(saved.error());
    return std::optional<MediaItem>(item);
}

void applyChosenType(MediaItem& item, YardItemType type) {
    item.type = type;
    item.manualOverride = true;
    item.customNameApplied = false;
    item.status = YardStatus::Processing;
    item.newName = QString::fromLatin1(FetchingDetailsPlaceholder);
}

DbResult<bool> saveVersionTag(DbSession& session, qint64 itemId, const std::optional<QString>& tag) {
    auto found = selectById<MediaItems>(session, itemId);
    if (!found) return tl::make_unexpected(found.error());
    if (!*found) return false;
    MediaItem item = **found;
    item.versionTag = tag;
    if (auto saved = saveMediaItem(session, item); !saved) return tl::make_unexpected(saved.error());
    return true;
}

}  // namespace vlx

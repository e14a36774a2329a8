#include "app/yard/manual_match.h"

#include "app/catalog/names/language_codes.h"
#include "app/catalog/names/media_name_parser.h"
#include "app/catalog/records/metadata_language.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/db/tables/table_helpers.h"
#include "app/identify/metadata/vlx_proxy.h"
#include "app/naming/chosen_names.h"
#include "app/naming/proposed_names.h"
#include "app/naming/settings/naming_settings.h"
#include "app/yard/details/chosen_match.h"
#include "app/yard/details/match_tab_candidates.h"
#include "app/yard/enrichment/item_enrichment.h"
#include "app/yard/media_item_status.h"

#include <QDebug>
#include <QScopeGuard>

#include <exception>

namespace vlx {

bool ManualMatchClaims::tryClaim(const QList<qint64>& ids) {
    std::lock_guard lock(mutex_);
    for (qint64 id : ids) {
        if (claimed_.contains(id)) return false;
    }
    for (qint64 id : ids) claimed_.insert(id);
    return true;
}

void ManualMatchClaims::release(const QList<qint64>& ids) {
    std::lock_guard lock(mutex_);
    for (qint64 id : ids) claimed_.remove(id);
}

bool ManualMatchClaims::isClaimed(qint64 id) const {
    std::lock_guard lock(mutex_);
    return claimed_.contains(id);
}

namespace {

using Step = Result<void>;

Result<std::optional<MediaItem>> load(LibraryDatabase& database, qint64 id) {
    auto found = database.run([id](DbSession& session) { return selectById<MediaItems>(session, id); });
    if (!found) return tl::make_unexpected(found.error().message);
    return *found;
}

NamingSettingsSnapshot namingOf(const ManualMatchParts& parts) {
    return parts.enrichment.settings ? currentNamingSettings(*parts.enrichment.settings) : NamingSettingsSnapshot{};
}

// The pick with the name the item keeps: a TheTVDB show's name in the
// metadata language when the service gives one, else the pick's own name,
// else "Show".
Json withKeptName(const ManualMatchParts& parts, Json candidate) {
    QString name = candidateDisplayName(candidate);
    if (name.isEmpty()) name = QStringLiteral("Show");
    const std::optional<qint64> id = candidateId(candidate);
    if (id && isTvdbOnlyCandidate(candidate) && parts.enrichment.client) {
        const QString setting =
            parts.enrichment.settings ? naming_settings::language(*parts.enrichment.settings) : QString();
        auto localized =
            parts.enrichment.client->localizedSeriesText(*id, metadataLanguageParam(languageCode3(setting)));
        if (!localized) {
            qWarning().noquote() << QStringLiteral(
                                        "applyManualMatch: localized-name lookup failed, using raw name \"%1\": %2")
                                        .arg(name, localized.error().text);
        } else if (*localized && !(*localized)->name.isEmpty()) {
            name = (*localized)->name;
        }
    }
    candidate["name"] = toStdString(name);
    return candidate;
}

// The name a TV look-up gave the item for this very show and episode, put
// back on it; true when it was.
bool reappliedRememberedMatch(const ManualMatchParts& parts, MediaItem& item, const ManualMatchRequest& request,
                              const Json& candidate) {
    const std::optional<qint64> id = candidateId(candidate);
    if (request.type != YardItemType::Tv || !id || !parts.enrichment.reapplyRememberedTvMatch) return false;
    return parts.enrichment.reapplyRememberedTvMatch(item, *id, isTvdbOnlyCandidate(candidate));
}

// A pick that could name the item settles it; any other item is looked up
// again. Its placeholder name goes first, so the look-up names it instead of
// taking the placeholder for a proposal.
Step lookUpAgain(const ManualMatchParts& parts, MediaItem& item) {
    const bool named = item.status != YardStatus::Processing;
    if (isPlaceholderName(item.newName)) item.newName.reset();
    if (auto saved = saveEnrichedItem(*parts.enrichment.database, item); !saved) return saved;
    if (!named) enrichSingleItem(parts.enrichment, item);
    return {};
}

Step applyToRelated(const ManualMatchParts& parts, const ManualMatchRequest& request, const QList<qint64>& related,
                    const Json& candidate, const std::optional<ChosenNames>& chosen, const ProposeOptions& options) {
    LibraryDatabase& database = *parts.enrichment.database;
    for (qint64 id : related) {
        auto found = load(database, id);
        if (!found) return tl::make_unexpected(found.error());
        if (!*found) continue;
        MediaItem item = **found;
        item.status = YardStatus::Processing;
        item.newName = QString::fromLatin1(QueuedPlaceholder);
        if (auto saved = saveEnrichedItem(database, item); !saved) return saved;
    }
    for (qint64 id : related) {
        auto found = load(database, id);
        if (!found) return tl::make_unexpected(found.error());
        if (!*found) continue;
        MediaItem item = **found;
        // A related file keeps the season and episode its own name gives.
        applyChosenMatch(item, {candidate, request.type, std::nullopt, std::nullopt}, chosen, options);
        if (parts.enrichment.markExactBinaryDuplicate) {
            auto duplicate = parts.enrichment.markExactBinaryDuplicate(database, item);
            if (!duplicate) return tl::make_unexpected(duplicate.error());
            if (*duplicate) continue;
        }
        if (reappliedRememberedMatch(parts, item, request, candidate)) {
            if (auto saved = saveEnrichedItem(database, item); !saved) return saved;
            continue;
        }
        if (auto done = lookUpAgain(parts, item); !done) return done;
    }
    if (parts.enrichment.checkSameEpisodeDuplicates) {
        QSet<qint64> checkedIds(related.begin(), related.end());
        checkedIds.insert(request.itemId);
        if (auto checked = parts.enrichment.checkSameEpisodeDuplicates(database, checkedIds); !checked)
            return tl::make_unexpected(checked.error());
    }
    return {};
}

Step applyClaimed(const ManualMatchParts& parts, const ManualMatchRequest& request, MediaItem& item,
                  const QList<qint64>& related) {
    const Json candidate = withKeptName(parts, request.candidate);
    const std::optional<ChosenNames> chosen =
        readChosenNames(*parts.enrichment.database, QStringLiteral("manual match"));
    const ProposeOptions options = proposeOptionsOf(namingOf(parts));
    applyChosenMatch(item, {candidate, request.type, request.season, request.episode}, chosen, options);
    // Saved before the related files, so that their duplicate check sees it
    // named; nothing saves it again afterwards.
    const bool reapplied = reappliedRememberedMatch(parts, item, request, candidate);
    if (reapplied) {
        if (auto saved = saveEnrichedItem(*parts.enrichment.database, item); !saved) return saved;
    }
    if (!related.isEmpty()) {
        if (auto done = applyToRelated(parts, request, related, candidate, chosen, options); !done) return done;
    }
    if (reapplied) return {};
    return lookUpAgain(parts, item);
}

template <typename Work>
Step guarded(Work&& work) {
    try {
        return work();
    } catch (const std::exception& failure) {
        return tl::make_unexpected(QString::fromUtf8(failure.what()));
    }
}

}  // namespace

ManualMatchOutcome applyManualMatch(const ManualMatchParts& parts, const ManualMatchRequest& request) {
    QList<qint64> related;
    for (qint64 id : request.relatedIds) {
        if (id != request.itemId && !related.contains(id)) related.push_back(id);
    }
    QList<qint64> touched = related;
    touched.prepend(request.itemId);
    if (!parts.claims->tryClaim(touched)) return ManualMatchOutcome::AlreadyApplying;
    const auto release = qScopeGuard([&] { parts.claims->release(touched); });

    LibraryDatabase& database = *parts.enrichment.database;
    auto found = load(database, request.itemId);
    if (!found) {
        qWarning().noquote()
            << QStringLiteral("applyManualMatch could not read item %1: %2").arg(request.itemId).arg(found.error());
        return ManualMatchOutcome::Failed;
    }
    if (!*found) return ManualMatchOutcome::ItemGone;
    MediaItem item = **found;
    item.status = YardStatus::Processing;
    item.newName = QString::fromLatin1(FetchingDetailsPlaceholder);
    const Step done = guarded([&]() -> Step {
        if (auto saved = saveEnrichedItem(database, item); !saved) return saved;
        return applyClaimed(parts, request, item, related);
    });
    if (done) return ManualMatchOutcome::Applied;
    qWarning().noquote()
        << QStringLiteral("applyManualMatch failed mid-flight for %1: %2").arg(request.itemId).arg(done.error());
    recoverStrandedItems(parts, QSet<qint64>(touched.begin(), touched.end()));
    return ManualMatchOutcome::Failed;
}

ManualMatchOutcome setChosenType(const ManualMatchParts& parts, qint64 itemId, YardItemType type) {
    if (type != YardItemType::Tv && type != YardItemType::Movie) return ManualMatchOutcome::Applied;
    if (!parts.claims->tryClaim({itemId})) return ManualMatchOutcome::AlreadyApplying;
    const auto release = qScopeGuard([&] { parts.claims->release({itemId}); });
    auto found = load(*parts.enrichment.database, itemId);
    if (found && !*found) return ManualMatchOutcome::ItemGone;
    const Step done = guarded([&]() -> Step {
        if (!found) return tl::make_unexpected(found.error());
        MediaItem item = **found;
        applyChosenType(item, type);
        if (auto saved = saveEnrichedItem(*parts.enrichment.database, item); !saved) return saved;
        return lookUpAgain(parts, item);
    });
    if (done) return ManualMatchOutcome::Applied;
    qWarning().noquote() << QStringLiteral("setChosenType enrich failed for %1: %2").arg(itemId).arg(done.error());
    recoverStrandedItems(parts, {itemId});
    return ManualMatchOutcome::Failed;
}

int recoverStrandedItems(const ManualMatchParts& parts, const QSet<qint64>& ids) {
    LibraryDatabase& database = *parts.enrichment.database;
    int putBack = 0;
    for (qint64 id : ids) {
        auto found = load(database, id);
        if (!found || !*found || (*found)->status != YardStatus::Processing) continue;
        MediaItem item = **found;
        item.status = YardStatus::Pending;
        if (isPlaceholderName(item.newName)) item.newName.reset();
        if (auto saved = saveEnrichedItem(database, item); !saved) {
            qWarning().noquote()
                << QStringLiteral("_recoverStrandedItems: failed to reset item %1: %2").arg(id).arg(saved.error());
            continue;
        }
        ++putBack;
    }
    if (putBack > 0 && parts.startBatchEnrichment) parts.startBatchEnrichment();
    return putBack;
}

std::optional<Json> currentShowCandidateOf(const MediaItem& item) {
    const std::optional<qint64> id = item.tmdbId ? item.tmdbId : item.tvdbId;
    if (!id) return std::nullopt;
    QString name = firstCandidateName(item.candidatesJson);
    if (name.isEmpty()) name = parseMediaName(item.fileName, item.originalPath).showName;
    Json candidate = {{"id", *id}, {"name", toStdString(name.trimmed())}};
    if (!item.tmdbId) candidate["_tvdbOnly"] = true;
    return candidate;
}

}  // namespace vlx

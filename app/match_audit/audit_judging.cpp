/*
 * Compares what a server says an item is with what its file name or an identification says, and
 * turns a disagreement into a finding. judgeServerMatch() makes the decision: it asks
 * identificationAgrees(), where ids known to both sides outrank titles, and then picks the issue
 * kind by whether there is an id to set. Titles are compared as alnumKey() keys, where one
 * containing the other is enough. The remaining functions cut down the work, by sharing look-ups,
 * sampling seasons and dropping items whose fingerprint is unchanged. None of them keeps state
 * between calls.
 */
#include "app/match_audit/audit_judging.h"

#include "app/catalog/names/media_name_parser.h"
#include "app/catalog/names/title_cleaners.h"

#include <algorithm>

namespace vlx::match_audit {

using servers::ServerMediaItem;

namespace {

bool isTvItem(const ServerMediaItem& item) {
    return item.type == u"TV";
}

std::optional<qint64> widenedNumber(const std::optional<int>& value) {
    return value ? std::optional<qint64>(*value) : std::nullopt;
}

// An absent value gives empty text, which keeps it distinct from a real 0, such as season 0.
QString optionalNumberText(const std::optional<qint64>& value) {
    return value ? QString::number(*value) : QString();
}

// Every string contains the empty string, so callers must rule out empty keys first or everything
// would match.
bool titleKeysOverlap(const QString& a, const QString& b) {
    return a == b || a.contains(b) || b.contains(a);
}

QString quotedTitle(const QString& text) {
    return u'"' + text + u'"';
}

}  // namespace

QString serverTitleOf(const ServerMediaItem& item) {
    return item.showName && !item.showName->isEmpty() ? *item.showName : item.title;
}

// Each field keeps its place even when absent: TVDB id 123, no TMDB id, season 1, episode 2 and
// the title "Some Show" give "123||1|2|Some Show". Fingerprints are compared as whole strings, so
// changing the order or the separator makes every earlier one differ.
QString auditFingerprint(const ServerMediaItem& item) {
    return QStringList{optionalNumberText(item.tvdbId), optionalNumberText(item.tmdbId),
                       optionalNumberText(widenedNumber(item.season)), optionalNumberText(widenedNumber(item.episode)),
                       serverTitleOf(item)}
        .join(u'|');
}

ParsedContext parsedServerFileName(const ServerMediaItem& item) {
    const QString path = item.filePath.value_or(QString());
    // The later of the two separators wins: in "D:\TV\a.mkv" it is at 5, so the name starts at 6.
    // With no separator both searches give -1, and the name starts at 0.
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return parseMediaName(path.mid(cut + 1), path);
}

QString fileNameShow(const ServerMediaItem& item) {
    if (item.filePath.value_or(QString()).isEmpty()) return {};
    return parsedServerFileName(item).showName.trimmed();
}

std::optional<QString> lookupKey(const ServerMediaItem& item) {
    const QString path = item.filePath.value_or(QString());
    if (path.isEmpty()) return std::nullopt;
    const ParsedContext parsed = parsedServerFileName(item);
    const QString name = parsed.showName.trimmed().toLower();
    if (name.isEmpty()) return std::nullopt;
    // The prefix keeps a film and a show of the same name from sharing one look-up.
    return (parsed.isTv() ? u"tv|" : u"movie|") + name;
}

bool serverTitleAgreesWithFileName(const ServerMediaItem& item) {
    const QString fileKey = alnumKey(fileNameShow(item));
    const QString serverKey = alnumKey(serverTitleOf(item));
    // A missing title counts as no agreement here, whereas identificationAgrees() treats it as
    // agreement.
    if (fileKey.isEmpty() || serverKey.isEmpty()) return false;
    return titleKeysOverlap(fileKey, serverKey);
}

std::vector<ServerMediaItem> sampleSeasons(const std::vector<ServerMediaItem>& items) {
    std::vector<ServerMediaItem> kept;
    // The groups point into `items` and are used only during this call; `kept` receives copies.
    std::vector<std::vector<const ServerMediaItem*>> groups;
    QHash<QString, std::size_t> groupOf;
    for (const ServerMediaItem& item : items) {
        if (!isTvItem(item)) {
            kept.push_back(item);
            continue;
        }
        // An episode without a season falls into the same group as season 0.
        const QString key = serverTitleOf(item).trimmed().toLower() + u"|s" + QString::number(item.season.value_or(0));
        auto found = groupOf.constFind(key);
        if (found == groupOf.cend()) {
            // The hash stores only an index into `groups`, so seasons come out in the order they
            // were first seen, not in hash order.
            found = groupOf.insert(key, groups.size());
            groups.emplace_back();
        }
        groups[*found].push_back(&item);
    }
    for (const auto& group : groups) {
        if (group.size() <= 2) {
            for (const ServerMediaItem* item : group) kept.push_back(*item);
            continue;
        }
        // Seven episodes keep those at index 0 and 3, three keep 0 and 1. More than two items
        // ensure that the two picks differ.
        kept.push_back(*group.front());
        kept.push_back(*group[group.size() / 2]);
    }
    return kept;
}

bool identificationAgrees(const ServerMediaItem& item, const FileIdentification& identification) {
    const bool tv = isTvItem(item);
    const std::optional<qint64> serverTvdb = tv ? item.showTvdbId : item.tvdbId;
    const std::optional<qint64> serverTmdb = tv ? item.showTmdbId : item.tmdbId;
    // The first kind of id known to both sides settles the matter: if the TVDB ids differ, equal
    // TMDB ids are not looked at.
    if (identification.tvdbId && serverTvdb) return *identification.tvdbId == *serverTvdb;
    if (identification.tmdbId && serverTmdb) return *identification.tmdbId == *serverTmdb;
    const QString serverKey = alnumKey(serverTitleOf(item));
    // Without a title on either side there is no evidence of a mismatch, so the server's match is
    // left to stand.
    if (alnumKey(identification.name).isEmpty() || serverKey.isEmpty()) return true;
    QStringList candidates{identification.name};
    candidates += identification.aliases;
    for (const QString& candidate : candidates) {
        const QString key = alnumKey(candidate);
        if (!key.isEmpty() && titleKeysOverlap(key, serverKey)) return true;
    }
    return false;
}

std::optional<ServerMatchFinding> judgeServerMatch(const ServerMediaItem& item,
                                                   const std::optional<FileIdentification>& identification) {
    const QString path = item.filePath.value_or(QString());
    if (path.isEmpty()) return std::nullopt;
    // These are the item's own ids, while identificationAgrees() compares the show's ids for an
    // episode. An episode that has only its own ids therefore counts as matched and is judged by
    // title.
    const bool serverHasId = item.tvdbId || item.tmdbId;
    const bool sure = identification && identification->score >= kSureIdentificationScore;
    const bool tv = identification ? identification->kind == FileIdentification::Kind::tv : isTvItem(item);
    // Only the id of the matching site counts: a show identified by a TMDB id alone has no
    // identified id here.
    const std::optional<qint64> identifiedId =
        identification ? (tv ? identification->tvdbId : identification->tmdbId) : std::nullopt;
    const QString site = tv ? QStringLiteral("TVDB") : QStringLiteral("TMDB");
    const QString serverTitle = serverTitleOf(item);
    const QString localName = identification ? identification->name : QString();
    const QString idText = identifiedId ? u" (" + site + u' ' + QString::number(*identifiedId) + u")." : QString();

    ServerMatchFinding finding;
    if (serverHasId) {
        // Only a sure identification can dispute an existing match: a score of 89 leaves it alone,
        // 90 goes on to the comparison.
        if (!sure || identificationAgrees(item, *identification)) return std::nullopt;
        if (identifiedId) {
            finding.issueType = MatchIssueKind::wrongMatch;
            finding.notes = u"Server matched " + quotedTitle(serverTitle) + u" but the file name looks like " +
                            quotedTitle(localName) + idText;
        } else {
            finding.issueType = MatchIssueKind::noMatchManual;
            finding.notes = u"Likely wrong match: server " + quotedTitle(serverTitle) + u" vs file name " +
                            quotedTitle(localName) + u". Review on the server manually.";
        }
    } else if (!sure) {
        finding.issueType = MatchIssueKind::noMatchManual;
        finding.notes =
            QStringLiteral("No match on the server, and the file name could not be identified automatically.");
    } else if (identifiedId) {
        finding.issueType = MatchIssueKind::noMatch;
        finding.notes = u"No id on the server; the file name identifies this as " + quotedTitle(localName) + idText;
    } else {
        finding.issueType = MatchIssueKind::noMatchManual;
        finding.notes =
            u"The file name looks like " + quotedTitle(localName) + u", but it needs a manual match on the server.";
    }
    finding.filePath = path;
    finding.serverType = item.serverType;
    finding.serverTitle = serverTitle;
    finding.serverSeason = widenedNumber(item.season);
    finding.serverEpisode = widenedNumber(item.episode);
    // What the server matched: for an episode its show's ids, which a fix and
    // a put-back set on the show; the episode's own ids are no series' ids.
    finding.serverTmdbId = isTvItem(item) ? item.showTmdbId : item.tmdbId;
    finding.serverTvdbId = isTvItem(item) ? item.showTvdbId : item.tvdbId;
    finding.serverGuid = item.serverGuid;
    // This is filled in even when the identification was not sure, so a manual finding can still
    // carry the guessed name.
    if (identification) finding.localTitle = identification->name;
    finding.localSeason = finding.serverSeason;
    finding.localEpisode = finding.serverEpisode;
    const bool carriesId =
        finding.issueType == MatchIssueKind::wrongMatch || finding.issueType == MatchIssueKind::noMatch;
    // An unsure identification may hold an id too; this check keeps it out of a manual finding.
    // The conditional selects the field that is assigned, TVDB for a show and TMDB for a film.
    if (carriesId) (tv ? finding.localTvdbId : finding.localTmdbId) = identifiedId;
    return finding;
}

std::vector<ServerMediaItem> dropUnchangedItems(const std::vector<ServerMediaItem>& items,
                                                const QHash<QString, QString>& fingerprints,
                                                const QSet<QString>& flaggedGuids, int& dropped) {
    std::vector<ServerMediaItem> kept;
    kept.reserve(items.size());
    dropped = 0;
    for (const ServerMediaItem& item : items) {
        const QString guid = item.serverGuid.value_or(QString());
        // An item without a guid cannot be recognised again, so it is kept. A flagged item is kept
        // even when unchanged, so that its open issue is judged again.
        const bool unchanged = item.serverGuid && fingerprints.contains(guid) &&
                               fingerprints.value(guid) == auditFingerprint(item) && !flaggedGuids.contains(guid);
        if (unchanged) {
            ++dropped;
            continue;
        }
        kept.push_back(item);
    }
    return kept;
}

}  // namespace vlx::match_audit

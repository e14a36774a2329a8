#include "app/match_audit/match_scan_rules.h"

#include "app/catalog/names/title_cleaners.h"
#include "app/core/settings_store.h"

#include <QFileInfo>

namespace vlx::match_audit {

using servers::ServerMediaItem;

namespace {

QString quoted(const QString& text) {
    return u'"' + text + u'"';
}

QString present(const std::optional<QString>& text) {
    return text.value_or(QString()).trimmed();
}

// "Plex", "Jellyfin" or "Emby"; "the server" for any other type.
QString serverWord(const QString& serverType) {
    if (serverType == u"plex") return QStringLiteral("Plex");
    if (serverType == u"jellyfin") return QStringLiteral("Jellyfin");
    if (serverType == u"emby") return QStringLiteral("Emby");
    return QStringLiteral("the server");
}

QString seasonEpisodeCode(qint64 season, qint64 episode) {
    return QStringLiteral("S%1E%2").arg(season, 2, 10, QLatin1Char('0')).arg(episode, 2, 10, QLatin1Char('0'));
}

std::optional<QString> suggestedName(const ScanContext& context, SuggestedNameFacts facts) {
    if (!context.nameFile) return std::nullopt;
    facts.format = context.format;
    facts.platform = context.platform;
    facts.wordCapitalization = context.wordCapitalization;
    return context.nameFile(facts);
}

struct Verdict {
    std::optional<MatchIssueKind> kind;
    QString notes;
    std::optional<QString> suggested;
};

// The parts both comparisons share: the suggested name kept only when it
// names another file, and a match the user chose by hand standing.
void finishFinding(ServerMatchFinding& finding, const Verdict& verdict, const QString& fileName,
                   const std::optional<QString>& matchSource, const QString& localTitle, const QString& serverTitle) {
    finding.issueType = verdict.kind;
    if (verdict.suggested && !verdict.suggested->isEmpty() && *verdict.suggested != fileName)
        finding.suggestedName = verdict.suggested;
    QString notes = verdict.notes;
    if (matchSource == u"user") {
        finding.suggestedName.reset();
        const QString word = serverWord(finding.serverType);
        QString chosen = u"You set this to " + quoted(localTitle) + u"; " + word + u" says " + quoted(serverTitle) +
                         u". Your choice stands; fix it on " + word + u'.';
        if (!notes.isEmpty()) chosen += u' ' + notes;
        notes = chosen;
    }
    if (!notes.isEmpty()) finding.notes = notes;
}

}  // namespace

ScanContext readScanContext(const SettingsStore& settings, MatchedFileNamer nameFile) {
    ScanContext context;
    context.format = settings.getString(QStringLiteral("format")).value_or(context.format);
    context.platform = settings.getString(QStringLiteral("platform")).value_or(context.platform);
    context.wordCapitalization =
        settings.getString(QStringLiteral("word_capitalization")).value_or(context.wordCapitalization);
    context.nameFile = std::move(nameFile);
    return context;
}

QString looseTitleKey(const QString& title) {
    QString text = title.toLower();
    text.replace(u'&', QStringLiteral(" and "));
    return alnumKey(text);
}

bool titlesAgreeLoosely(const QString& a, const QString& b) {
    const QString left = looseTitleKey(a);
    const QString right = looseTitleKey(b);
    return left == right || left.contains(right) || right.contains(left);
}

ServerMatchFinding agreeingFinding(const ServerMediaItem& item, const QString& libraryPath) {
    ServerMatchFinding finding;
    finding.filePath = item.filePath.value_or(QString());
    finding.serverType = item.serverType;
    finding.localFilePath = libraryPath;
    return finding;
}

std::optional<ServerMatchFinding> compareFilm(const ScanContext& context, const LibraryMovie& row,
                                              const ServerMediaItem& item) {
    const std::optional<qint64> serverTmdb = item.tmdbId;
    const std::optional<qint64> localTmdb = row.tmdbId;
    const QString serverTitle = item.title.trimmed();
    const QString localTitle = present(row.title);
    const bool bothTitles = !serverTitle.isEmpty() && !localTitle.isEmpty();
    if (serverTmdb && localTmdb && *serverTmdb == *localTmdb) return std::nullopt;

    Verdict verdict;
    if (serverTmdb && localTmdb) {
        verdict.kind = MatchIssueKind::idMismatch;
        verdict.notes = u"TMDB ID: server=" + QString::number(*serverTmdb) + u", local=" + QString::number(*localTmdb);
    } else if (bothTitles && !titlesAgreeLoosely(serverTitle, localTitle)) {
        if (!row.tmdbId && !row.tvdbId) {
            verdict.kind = MatchIssueKind::missingLocalId;
            verdict.notes = u"Your server says " + quoted(serverTitle) + u"; VLX read " + quoted(localTitle) +
                            u" out of the file name and has not identified the film. Identify it from Movies to "
                            u"compare the two.";
        } else {
            verdict.kind = MatchIssueKind::titleMismatch;
            verdict.notes = u"Server: " + quoted(serverTitle) + u" vs Local: " + quoted(localTitle);
            SuggestedNameFacts facts;
            facts.title = localTitle;
            facts.year = row.year;
            facts.extension = row.extension;
            facts.kind = MediaKind::Movie;
            verdict.suggested = suggestedName(context, facts);
        }
    }
    if (!verdict.kind && !serverTmdb && !localTmdb && bothTitles &&
        looseTitleKey(serverTitle) != looseTitleKey(localTitle)) {
        verdict.kind = MatchIssueKind::unverifiedMatch;
        verdict.notes = u"No TMDB id on either side. Loose title match: server=" + quoted(serverTitle) +
                        u" vs local=" + quoted(localTitle) + u". Manual review recommended.";
    }
    if (!verdict.kind) return std::nullopt;

    ServerMatchFinding finding = agreeingFinding(item, row.filePath);
    finding.serverTitle = item.title;
    finding.serverTmdbId = item.tmdbId;
    finding.serverGuid = item.serverGuid;
    finding.localTitle = row.title;
    finding.localTmdbId = row.tmdbId;
    finishFinding(finding, verdict, row.fileName, row.matchSource, localTitle, serverTitle);
    return finding;
}

std::optional<ServerMatchFinding> compareEpisode(const ScanContext& context, const LibraryEpisode& row,
                                                 const ServerMediaItem& item, const EpisodePairs& pairs) {
    const std::optional<qint64> serverTvdb = item.showTvdbId;
    const std::optional<qint64> serverTmdb = item.showTmdbId;
    const std::optional<qint64> localTvdb = row.seriesTvdbId;
    const std::optional<qint64> localTmdb = row.seriesTmdbId;
    const QString serverShow = present(item.showName).isEmpty() ? item.title.trimmed() : present(item.showName);
    const QString localShow = present(row.showName);

    Verdict verdict;
    if (item.season && item.episode && row.season && row.episode &&
        !pairs.contains({static_cast<int>(*row.season), static_cast<int>(*row.episode)}) &&
        (*item.season != *row.season || *item.episode != *row.episode)) {
        verdict.kind = MatchIssueKind::seasonEpisodeMismatch;
        verdict.notes = u"Server: " + seasonEpisodeCode(*item.season, *item.episode) + u" vs Local: " +
                        seasonEpisodeCode(*row.season, *row.episode);
        if (!localShow.isEmpty()) {
            SuggestedNameFacts facts;
            facts.title = localShow;
            facts.season = item.season;
            facts.episode = item.episode;
            facts.episodeTitle = row.episodeTitle;
            facts.extension = row.extension;
            facts.kind = MediaKind::TV;
            verdict.suggested = suggestedName(context, facts);
        }
    }
    if ((serverTvdb && localTvdb && *serverTvdb == *localTvdb) ||
        (serverTmdb && localTmdb && *serverTmdb == *localTmdb))
        return std::nullopt;
    const bool bothNames = !serverShow.isEmpty() && !localShow.isEmpty();
    if (!verdict.kind && serverTvdb && localTvdb) {
        verdict.kind = MatchIssueKind::idMismatch;
        verdict.notes =
            u"TVDB series ID: server=" + QString::number(*serverTvdb) + u", local=" + QString::number(*localTvdb);
    } else if (!verdict.kind && serverTmdb && localTmdb) {
        verdict.kind = MatchIssueKind::idMismatch;
        verdict.notes =
            u"TMDB series ID: server=" + QString::number(*serverTmdb) + u", local=" + QString::number(*localTmdb);
    } else if (!verdict.kind && bothNames && !titlesAgreeLoosely(serverShow, localShow)) {
        const QString differ = u"Server: " + quoted(serverShow) + u" vs Local: " + quoted(localShow);
        if (localTvdb) {
            verdict.kind = MatchIssueKind::titleMismatch;
            verdict.notes = differ;
        } else if (!localTmdb) {
            verdict.kind = MatchIssueKind::missingLocalId;
            verdict.notes = u"Your server says " + quoted(serverShow) + u"; VLX read " + quoted(localShow) +
                            u" out of the file name and has not identified the show. Identify it from TV Shows to "
                            u"compare the two.";
        } else {
            verdict.kind = MatchIssueKind::titleMismatch;
            verdict.notes = differ;
        }
    } else if (!verdict.kind && (serverTvdb || serverTmdb) && !localTvdb && !localTmdb && !bothNames) {
        QStringList ids;
        if (serverTvdb) ids << u"TVDB=" + QString::number(*serverTvdb);
        if (serverTmdb) ids << u"TMDB=" + QString::number(*serverTmdb);
        verdict.kind = MatchIssueKind::missingLocalId;
        verdict.notes = u"Server reports " + ids.join(QStringLiteral(", ")) +
                        u" but the local library has no matching id for " +
                        quoted(localShow.isEmpty() ? QStringLiteral("(unknown)") : localShow) +
                        u". Enrich the show to verify this isn't a mismatch.";
    } else if (!verdict.kind && !serverTvdb && !serverTmdb && !localTvdb && !localTmdb && bothNames &&
               looseTitleKey(serverShow) != looseTitleKey(localShow)) {
        verdict.kind = MatchIssueKind::unverifiedMatch;
        verdict.notes = u"No TVDB/TMDB ids on either side. Loose title match: server=" + quoted(serverShow) +
                        u" vs local=" + quoted(localShow) + u". Manual review recommended.";
    }
    if (!verdict.kind) return std::nullopt;

    ServerMatchFinding finding = agreeingFinding(item, row.filePath);
    finding.serverTitle = serverShow;
    if (item.season) finding.serverSeason = *item.season;
    if (item.episode) finding.serverEpisode = *item.episode;
    // The show's ids, as the library's are the series': an episode's own ids
    // would be searched as a show's when the change is put back.
    finding.serverTmdbId = serverTmdb;
    finding.serverTvdbId = serverTvdb;
    finding.serverGuid = item.serverGuid;
    finding.localTitle = row.showName;
    finding.localSeason = row.season;
    finding.localEpisode = row.episode;
    finding.localTmdbId = row.seriesTmdbId;
    finding.localTvdbId = row.seriesTvdbId;
    finishFinding(finding, verdict, row.fileName, row.matchSource, localShow, serverShow);
    return finding;
}

}  // namespace vlx::match_audit

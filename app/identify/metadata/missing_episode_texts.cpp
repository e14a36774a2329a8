/*
 * Turns the results of a missing-episode check into the wording shown to the user. A map from
 * series id to cached name is read once from the database, and the title functions look names up
 * in it, falling back to the library's own name whenever the id or the cached name is unusable.
 * The remaining functions depend on their arguments alone: they format counts and codes, and sort
 * check summaries into compared and not compared, with a reason for the latter.
 */
#include "app/identify/metadata/missing_episode_texts.h"

#include "app/core/ascii_digits.h"
#include "app/core/two_digits.h"
#include "app/db/library_database.h"

#include <algorithm>

namespace vlx {
namespace {

bool compared(SeriesCompareStatus status) {
    return status == SeriesCompareStatus::hasMissing || status == SeriesCompareStatus::allPresent;
}

}  // namespace

// A failed query yields its error rather than a partly filled map. Should two rows share an id,
// the name read last replaces the earlier one.
DbResult<SeriesNamesByTvdbId> readSeriesNamesByTvdbId(DbSession& session) {
    SeriesNamesByTvdbId names;
    auto read = session.query("SELECT tvdb_id, name FROM cached_series WHERE tvdb_id IS NOT NULL", {},
                              [&](const ResultRow& row) {
                                  const QString name = row.text(1).trimmed();
                                  // Names that are blank after trimming are left out, so a look-up
                                  // treats them like an uncached series and uses the fallback.
                                  if (!name.isEmpty()) names.insert(row.integer(0), name);
                                  return true;
                              });
    if (!read) return tl::make_unexpected(read.error());
    return names;
}

// With 42 mapped to "Harbour Lights", the key "tvdb:42" gives that name, while "tvdb:", "tvdb:4x"
// and "Harbour Lights" all give the fallback.
QString displayNameForSeriesKey(const QString& key, const QString& fallback, const SeriesNamesByTvdbId& names) {
    static const QLatin1String prefix("tvdb:");
    if (!key.startsWith(prefix)) return fallback;
    const QStringView digits = QStringView(key).mid(prefix.size());
    // The number conversion below would also accept a sign, so "tvdb:-5" has to be turned away
    // here.
    if (!isAsciiDigits(digits)) return fallback;
    bool whole = false;
    const qint64 id = digits.toLongLong(&whole);
    // Digits alone do not guarantee a usable id: a twenty-digit number such as
    // 99999999999999999999 overflows qint64 and takes the fallback.
    if (!whole) return fallback;
    const QString name = names.value(id).trimmed();
    return name.isEmpty() ? fallback : name;
}

QString seriesDisplayName(const QString& name, std::optional<qint64> tvdbId,
                          const std::optional<SeriesNamesByTvdbId>& names) {
    // An id of 0 counts as no id. Otherwise the id is put into key form, so that both kinds of
    // caller share one look-up and one set of fallback rules.
    if (!tvdbId || *tvdbId == 0 || !names) return name;
    return displayNameForSeriesKey(u"tvdb:" + QString::number(*tvdbId), name, *names);
}

QString episodeCode(int season, int episode) {
    return u'S' + twoDigits(season) + u'E' + twoDigits(episode);
}

QString seasonTitle(int season) {
    return season == 0 ? QStringLiteral("Specials") : u"Season " + twoDigits(season);
}

QString missingCountLine(int missing, int upcoming) {
    QString line = QStringLiteral("%1 missing").arg(missing);
    if (upcoming >= 1) line += QStringLiteral("  •  %1 upcoming").arg(upcoming);
    return line;
}

QString episodeCopyText(const MissingEpisode& episode, const std::optional<SeriesNamesByTvdbId>& names) {
    QString text = seriesDisplayName(episode.seriesName, episode.seriesTvdbId, names) + u' ' +
                   episodeCode(episode.season, episode.episode);
    // A missing title and an empty one are treated alike, so the text ends after the code, as in
    // "Harbour Lights S02E05", without a dangling dash.
    const QString title = episode.episodeName.value_or(QString());
    if (!title.isEmpty()) text += u" — " + title;
    return text;
}

// Four series with everything present plus one entry in missingBySeries give "Checked 5 series".
// Summaries that failed to compare add nothing, and when they are all there is, `compared` is
// false.
NothingListedHeadline nothingListedHeadline(const MissingEpisodeReport& report) {
    int allPresent = 0;
    for (const SeriesCheckSummary& check : report.summaries) {
        if (check.status == SeriesCompareStatus::allPresent) ++allPresent;
    }
    // A series whose only missing episodes are hidden upcoming ones counts as accounted for.
    const int accountedFor = allPresent + static_cast<int>(report.missingBySeries.size());
    if (accountedFor == 0) return {false, QStringLiteral("No series could be compared yet.")};
    return {true, QStringLiteral("Checked %1 series — all episodes accounted for.").arg(accountedFor)};
}

std::vector<SeriesCheckSummary> uncheckedSeries(const MissingEpisodeReport& report) {
    std::vector<SeriesCheckSummary> failed;
    for (const SeriesCheckSummary& check : report.summaries) {
        if (!compared(check.status)) failed.push_back(check);
    }
    return failed;
}

// The placeholders are filled in the literal before it is joined to the name, so a series name
// containing "%1" is left untouched.
QString failureRowTitle(const SeriesCheckSummary& check, const std::optional<SeriesNamesByTvdbId>& names) {
    return seriesDisplayName(check.name, check.seriesTvdbId, names) +
           QStringLiteral("  ·  %1 local episode%2")
               .arg(check.fileCount)
               .arg(check.fileCount == 1 ? QString() : QStringLiteral("s"));
}

// `offline` changes only the text for an uncached episode list. Statuses that were compared have
// no reason and yield an empty string.
QString failureReason(const SeriesCheckSummary& check, bool offline) {
    switch (check.status) {
        case SeriesCompareStatus::noSeriesMatch:
            return QStringLiteral(
                "No series match found — no TVDB id on file and no local or online match for this show name. Check "
                "the show name, or open the show in TV Shows and use Fix match.");
        case SeriesCompareStatus::episodeListNotCached:
            return offline ? QStringLiteral("Episode list not cached — connect once while online to fetch it.")
                           : QStringLiteral(
                                 "No episode list is available for this series yet — try Scan again, or refresh the "
                                 "show from TVDB.");
        case SeriesCompareStatus::lookupFailed:
            // A failed look-up that carries no error kind is worded as a connection problem.
            switch (check.errorKind.value_or(NetworkErrorKind::connection)) {
                case NetworkErrorKind::connection:
                    return QStringLiteral("Series lookup failed — check your connection and scan again.");
                case NetworkErrorKind::insecure:
                    return QStringLiteral(
                        "Series lookup failed: a secure connection to the metadata service could not be confirmed. "
                        "Contact support.");
                case NetworkErrorKind::serverError:
                    return QStringLiteral(
                        "Series lookup failed: the metadata service is having trouble right now. Scan again later.");
                case NetworkErrorKind::unexpected:
                    return QStringLiteral(
                               "Series lookup failed. Scan again; if it keeps happening, copy this into a support "
                               "request. Details: ") +
                           check.errorDetail.value_or(QStringLiteral("none"));
            }
            break;
        case SeriesCompareStatus::hasMissing:
        case SeriesCompareStatus::allPresent:
            break;
    }
    return {};
}

// An absent error kind compares unequal here, which agrees with failureReason: only its
// `unexpected` text includes details.
bool failureReasonIsCopyable(const SeriesCheckSummary& check) {
    return check.status == SeriesCompareStatus::lookupFailed && check.errorKind == NetworkErrorKind::unexpected;
}

}  // namespace vlx

/*
 * Reads TheTVDB ids and links out of typed text, builds the address of a series page, and lists
 * the library's series that have no TMDB id. The parser tries the plainest form first and gives
 * nothing for text that should be treated as a name. The list uses the page builder for its links,
 * whose id form the parser can read back.
 */
#include "app/identify/metadata/match_id_text.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include <map>

namespace vlx {
namespace {

// Zero and numbers too large for 64 bits give no id.
std::optional<qint64> positiveId(const QString& digits) {
    bool ok = false;
    const qint64 id = digits.toLongLong(&ok, 10);
    return ok && id > 0 ? std::optional<qint64>(id) : std::nullopt;
}

// The host itself or one of its sub-domains; "evilthetvdb.com" is neither.
bool isSiteHost(const QString& host) {
    const QString site = QString::fromLatin1(kTvdbSiteHost);
    return host == site || host.endsWith(u'.' + site);
}

}  // namespace

std::optional<QString> matchKindOf(const QString& pathWord) {
    const QString word = pathWord.toLower();
    if (word == u"movie" || word == u"movies") return QStringLiteral("movie");
    if (word == u"series") return QStringLiteral("series");
    return std::nullopt;
}

std::optional<MatchIdText> parseMatchIdText(const QString& text) {
    static const QRegularExpression digitsOnly(QStringLiteral("^\\d+$"));
    static const QRegularExpression kindAndId(QStringLiteral("^(movie|series)-(\\d+)$"));
    static const QRegularExpression slugPattern(QStringLiteral("^[a-z0-9][a-z0-9-]*$"));

    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    if (digitsOnly.match(trimmed).hasMatch()) {
        const auto id = positiveId(trimmed);
        if (!id) return std::nullopt;
        return MatchIdText{id, std::nullopt, std::nullopt};
    }
    QString lower = trimmed.toLower();
    if (const auto match = kindAndId.match(lower); match.hasMatch()) {
        const auto id = positiveId(match.captured(2));
        if (!id) return std::nullopt;
        return MatchIdText{id, std::nullopt, match.captured(1)};
    }

    // A quick test that spares ordinary names the URL parsing. It looks anywhere in the text, so
    // the host is checked properly once the address is parsed.
    if (!lower.contains(QString::fromLatin1(kTvdbSiteHost))) return std::nullopt;
    QString address = trimmed;
    // Without a scheme QUrl would take the host for part of the path, so a link pasted as
    // "thetvdb.com/series/x" or "//thetvdb.com/series/x" gets one.
    if (!lower.startsWith(u"http")) {
        while (address.startsWith(u'/')) address.remove(0, 1);
        address.prepend(u"https://");
    }
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || !isSiteHost(url.host().toLower())) return std::nullopt;

    // Split while still encoded, so that an escaped slash inside a segment does not cut it in two.
    // The slug is decoded afterwards.
    QStringList segments = url.path(QUrl::FullyEncoded).split(u'/', Qt::SkipEmptyParts);
    if (segments.size() >= 3 && segments.at(0).toLower() == u"dereferrer") {
        const auto kind = matchKindOf(segments.at(1));
        const auto id = positiveId(segments.at(2));
        if (!kind || !id) return std::nullopt;
        return MatchIdText{id, std::nullopt, kind};
    }
    const QUrlQuery query(url);
    // Reads addresses such as "?tab=series&id=81189". If either value is unusable, the path below
    // still gets its chance.
    if (query.hasQueryItem(QStringLiteral("tab")) && query.hasQueryItem(QStringLiteral("id"))) {
        const auto kind = matchKindOf(query.queryItemValue(QStringLiteral("tab")));
        const auto id = positiveId(query.queryItemValue(QStringLiteral("id")));
        if (kind && id) return MatchIdText{id, std::nullopt, kind};
    }
    if (segments.size() >= 2) {
        const auto kind = matchKindOf(segments.at(0));
        // Lowered because the pattern accepts small letters only and the search compares slugs in
        // that form.
        const QString slug = QUrl::fromPercentEncoding(segments.at(1).toUtf8()).toLower();
        if (kind && slugPattern.match(slug).hasMatch()) return MatchIdText{std::nullopt, slug, kind};
    }
    return std::nullopt;
}

QString seriesPageAddress(qint64 seriesId, const std::optional<QString>& slug) {
    static const QRegularExpression usableSlug(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._-]*$"));
    const QString base = u"https://" + QString::fromLatin1(kTvdbSiteHost);
    const QString trimmed = slug ? slug->trimmed() : QString();
    // A missing slug, or one with characters such as a slash or space, fails the pattern, and the
    // address by id is used instead.
    if (usableSlug.match(trimmed).hasMatch()) return base + u"/series/" + trimmed;
    return base + QStringLiteral("/dereferrer/series/%1").arg(seriesId);
}

SeriesWithoutTmdbList buildSeriesWithoutTmdbList(const QSet<qint64>& librarySeriesIds,
                                                 const std::vector<CachedSeriesSummary>& cachedSeries) {
    std::map<qint64, const CachedSeriesSummary*> byId;
    // The pointers refer to the caller's rows, which outlive this function. Of several rows with
    // one id the last counts.
    for (const CachedSeriesSummary& row : cachedSeries) byId[row.tvdbId] = &row;

    SeriesWithoutTmdbList list;
    for (const qint64 seriesId : librarySeriesIds) {
        const auto it = byId.find(seriesId);
        // A series that is not cached, or whose remote ids were never checked, is only counted:
        // its lack of a TMDB id is not yet established.
        if (it == byId.end() || !it->second->remoteIdsCheckedAt) {
            ++list.notCheckedYet;
            continue;
        }
        const CachedSeriesSummary& row = *it->second;
        if (row.tmdbId) {
            ++list.withTmdbId;
            continue;
        }
        SeriesWithoutTmdbEntry entry{seriesId, row.name, std::nullopt, seriesPageAddress(seriesId, row.slug)};
        // "2008-01-20" gives 2008. A shorter date or one that does not begin with a number leaves
        // the year empty.
        if (row.firstAired && row.firstAired->size() >= 4) {
            bool ok = false;
            const int year = row.firstAired->left(4).toInt(&ok);
            if (ok) entry.year = year;
        }
        list.entries.push_back(std::move(entry));
    }
    // A QSet has no fixed order, so the entries are sorted by name without regard to case, and by
    // id where names are equal, to give the same list each time.
    std::sort(list.entries.begin(), list.entries.end(), [](const auto& a, const auto& b) {
        const QString left = a.name.toLower();
        const QString right = b.name.toLower();
        return left != right ? left < right : a.seriesId < b.seriesId;
    });
    return list;
}

}  // namespace vlx

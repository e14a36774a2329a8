#include "app/yard/details/episode_choice.h"

#include "app/identify/metadata/episode_record.h"

#include <QRegularExpression>

#include <algorithm>
#include <map>

namespace vlx {

namespace {

std::optional<int> positiveNumber(std::optional<qint64> number) {
    if (!number || *number <= 0 || *number > 100000) return std::nullopt;
    return static_cast<int>(*number);
}

std::optional<int> episodeNumberIn(const EpisodeRecord& record) {
    const std::optional<qint64> number = record.episodeNumber;
    if (!number || *number < 0 || *number > 100000) return std::nullopt;
    return static_cast<int>(*number);
}

}  // namespace

std::optional<int> episodeNumberOf(const SeasonEpisodeRecord& episode) {
    return episodeNumberIn(episode.fields);
}

QString episodeNumberCode(std::optional<int> number) {
    if (!number) return QStringLiteral("—");
    return QStringLiteral("E%1").arg(*number, 2, 10, QLatin1Char('0'));
}

std::optional<FindEpisodeResult> pickedEpisode(const std::vector<SeasonEpisodeRecord>& episodes, int season,
                                               int selected) {
    for (const SeasonEpisodeRecord& episode : episodes) {
        const EpisodeRecord& record = episode.fields;
        if (episodeNumberIn(record) != selected) continue;
        return FindEpisodeResult{season, selected, record.name, record.overview};
    }
    return std::nullopt;
}

std::optional<FindEpisodeResult> doubleClickedEpisode(const SeasonEpisodeRecord& episode, int season) {
    const EpisodeRecord& record = episode.fields;
    const std::optional<int> number = episodeNumberIn(record);
    if (!number) return std::nullopt;
    FindEpisodeResult result{season, *number, std::nullopt, std::nullopt};
    if (record.name && !record.name->isEmpty()) result.name = record.name;
    if (record.overview && !record.overview->isEmpty()) result.overview = record.overview;
    return result;
}

std::vector<ListedEpisode> listedEpisodes(const std::vector<SeasonEpisodeRecord>& episodes, const QString& filter,
                                          int selectedSeason) {
    const QString wanted = filter.trimmed().toLower();
    std::vector<ListedEpisode> rows;
    for (const SeasonEpisodeRecord& episode : episodes) {
        const EpisodeRecord& record = episode.fields;
        const QString name = record.name.value_or(QString());
        if (!wanted.isEmpty() && !name.toLower().contains(wanted)) continue;
        ListedEpisode row;
        row.season = positiveNumber(record.seasonNumber).value_or(selectedSeason);
        row.episode = episodeNumberIn(record).value_or(static_cast<int>(rows.size()) + 1);
        row.title = QStringLiteral("E%1 - %2")
                        .arg(row.episode, 2, 10, QLatin1Char('0'))
                        .arg(name.isEmpty() ? QStringLiteral("Episode %1").arg(row.episode) : name);
        row.year = plausibleYearIn(record.airDate);
        rows.push_back(row);
    }
    return rows;
}

std::optional<QString> searchLanguageNote(const QStringList& triedLanguages) {
    if (triedLanguages.size() < 2) return std::nullopt;
    static const std::map<QString, QString> names = {
        {QStringLiteral("eng"), QStringLiteral("English")}, {QStringLiteral("spa"), QStringLiteral("Spanish")},
        {QStringLiteral("fra"), QStringLiteral("French")},  {QStringLiteral("deu"), QStringLiteral("German")},
        {QStringLiteral("ita"), QStringLiteral("Italian")}, {QStringLiteral("por"), QStringLiteral("Portuguese")},
        {QStringLiteral("rus"), QStringLiteral("Russian")}, {QStringLiteral("jpn"), QStringLiteral("Japanese")},
        {QStringLiteral("kor"), QStringLiteral("Korean")},  {QStringLiteral("zho"), QStringLiteral("Chinese")},
        {QStringLiteral("ara"), QStringLiteral("Arabic")},
    };
    const QString& first = triedLanguages.front();
    const auto known = names.find(first);
    const QString language = known != names.end() ? known->second : first.toUpper();
    return QStringLiteral("No matches in %1, so English was searched too.").arg(language);
}

std::optional<int> seasonCountOf(const std::optional<SeriesRecord>& record,
                                 const std::optional<SeriesRecord>& extended) {
    if (record && record->seasonCount) return record->seasonCount;
    if (!extended) return std::nullopt;
    int largest = 0;
    for (const ListedSeason& season : extended->listedSeasons)
        largest = std::max(largest, positiveNumber(season.number).value_or(0));
    if (largest < 1) return std::nullopt;
    return largest;
}

QString plausibleYearIn(const QString& date) {
    static const QRegularExpression fourDigits(QStringLiteral("\\d{4}"));
    auto matches = fourDigits.globalMatch(date);
    while (matches.hasNext()) {
        const QString year = matches.next().captured();
        const int value = year.toInt();
        if (value >= 1870 && value <= 2200) return year;
    }
    return {};
}

}  // namespace vlx

/*
 * Sorts stored disagreements into kinds, pairs each with a recommended action, and lays them out
 * as one flat list of headers and issues. Classification starts from the issue type and, for two
 * types, looks further: at the numbers in the file name, or at how close the two titles are after
 * being reduced to plain words. The counts and the rows both classify the issues afresh, so they
 * agree without sharing a stored result. The functions keep no state between calls apart from
 * constant tables and patterns; what the user folded or filtered comes in as an argument.
 */
#include "app/match_audit/disagreement_rules.h"

#include "app/catalog/names/name_keys.h"
#include "app/catalog/names/title_similarity.h"
#include "app/servers/server_records.h"

#include <QRegularExpression>

#include <algorithm>
#include <map>

namespace vlx::match_audit {

namespace {

// Two digits are a minimum, not a limit: 1 and 5 give "S01E05", 1 and 105 give "S01E105".
QString seasonEpisodeText(int season, int episode) {
    return QStringLiteral("S%1E%2").arg(season, 2, 10, QLatin1Char('0')).arg(episode, 2, 10, QLatin1Char('0'));
}

// An empty local path counts as missing, so the name is then taken from the other path.
QString fileNameOfIssue(const ServerMatchIssue& issue) {
    return issue.localFilePath && !issue.localFilePath->isEmpty() ? *issue.localFilePath : issue.filePath;
}

// A side that lacks its season or its episode never matches, so the file name cannot back a
// half-known side.
bool sameNumbers(const std::pair<int, int>& numbers, const std::optional<qint64>& season,
                 const std::optional<qint64>& episode) {
    return season && episode && numbers.first == *season && numbers.second == *episode;
}

// Matches any part of either title or either path, ignoring case. The filter text is used as
// typed, including blanks at its ends.
bool passesFilter(const ServerMatchIssue& issue, const QString& filter) {
    if (filter.isEmpty()) return true;
    const QString wanted = filter.toLower();
    for (const std::optional<QString>& text :
         {issue.localTitle, issue.serverTitle, issue.localFilePath, std::optional<QString>(issue.filePath)})
        if (text && text->toLower().contains(wanted)) return true;
    return false;
}

}  // namespace

QString disagreementKindLabel(DisagreementKind kind) {
    switch (kind) {
    case DisagreementKind::wrongEpisode: return QStringLiteral("Wrong episode number");
    case DisagreementKind::differentTitles: return QStringLiteral("Different titles");
    case DisagreementKind::notIdentified: return QStringLiteral("Not identified in VLX");
    case DisagreementKind::looseMatch: return QStringLiteral("Loose match");
    case DisagreementKind::spellingOnly: return QStringLiteral("Spelling only");
    }
    // Reached only with a value outside the enum. Having no default lets compilers warn when a new
    // kind is added without a case.
    return {};
}

QString disagreementKindDescription(DisagreementKind kind) {
    switch (kind) {
    case DisagreementKind::wrongEpisode:
        return QStringLiteral("Same show, but the two disagree about which episode the file is.");
    case DisagreementKind::differentTitles:
        return QStringLiteral("Your server and VLX point at different titles. One of them is wrong.");
    case DisagreementKind::notIdentified:
        return QStringLiteral("VLX has no match of its own yet, so there is nothing to compare.");
    case DisagreementKind::looseMatch:
        return QStringLiteral("Neither side has an id and the titles only nearly agree.");
    case DisagreementKind::spellingOnly:
        return QStringLiteral("Very likely the same title, written differently. Usually nothing to fix.");
    }
    return {};
}

// These names are part of the keys in expandedGroups, so they must stay distinct, and a changed
// name no longer matches keys already held.
QString disagreementKindName(DisagreementKind kind) {
    switch (kind) {
    case DisagreementKind::wrongEpisode: return QStringLiteral("wrongEpisode");
    case DisagreementKind::differentTitles: return QStringLiteral("differentTitles");
    case DisagreementKind::notIdentified: return QStringLiteral("notIdentified");
    case DisagreementKind::looseMatch: return QStringLiteral("looseMatch");
    case DisagreementKind::spellingOnly: return QStringLiteral("spellingOnly");
    }
    return {};
}

QString adviceActionLabel(AdviceAction action, const QString& serverType) {
    switch (action) {
    case AdviceAction::fixOnServer: return u"Fix on " + servers::serverLabel(serverType);
    case AdviceAction::renameFile: return QStringLiteral("Rename the file");
    case AdviceAction::watchHere: return QStringLiteral("Watch here");
    case AdviceAction::ignore: return QStringLiteral("Ignore");
    case AdviceAction::identify: return QStringLiteral("Identify");
    }
    return {};
}

// The advice does not check whether its action can be carried out; isActionAvailable answers that
// separately, for example when a rename is advised but no name is suggested.
DisagreementAdvice classifyDisagreement(const ServerMatchIssue& issue) {
    using K = DisagreementKind;
    using A = AdviceAction;
    const QString& type = issue.issueType;
    if (type == u"se_mismatch") {
        const auto numbers = seasonEpisodeFromFileName(fileNameOfIssue(issue));
        // With VLX at S01E02, the server at S01E03 and a file named "Show.S01E02.mkv", the name
        // backs VLX and the advice is to fix the server.
        if (numbers && sameNumbers(*numbers, issue.localSeason, issue.localEpisode)) {
            return {K::wrongEpisode, A::fixOnServer,
                    u"The file name says " + seasonEpisodeText(numbers->first, numbers->second) + u", like VLX."};
        }
        if (numbers && sameNumbers(*numbers, issue.serverSeason, issue.serverEpisode)) {
            return {K::wrongEpisode, A::renameFile,
                    u"The file name says " + seasonEpisodeText(numbers->first, numbers->second) +
                        u", like your server; VLX read it differently."};
        }
        // Also covers a name without readable numbers, not just one whose numbers match neither
        // side.
        return {K::wrongEpisode, A::watchHere,
                QStringLiteral("The file name backs neither side. Watch a few seconds to tell.")};
    }
    if (type == u"id_mismatch") {
        return {K::differentTitles, A::watchHere,
                QStringLiteral("They are matched to different titles. A few seconds of the file settles it.")};
    }
    if (type == u"title_mismatch") {
        // A missing title is compared as an empty one, which never counts as nearly equal, so such
        // an issue ends up under different titles.
        if (titlesNearlyEqual(issue.serverTitle.value_or(QString()), issue.localTitle.value_or(QString())))
            return {K::spellingOnly, A::ignore, QStringLiteral("The same title written differently. Nothing needs fixing.")};
        return {K::differentTitles, A::watchHere,
                QStringLiteral("The titles do not agree and the ids cannot be compared. Watch a few seconds to tell.")};
    }
    if (type == u"missing_local_id") {
        return {K::notIdentified, A::identify,
                QStringLiteral("VLX has no match for this file yet. Identify it, then the two can be compared.")};
    }
    // The fallback for any type not tested above, so an unfamiliar type still gets a kind and a
    // row.
    return {K::looseMatch, A::watchHere, QStringLiteral("Neither side has an id and the titles only nearly agree.")};
}

// Fixing on the server and identifying exclude each other: an issue without a local id offers the
// second, and the other types offer the first. Ignoring is open to all.
bool isActionAvailable(AdviceAction action, const ServerMatchIssue& issue, bool fileGone) {
    switch (action) {
    case AdviceAction::fixOnServer: return issue.issueType != u"missing_local_id";
    case AdviceAction::renameFile: return issue.suggestedName && !issue.suggestedName->isEmpty() && !fileGone;
    case AdviceAction::watchHere: return issue.serverGuid && !issue.serverGuid->isEmpty();
    case AdviceAction::ignore: return true;
    case AdviceAction::identify: return issue.issueType == u"missing_local_id";
    }
    return false;
}

QString fileGoneNotice() {
    return QStringLiteral("This file is no longer on this computer. Scan servers again to clear it, or choose Ignore.");
}

std::optional<std::pair<int, int>> seasonEpisodeFromFileName(const QString& path) {
    // Either kind of slash may separate folders, whatever the platform. In "C:\tv\a.mkv" the last
    // one is at 5, so the name starts at 6; without any slash the result is -1 and the whole text
    // is kept.
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    const QString name = path.mid(cut + 1);
    // The explicit season and episode form goes first; the three-digit form is a fallback for
    // names without it.
    if (const auto m = seasonEpisodePattern().match(name); m.hasMatch())
        return std::pair{m.captured(1).toInt(), m.captured(2).toInt()};
    if (const auto m = threeDigitEpisodePattern().match(name); m.hasMatch())
        return std::pair{m.captured(1).toInt(), m.captured(2).toInt()};
    return std::nullopt;
}

// Builds the words from the highest digit down by calling itself: 105 gives "one", "hundred",
// "and", then "five" for the rest. The number must not be negative, since it indexes the table
// directly.
QStringList numberWords(int n) {
    static const char* const small[] = {"zero",    "one",     "two",       "three",    "four",
                                        "five",    "six",     "seven",     "eight",    "nine",
                                        "ten",     "eleven",  "twelve",    "thirteen", "fourteen",
                                        "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
    // The two empty entries keep the index equal to the tens digit; numbers below 20 have returned
    // before this table is used. For 42, entry 4 gives "forty" and the remainder adds "two".
    static const char* const tens[] = {"", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty",
                                       "ninety"};
    if (n < 20) return {QLatin1String(small[n])};
    if (n >= 100) {
        QStringList words = numberWords(n / 100);
        words << QStringLiteral("hundred");
        if (n % 100 != 0) words << QStringLiteral("and") << numberWords(n % 100);
        return words;
    }
    QStringList words{QLatin1String(tens[n / 10])};
    if (n % 10 != 0) words << numberWords(n % 10);
    return words;
}

QStringList titleTokens(const QString& title) {
    static const QRegularExpression others(QStringLiteral("[^a-z0-9 ]+"));
    static const QRegularExpression shortNumber(QStringLiteral("^\\d{1,3}$"));
    QString text = title.toLower();
    // Must come before the next replacement, which would turn the sign into a blank and lose the
    // word. The added blanks split "Tom&Jerry" into three words.
    text.replace(u'&', QStringLiteral(" and "));
    // Letters outside a to z are replaced too, so a title written wholly in another script leaves
    // no words.
    text.replace(others, QStringLiteral(" "));
    QStringList tokens;
    for (const QString& piece : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        // Lets "Apollo 13" equal "Apollo Thirteen". Four digits, as in "1984", stay as they are.
        if (shortNumber.match(piece).hasMatch()) {
            tokens << numberWords(piece.toInt());
        } else {
            tokens << piece;
        }
    }
    // Done on whole words, so "Theory" keeps its beginning. A title that is just "The" ends up
    // with no words.
    if (!tokens.isEmpty() && tokens.first() == u"the") tokens.removeFirst();
    return tokens;
}

// The tests run from strict to loose, and the first that succeeds decides.
bool titlesNearlyEqual(const QString& a, const QString& b) {
    const QStringList left = titleTokens(a);
    const QStringList right = titleTokens(b);
    // Needed before the containment test, because an empty text is contained in every other and
    // would match any title.
    if (left.isEmpty() || right.isEmpty()) return false;
    const QString l = left.join(u' ');
    const QString r = right.join(u' ');
    // Containment accepts a missing subtitle: "Dune" matches "Dune: Part 1", which has become
    // "dune part one".
    if (l == r || l.contains(r) || r.contains(l)) return true;
    const qsizetype longest = std::max(l.size(), r.size());
    // Allows one edit per ten characters, rounded up: one for lengths 6 to 10, two for 11 to 20.
    // Shorter titles are excluded because a single edit can make a different word of them.
    if (longest >= 6 && editDistance(l, r) <= (longest + 9) / 10) return true;
    const QSet<QString> leftSet(left.cbegin(), left.cend());
    const QSet<QString> rightSet(right.cbegin(), right.cend());
    // Intersecting changes the set it is called on, so a copy is used and leftSet keeps its full
    // size for the ratio below.
    const qsizetype shared = QSet<QString>(leftSet).intersect(rightSet).size();
    // The share is measured against the smaller set. With 3 and 5 distinct words, 2 shared are
    // enough (at least 1.8); with 4 and 5, it takes 3 (at least 2.4).
    return shared >= 2 && shared >= 0.6 * static_cast<double>(std::min(leftSet.size(), rightSet.size()));
}

// A local title that is present but blank still wins over the server's, and the group is then
// "Untitled".
QString disagreementGroupTitle(const ServerMatchIssue& issue) {
    const QString title = (issue.localTitle ? *issue.localTitle : issue.serverTitle.value_or(QString())).trimmed();
    return title.isEmpty() ? QStringLiteral("Untitled") : title;
}

std::vector<std::pair<DisagreementKind, int>> disagreementCounts(const std::vector<ServerMatchIssue>& issues) {
    std::map<DisagreementKind, int> counts;
    for (const ServerMatchIssue& issue : issues) ++counts[classifyDisagreement(issue).kind];
    std::vector<std::pair<DisagreementKind, int>> ordered;
    // Looking up a kind with no issues inserts a zero, so each kind gets an entry, in display
    // order.
    for (const DisagreementKind kind : kDisagreementKinds) ordered.emplace_back(kind, counts[kind]);
    return ordered;
}

// Works in two passes: the first filters and groups the issues, the second walks the kinds in
// display order and emits rows, leaving out whatever is folded.
std::vector<DisagreementRow> buildDisagreementRows(const std::vector<ServerMatchIssue>& issues,
                                                   const DisagreementListState& state) {
    // kind → title → the places of its issues in the list
    std::map<DisagreementKind, std::map<QString, std::vector<std::size_t>>> grouped;
    std::map<DisagreementKind, int> passing;
    for (std::size_t i = 0; i < issues.size(); ++i) {
        const DisagreementKind kind = classifyDisagreement(issues[i]).kind;
        if (!passesFilter(issues[i], state.filterText)) continue;
        if (state.selectedKind && *state.selectedKind != kind) continue;
        // Stores the position in the full list, not among the filtered issues, so a row's
        // issueIndex is valid only against the same unchanged list.
        grouped[kind][disagreementGroupTitle(issues[i])].push_back(i);
        ++passing[kind];
    }
    std::vector<DisagreementRow> rows;
    for (const DisagreementKind kind : kDisagreementKinds) {
        if (!passing.contains(kind)) continue;
        // Choosing a kind opens it even if it is collapsed. Spelling-only issues, collapsed by
        // default, therefore show as soon as that kind is selected.
        const bool open = !state.collapsedKinds.contains(kind) || state.selectedKind == kind;
        rows.push_back({DisagreementRow::Type::kindHeader, kind, passing[kind], {}, {}, open, 0});
        if (!open) continue;
        // Points into the vectors held by the map instead of copying them, so grouped must not
        // change while these pointers are in use.
        std::vector<std::pair<QString, const std::vector<std::size_t>*>> titles;
        for (const auto& [title, places] : grouped[kind]) titles.emplace_back(title, &places);
        // Sorting by rows puts larger groups first and breaks ties by title. Titles that differ
        // only in case compare as equal, and the stable sort keeps them in the map's order.
        std::stable_sort(titles.begin(), titles.end(), [&state](const auto& x, const auto& y) {
            if (state.sort == DisagreementSort::byRows && x.second->size() != y.second->size())
                return x.second->size() > y.second->size();
            return x.first.compare(y.first, Qt::CaseInsensitive) < 0;
        });
        for (const auto& [title, places] : titles) {
            // The kind is part of the key, so the same title under two kinds unfolds separately.
            const QString key = disagreementKindName(kind) + u'|' + title;
            // One or two issues appear directly without a group header. From three on there is a
            // header, and the issues follow only if its key is in expandedGroups.
            const bool folded = places->size() >= 3;
            const bool expanded = state.expandedGroups.contains(key);
            if (folded)
                rows.push_back({DisagreementRow::Type::groupHeader, kind, static_cast<int>(places->size()), title,
                                key, expanded, 0});
            if (folded && !expanded) continue;
            for (const std::size_t place : *places)
                rows.push_back({DisagreementRow::Type::issue, kind, 0, title, key, false, place});
        }
    }
    return rows;
}

std::vector<MatchIdLink> issueLinks(const ServerMatchIssue& issue, DisagreementSide side) {
    // A season on either side makes this an episode for both, so the two sides always link to the
    // same sort of page.
    const bool film = !issue.serverSeason && !issue.localSeason;
    // Both sides of an episode carry their show's ids.
    const MatchIdKind kind = film ? MatchIdKind::movie : MatchIdKind::show;
    const std::optional<qint64> tvdb = side == DisagreementSide::server ? issue.serverTvdbId : issue.localTvdbId;
    const std::optional<qint64> tmdb = side == DisagreementSide::server ? issue.serverTmdbId : issue.localTmdbId;
    const QString tvdbPage = film ? QStringLiteral("movie") : QStringLiteral("series");
    const QString tmdbPage = film ? QStringLiteral("movie") : QStringLiteral("tv");
    std::vector<MatchIdLink> links;
    // Zero and negative ids count as no id and give no link, so the result may hold none, one or
    // two links.
    if (tvdb && *tvdb > 0)
        links.push_back({MatchIdSite::tvdb, *tvdb, kind,
                         u"https://thetvdb.com/dereferrer/" + tvdbPage + u'/' + QString::number(*tvdb)});
    if (tmdb && *tmdb > 0)
        links.push_back({MatchIdSite::tmdb, *tmdb, kind,
                         u"https://www.themoviedb.org/" + tmdbPage + u'/' + QString::number(*tmdb)});
    return links;
}

}  // namespace vlx::match_audit

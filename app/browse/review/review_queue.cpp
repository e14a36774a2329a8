/*
 * Builds the review list from the library rows and supplies the texts, ranks and weights derived
 * from its items. buildReviewQueue first sorts the episodes into show groups, because name and
 * match label are settled per group, and then walks episodes and films, listing a file only if it
 * has at least one reason. On the way it copies the rows of listed files into maps by path and
 * counts the unlisted ones no look-up has touched. The episodes by show come last, since they
 * depend on which shows ended up in the list.
 */
#include "app/browse/review/review_queue.h"

#include "app/browse/movies/movie_facts.h"
#include "app/browse/tvshows/episode_span.h"
#include "app/browse/tvshows/show_grouping.h"
#include "app/browse/tvshows/show_status_label.h"
#include "app/catalog/names/path_text.h"
#include "app/core/optional_text.h"

#include <algorithm>

namespace vlx {
namespace {

// "\\" is an ordinary character of Linux file names, so only "/" separates.
QString fileNameOf(const QString& fileName, const QString& path) {
    // A path without a slash is returned whole: lastIndexOf gives -1, so the cut starts at 0.
    if (!fileName.isEmpty()) return fileName;
    return path.mid(path.lastIndexOf(u'/') + 1);
}

// A row no check has touched: no status a look-up writes, and no identifier
// (a film known by its TMDB id counts as matched whatever its status).
bool neverLookedUp(const MatchFacts& match, const std::optional<qint64>& id) {
    static const QStringList checked = {QStringLiteral("Matched"), QStringLiteral("Mismatch"),
                                        QStringLiteral("Unmatched"), QStringLiteral("Unidentified"),
                                        QStringLiteral("Suspect")};
    // The status must equal one of these words exactly; an empty or different text counts as not
    // looked up. An identifier of 0 or less is treated like a missing one.
    return !checked.contains(match.status) && id.value_or(0) <= 0;
}

// std::sort does not keep the order of equal elements, so the path settles items listed under the
// same name and each build gives the same order.
bool queueOrder(const ReviewItem& left, const ReviewItem& right) {
    const QString leftKey = left.listedUnder.toLower();
    const QString rightKey = right.listedUnder.toLower();
    if (leftKey != rightKey) return leftKey < rightKey;
    return left.path < right.path;
}

}  // namespace

QString reviewReasonSentence(ReviewReason reason, const std::optional<QString>& detail) {
    switch (reason) {
        case ReviewReason::matchNeedsDecision: {
            const QString sentence = QStringLiteral("The match needs a decision");
            if (detail && !detail->isEmpty()) return sentence + QStringLiteral(" (") + *detail + u')';
            return sentence;
        }
        case ReviewReason::groupNameGuessed:
            return QStringLiteral("Named after its folder — nothing in the folder said what it was");
        case ReviewReason::noEpisodeNumber:
            return QStringLiteral("No season or episode number could be read from the name");
        case ReviewReason::nameFromFolder:
            return QStringLiteral("The show name came from the folder, not the file");
    }
    return {};
}

QString reviewReasonShortText(ReviewReason reason) {
    switch (reason) {
        case ReviewReason::matchNeedsDecision:
            return QStringLiteral("The match needs a decision");
        case ReviewReason::groupNameGuessed:
            return QStringLiteral("Named after its folder");
        case ReviewReason::noEpisodeNumber:
            return QStringLiteral("No season or episode number");
        case ReviewReason::nameFromFolder:
            return QStringLiteral("The show name came from the folder");
    }
    return {};
}

QString reviewSectionName(ReviewSection section) {
    return section == ReviewSection::tv ? QStringLiteral("tv") : QStringLiteral("movies");
}

// Search, sorting and grouping work on this text, so two films with the same title but different
// years fall into separate groups.
QString reviewDisplayName(const ReviewItem& item) {
    const QString year = trimmedOrEmpty(item.year);
    if (item.section == ReviewSection::movies && !year.isEmpty())
        return item.listedUnder + QStringLiteral(" (") + year + u')';
    return item.listedUnder;
}

std::optional<QString> reviewEpisodeCode(const ReviewItem& item) {
    // Only a missing number gives none; season 0 is a real value and yields a code such as
    // "S00E05".
    if (!item.season || !item.episode) return std::nullopt;
    // Numbers are padded to at least two digits and never cut, so episode 100 of season 1 reads
    // "S01E100".
    QString code =
        QStringLiteral("S%1E%2").arg(*item.season, 2, 10, QChar(u'0')).arg(*item.episode, 2, 10, QChar(u'0'));
    if (item.lastEpisode && *item.lastEpisode > *item.episode)
        code += QStringLiteral("\u2013E%1").arg(*item.lastEpisode, 2, 10, QChar(u'0'));
    return code;
}

int reviewItemWeight(const ReviewItem& item) {
    // A last episode at or before the first counts as one, so the weight never drops below 1.
    // Episodes 3 to 5 give 5 - 3 + 1 = 3.
    if (!item.episode || !item.lastEpisode || *item.lastEpisode <= *item.episode) return 1;
    return static_cast<int>(*item.lastEpisode - *item.episode + 1);
}

// Walks the priority list and stops at the first reason the item has. An item with both
// noEpisodeNumber (2) and nameFromFolder (3) ranks 2.
int reasonRank(const ReviewItem& item) {
    int rank = 0;
    for (ReviewReason reason : kReviewReasonPriority) {
        if (item.has(reason)) return rank;
        ++rank;
    }
    return rank;
}

// The names are compared with their case intact. An episode listed under a name other than its own
// therefore does not count, even if its match needs a decision.
bool hasShowLevelDoubt(const ReviewItem& item) {
    return item.section == ReviewSection::tv && item.has(ReviewReason::matchNeedsDecision) &&
           trimmedOrEmpty(item.showNameFromFile) == item.listedUnder;
}

ReviewQueue buildReviewQueue(const std::vector<LibraryEpisode>& episodes, const std::vector<LibraryMovie>& films,
                             const QSet<QString>& decidedPaths, bool loading) {
    // All episodes go into the grouping, decided ones too, so a show's group, name and label do
    // not shift just because some of its files were decided.
    std::vector<ShowGroupInput> inputs;
    inputs.reserve(episodes.size());
    for (const LibraryEpisode& episode : episodes)
        inputs.push_back({episode.filePath, trimmedOrEmpty(episode.showName), episode.seriesTvdbId});
    const ShowGroups groups = resolveShowGroups(inputs);

    std::vector<QString> keyOfEpisode;
    keyOfEpisode.reserve(episodes.size());
    QHash<QString, std::vector<const LibraryEpisode*>> episodesOfKey;
    std::vector<QString> keysInOrder;
    for (const LibraryEpisode& episode : episodes) {
        // A path the grouping does not know falls back to its trimmed show name as key.
        const QString key = groups.keyOfPath.value(episode.filePath, trimmedOrEmpty(episode.showName));
        keyOfEpisode.push_back(key);
        auto& members = episodesOfKey[key];
        // An empty member list means the key is new, so keysInOrder holds each key once in row
        // order. Going through the hash itself would give no dependable order.
        if (members.empty()) keysInOrder.push_back(key);
        // Points into the caller's vector, which stays unchanged for the whole call; the rows are
        // copied only when they enter the queue.
        members.push_back(&episode);
    }
    QHash<QString, std::optional<QString>> labelOfKey;
    // Worked out once per group from all its episodes, so one doubtful match marks every undecided
    // episode of the group for review.
    for (const QString& key : keysInOrder) labelOfKey.insert(key, showStatusLabel(episodesOfKey.value(key)));
    const auto nameOfKey = [&groups](const QString& key) { return groups.nameOfKey.value(key, key); };

    ReviewQueue queue;
    queue.loading = loading;
    std::vector<ReviewItem> items;
    for (size_t index = 0; index < episodes.size(); ++index) {
        const LibraryEpisode& episode = episodes[index];
        // Skips the file before any counting, so a decided file is also left out of the
        // never-checked numbers.
        if (decidedPaths.contains(episode.filePath)) continue;
        // keyOfEpisode was filled in the same loop order as the episodes, so the index fits both.
        const QString& key = keyOfEpisode[index];
        const std::optional<QString> label = labelOfKey.value(key);
        const QString showName = trimmedOrEmpty(episode.showName);
        ReviewItem item;
        if (groups.folderNamedKeys.contains(key)) item.reasons.insert(ReviewReason::groupNameGuessed);
        if (!episode.season || !episode.episode) item.reasons.insert(ReviewReason::noEpisodeNumber);
        if (label) item.reasons.insert(ReviewReason::matchNeedsDecision);
        if (showName.isEmpty()) item.reasons.insert(ReviewReason::nameFromFolder);
        // An episode without a reason stays out of the list. If no look-up touched it, it is
        // counted by its span, so a file with two episodes adds 2.
        if (item.reasons.empty()) {
            if (neverLookedUp(matchFactsOf(episode), episode.seriesTvdbId))
                queue.neverCheckedEpisodes += episodeSpanOf(episode).count();
            continue;
        }
        item.section = ReviewSection::tv;
        item.path = episode.filePath;
        item.displayPath = episode.displayPath;
        item.listedUnder = nameOfKey(key);
        item.fileName = fileNameOf(episode.fileName, episode.filePath);
        item.showNameFromFile = showName;
        item.season = episode.season;
        item.episode = episode.episode;
        // Set only when the file holds several episodes; reviewEpisodeCode and reviewItemWeight
        // then treat an item without it as a single episode.
        if (const EpisodeSpan span = episodeSpanOf(episode); span.holdsSeveral()) item.lastEpisode = span.last;
        item.decisionDetail = label;
        item.size = episode.fileSize;
        item.addedAt = episode.addedAt;
        // Must come before the move below, which may leave item.path empty.
        queue.episodesByPath.insert(item.path, episode);
        items.push_back(std::move(item));
    }
    for (const LibraryMovie& film : films) {
        if (decidedPaths.contains(film.filePath)) continue;
        const std::optional<QString> label = matchStatusLabel(matchFactsOf(film));
        // The status label is the only way a film enters the list, so a listed film has exactly
        // one reason, matchNeedsDecision.
        if (!label || label->isEmpty()) {
            if (neverLookedUp(matchFactsOf(film), film.tmdbId)) ++queue.neverCheckedFilms;
            continue;
        }
        ReviewItem item;
        item.section = ReviewSection::movies;
        item.path = film.filePath;
        item.displayPath = film.displayPath;
        item.fileName = fileNameOf(film.fileName, film.filePath);
        item.listedUnder = trimmedOrEmpty(film.title);
        // Needs item.fileName, which is why that is filled in first. A film without a title is
        // listed under its file name without the extension.
        if (item.listedUnder.isEmpty()) item.listedUnder = withoutExtension(item.fileName);
        item.reasons = {ReviewReason::matchNeedsDecision};
        item.year = film.year;
        item.decisionDetail = label;
        item.size = film.fileSize;
        item.addedAt = film.addedAt;
        queue.filmsByPath.insert(item.path, film);
        items.push_back(std::move(item));
    }
    std::sort(items.begin(), items.end(), queueOrder);

    // The queue keeps its default list, which is empty but not null, so isEmpty can dereference
    // it. The never-checked counts are already in place and go out with it.
    if (items.empty()) return queue;
    QSet<QString> tvNames;
    for (const ReviewItem& item : items) {
        if (item.section == ReviewSection::tv) tvNames.insert(item.listedUnder);
    }
    // Collects every episode of a show with at least one listed file, including decided episodes
    // and those without a reason. Groups with different keys but the same name are appended to one
    // list, in the order their keys first appeared.
    for (const QString& key : keysInOrder) {
        const QString name = nameOfKey(key);
        if (!tvNames.contains(name)) continue;
        auto& members = queue.episodesByShow[name];
        for (const LibraryEpisode* episode : episodesOfKey.value(key)) members.push_back(*episode);
    }
    // Comes after the last use of items, since the move empties the local vector. The fresh shared
    // object is what makes ReviewFilterCache notice a new build.
    queue.items = std::make_shared<const std::vector<ReviewItem>>(std::move(items));
    return queue;
}

ReviewAllClearText reviewAllClearCard(int neverCheckedEpisodes, int neverCheckedFilms) {
    // One never-checked item in total is enough for this card and its false sure flag. A total of
    // 1 puts "it" into the text, a larger one "them". The other card leaves sure at its default of
    // true.
    if (neverCheckedEpisodes + neverCheckedFilms > 0)
        return {QStringLiteral("Nothing to review, but nothing was checked either."),
                QStringLiteral("VLX has not looked up %1 yet, so it cannot say it is sure of %2: they keep what "
                               "their file names say. Once lookups run, anything VLX cannot confidently identify "
                               "lands here instead of joining your library quietly.")
                    .arg(countText(neverCheckedEpisodes, neverCheckedFilms),
                         neverCheckedEpisodes + neverCheckedFilms == 1 ? QStringLiteral("it")
                                                                       : QStringLiteral("them")),
                false};
    // Renames in the Switching Yard carry a decision to the new name, so only
    // a rename made elsewhere brings a decided file back.
    return {QStringLiteral("Everything VLX added, it was sure about."),
            QStringLiteral("Nothing is waiting. Anything VLX cannot confidently identify lands here instead of joining "
                           "your library quietly: an episode with no season or episode number, a show named after its "
                           "folder because nothing in it said what it was, a show name taken from the folder rather "
                           "than the file, or a show or film whose match needs a decision. What you mark as right or "
                           "ignore does not come back unless the file is renamed outside the Switching Yard.")};
}

}  // namespace vlx

/*
 * Turns the state of the Fix match dialog into the words and choices it shows: title, first search
 * text, fact rows, "Not a show" answers, candidate lines and closing messages. A request becomes a
 * FixMatchInputs through fixMatchInputsOf, and nearly everything after that is computed from this
 * value, switching on its kind. The functions keep no state between calls, so the same inputs give
 * the same text. subjectName and notAShowFileCount are the common ground: titles, rows, searches
 * and labels build on them, so a change there shows in many places. A picked candidate leaves
 * through matchChoiceOf as the MatchChoice to store.
 */
#include "app/browse/fix_match/fix_dialog_model.h"

#include "app/browse/movies/movie_facts.h"
#include "app/browse/tvshows/episode_text.h"
#include "app/browse/tvshows/show_merge.h"
#include "app/catalog/records/record_readers.h"
#include "app/core/counted_noun.h"
#include "app/core/file_name_split.h"
#include "app/core/two_digits.h"

#include <QFileInfo>

#include <algorithm>
#include <set>

namespace vlx {
namespace {

// A title of only spaces counts as missing, so the file name without its folder is used instead.
// The trimmed title is what comes back, never the raw one.
QString titleOrBaseName(const std::optional<QString>& title, const QString& filePath) {
    const QString trimmed = title.value_or(QString()).trimmed();
    return trimmed.isEmpty() ? fileStemOf(QFileInfo(filePath).fileName()) : trimmed;
}

// An id of 0 means "no id" here, the same as an empty optional. matchIdText and the show rows rely
// on this, so a stored 0 is not shown as a real match.
bool isSet(const std::optional<qint64>& id) {
    return id.has_value() && *id != 0;
}

// The status of a show group: the first worrying status any episode has,
// else "Matched" when all are, else "Unknown"; and the lowest confidence of
// the automatic matches.
QString showStatusText(const std::vector<LibraryEpisode>& episodes) {
    // Stays empty until a worrying status is found; the emptiness is what tells the second step
    // that it has to decide.
    QString status;
    // The order of this list is the priority, not the order of the episodes. A group with one
    // "Mismatch" and one "Suspect" episode reads "Suspect", whichever comes first in the group.
    for (const char* worry : {"Suspect", "Mismatch", "Unmatched", "Unidentified"}) {
        const bool found = std::any_of(episodes.begin(), episodes.end(),
                                       [&](const LibraryEpisode& e) { return e.matchStatus == QLatin1String(worry); });
        if (found) {
            status = QLatin1String(worry);
            break;
        }
    }
    // A single episode with some other status, or none, is enough to turn the group into
    // "Unknown". An empty group passes all_of and reads "Matched".
    if (status.isEmpty()) {
        const bool allMatched = std::all_of(episodes.begin(), episodes.end(),
                                            [](const LibraryEpisode& e) { return e.matchStatus == u"Matched"; });
        status = allMatched ? QStringLiteral("Matched") : QStringLiteral("Unknown");
    }
    std::optional<qint64> lowest;
    for (const LibraryEpisode& episode : episodes) {
        // Rows the user confirmed are left out because the figure describes automatic matches.
        // With matched episodes at 90 and 70 and a user match at 40, the lowest is 70. If nothing
        // qualifies, it stays empty rather than 0.
        if (!episode.matchConfidence || episode.matchSource == QStringLiteral("user") ||
            episode.matchStatus != u"Matched") {
            continue;
        }
        lowest = lowest ? std::min(*lowest, *episode.matchConfidence) : *episode.matchConfidence;
    }
    return matchStatusText(MatchFacts{status, lowest, std::nullopt});
}

// The sentence a fix adds when it dropped chosen names, each name in quotes.
QString droppedNamesSentence(const QStringList& dropped) {
    // Callers append the result directly after a full stop and also call this with an empty list,
    // so both the separating space and the nothing-dropped case rest on chosenNamesRemovedText.
    QStringList quoted;
    for (const QString& name : dropped) quoted << u'"' + name + u'"';
    return chosenNamesRemovedText(quoted);
}

}  // namespace

// Copies the request into the form the rest of the dialog reads. homeItems is not filled here, so
// inputs for home videos built from a request have an empty list until someone sets it.
FixMatchInputs fixMatchInputsOf(const FixMatchRequest& request, std::optional<int> position, std::optional<int> total) {
    FixMatchInputs inputs;
    inputs.kind = request.kind;
    // The show name is taken over for a show group only; for an episode, subjectName reads the
    // name from the episode's own row.
    if (request.kind == FixMatchKind::show) inputs.showName = request.showName;
    inputs.showEpisodes = request.showEpisodes;
    inputs.movieRow = request.movie;
    inputs.episodeRow = request.episode;
    inputs.startOnNotAShow = request.notAShow;
    inputs.initialQuery = request.searchText;
    // Position and total are set as a pair or not at all, because fixDialogTitle reads both once
    // it takes the dialog to be in a run.
    if (position && total) {
        inputs.position = position;
        inputs.total = total;
    }
    return inputs;
}

// The name the dialog is about, used for the title, the first search and the fact rows. For an
// episode it is the show's name, not the episode title, and for home videos it is the first
// item's. A missing row or an empty list gives an empty string, so callers must cope with that.
QString subjectName(const FixMatchInputs& inputs) {
    switch (inputs.kind) {
        case FixMatchKind::show:
            return inputs.showName.value_or(QString());
        case FixMatchKind::episode:
            return inputs.episodeRow ? inputs.episodeRow->showName.value_or(QString()) : QString();
        case FixMatchKind::movie:
            return inputs.movieRow ? titleOrBaseName(inputs.movieRow->title, inputs.movieRow->filePath) : QString();
        case FixMatchKind::homeVideo:
            return inputs.homeItems.empty()
                       ? QString()
                       : titleOrBaseName(inputs.homeItems.front().title, inputs.homeItems.front().filePath);
    }
    return QString();
}

QString fixDialogTitle(const FixMatchInputs& inputs) {
    if (inputs.kind == FixMatchKind::homeVideo) {
        return QStringLiteral("This is a TV show or movie — ") + subjectName(inputs);
    }
    // The name goes in last on purpose: each arg call scans the text built so far, so a "%1"
    // inside a name inserted earlier would be taken for a placeholder.
    if (inputs.inRun()) {
        return QStringLiteral("Fix match — %1 of %2 · %3")
            .arg(*inputs.position)
            .arg(*inputs.total)
            .arg(subjectName(inputs));
    }
    return QStringLiteral("Fix match — ") + subjectName(inputs);
}

// A query of only spaces counts as none and falls back to the subject's name, so the search box
// starts with something useful whenever a name is known.
QString initialSearchText(const FixMatchInputs& inputs) {
    const QString query = inputs.initialQuery.value_or(QString()).trimmed();
    return query.isEmpty() ? subjectName(inputs) : query;
}

// homeVideosAsTv matters for home videos alone; a movie is searched as a film and shows and
// episodes as series, whatever its value.
ManualSearchKind searchKindOf(const FixMatchInputs& inputs, bool homeVideosAsTv) {
    const bool film = inputs.kind == FixMatchKind::movie || (inputs.kind == FixMatchKind::homeVideo && !homeVideosAsTv);
    return film ? ManualSearchKind::film : ManualSearchKind::series;
}

QString matchIdText(std::optional<qint64> tvdbId, std::optional<qint64> tmdbId) {
    QStringList parts;
    if (isSet(tvdbId)) parts << QStringLiteral("TVDB %1").arg(*tvdbId);
    if (isSet(tmdbId)) parts << QStringLiteral("TMDB %1").arg(*tmdbId);
    return parts.isEmpty() ? QStringLiteral("none") : parts.join(QStringLiteral(" · "));
}

// Shortens a file's path to at most the last two folders above it. "/media/TV/Lost/a.mkv" gives
// "TV/Lost", while "/tv/a.mkv" stays "/tv". A path without a slash has no folder and gives an
// empty string.
QString shortFolder(const QString& path) {
    // Only "/" separates: "\" is an ordinary character of a Linux file name.
    const qsizetype cut = path.lastIndexOf(u'/');
    if (cut < 0) return QString();
    // For a file directly under the root, left(0) would be empty, so the root is named explicitly.
    const QString folder = cut == 0 ? QStringLiteral("/") : path.left(cut);
    const QStringList parts = folder.split(u'/', Qt::SkipEmptyParts);
    // The leading slash counts as one level. "/tv/Lost" therefore has depth 3 and is cut to
    // "tv/Lost". It also means that past the check below there are at least two parts, so the
    // start index passed to mid cannot be negative.
    const int depth = static_cast<int>(parts.size()) + (folder.startsWith(u'/') ? 1 : 0);
    if (depth < 3) return folder;
    return parts.mid(parts.size() - 2).join(u'/');
}

// Builds the facts in display order. A movie or episode whose row is missing gives no rows at all,
// while a show group or home videos with an empty list still give the rows that don't need a first
// file.
std::vector<PanelRow> whatVlxHasRows(const FixMatchInputs& inputs, bool homeVideosAsTv) {
    std::vector<PanelRow> rows;
    switch (inputs.kind) {
        case FixMatchKind::show: {
            const auto& episodes = inputs.showEpisodes;
            // A set, so that each season counts once. Episodes without a season number still count
            // in the episode total but add no season: seasons 1, 1, 2 and none make 4 episodes in
            // 2 seasons.
            std::set<qint64> seasons;
            std::optional<qint64> tvdb;
            std::optional<qint64> tmdb;
            for (const LibraryEpisode& episode : episodes) {
                if (episode.season) seasons.insert(*episode.season);
                // The first usable id of each provider wins, and the two are looked for
                // separately, so they may come from different episodes. Later episodes with a
                // different id don't change the row.
                if (!tvdb && isSet(episode.seriesTvdbId)) tvdb = episode.seriesTvdbId;
                if (!tmdb && isSet(episode.seriesTmdbId)) tmdb = episode.seriesTmdbId;
            }
            const int seasonCount = static_cast<int>(seasons.size());
            rows.push_back({QStringLiteral("Name"), subjectName(inputs)});
            const QString seasonsText = countedNoun(seasonCount, QStringLiteral("season"));
            rows.push_back(
                {QStringLiteral("Episodes"), QStringLiteral("%1 in %2").arg(episodes.size()).arg(seasonsText)});
            // The first episode stands for the whole group; episodes in other folders are not
            // mentioned.
            if (!episodes.empty()) rows.push_back({QStringLiteral("Folder"), shortFolder(episodes.front().filePath)});
            rows.push_back({QStringLiteral("Match id"), matchIdText(tvdb, tmdb)});
            rows.push_back({QStringLiteral("Status"), showStatusText(episodes)});
            break;
        }
        case FixMatchKind::movie: {
            if (!inputs.movieRow) break;
            const LibraryMovie& film = *inputs.movieRow;
            const QString year = film.year.value_or(QString()).trimmed();
            rows.push_back({QStringLiteral("Title"), subjectName(inputs)});
            rows.push_back({QStringLiteral("Year"), year.isEmpty() ? QStringLiteral("unknown") : year});
            rows.push_back({QStringLiteral("File"), film.fileName});
            rows.push_back({QStringLiteral("Folder"), shortFolder(film.filePath)});
            rows.push_back({QStringLiteral("Match id"), matchIdText(film.tvdbId, film.tmdbId)});
            rows.push_back({QStringLiteral("Status"), matchStatusText(matchFactsOf(film))});
            break;
        }
        case FixMatchKind::episode: {
            if (!inputs.episodeRow) break;
            const LibraryEpisode& episode = *inputs.episodeRow;
            const QString title = episode.episodeTitle.value_or(QString());
            rows.push_back({QStringLiteral("Show"), episode.showName.value_or(QStringLiteral("unknown"))});
            rows.push_back(
                {QStringLiteral("Episode"), episodeCode(episode.season, episode.episode) +
                                                (title.isEmpty() ? QString() : QStringLiteral(" — ") + title)});
            rows.push_back({QStringLiteral("File"), episode.fileName});
            rows.push_back({QStringLiteral("Folder"), shortFolder(episode.filePath)});
            rows.push_back({QStringLiteral("Show id"), matchIdText(episode.seriesTvdbId, episode.seriesTmdbId)});
            rows.push_back({QStringLiteral("Status"), matchStatusText(matchFactsOf(episode))});
            break;
        }
        case FixMatchKind::homeVideo: {
            rows.push_back({QStringLiteral("Files"), QString::number(inputs.homeItems.size())});
            if (!inputs.homeItems.empty()) {
                const LibraryMediaItem& first = inputs.homeItems.front();
                rows.push_back({QStringLiteral("Name"), subjectName(inputs)});
                rows.push_back({QStringLiteral("Folder"), shortFolder(first.filePath)});
                const QString why = first.description.value_or(QString()).trimmed();
                if (!why.isEmpty()) rows.push_back({QStringLiteral("Why it is here"), why});
            }
            rows.push_back(
                {QStringLiteral("Going to"), homeVideosAsTv ? QStringLiteral("TV Shows") : QStringLiteral("Movies")});
            break;
        }
    }
    return rows;
}

// How many files a "Not a show" answer would affect. The entries, the button label and the blocked
// note all take their number from here, so they agree with one another. An episode without its row
// counts as 0, which disables the single-file answer.
int notAShowFileCount(const FixMatchInputs& inputs) {
    if (inputs.kind == FixMatchKind::movie) return 1;
    if (inputs.kind == FixMatchKind::episode) return inputs.episodeRow ? 1 : 0;
    return static_cast<int>(inputs.showEpisodes.size());
}

// Lists the answers in display order. A movie gets two of them, since moving to another show and
// re-identifying are offered for shows and episodes only.
std::vector<NotAShowEntry> notAShowEntries(const FixMatchInputs& inputs) {
    const bool film = inputs.kind == FixMatchKind::movie;
    const int files = notAShowFileCount(inputs);
    const QString count = countedNoun(files, QStringLiteral("file"));
    std::vector<NotAShowEntry> entries;
    if (!film) {
        entries.push_back({NotAShowOption::otherShow, QStringLiteral("These are episodes of another show"),
                           QStringLiteral("Moves %1 into that show's folder (undo in Track Record). The show must "
                                          "already be in your library.")
                               .arg(count),
                           true});
        entries.push_back({NotAShowOption::switchingYard,
                           QStringLiteral("Send the files to the Switching Yard to re-identify"),
                           QStringLiteral("Removes %1 from this show and queues them as new items, so the pipeline "
                                          "works out what they are from scratch.")
                               .arg(count),
                           true});
    }
    // One option serves both directions: from a movie it means "this is an episode", from a show
    // or episode "this is a movie". notAShowButtonLabel makes the same distinction and has to
    // change along with this.
    NotAShowEntry movie{NotAShowOption::movie,
                        film ? QStringLiteral("This is a TV episode") : QStringLiteral("This is a movie"),
                        film ? QStringLiteral("Lists this file under TV Shows instead.")
                             : QStringLiteral("Lists this file under Movies instead."),
                        files == 1};
    // A disabled entry explains itself: the description of what it would do gives way to the
    // reason it can't be chosen.
    if (!movie.enabled) movie.description = QStringLiteral("Only for a single file — this group has %1.").arg(files);
    entries.push_back(movie);
    entries.push_back(
        {NotAShowOption::homeVideos,
         files == 1 ? QStringLiteral("This is a home video") : QStringLiteral("These are home videos"),
         QStringLiteral("%1 move to Home media. Nothing on disk changes, and VLX stops looking them up.").arg(count),
         true});
    return entries;
}

QString notAShowButtonLabel(const FixMatchInputs& inputs, NotAShowOption option) {
    const QString count = countedNoun(notAShowFileCount(inputs), QStringLiteral("file"));
    switch (option) {
        case NotAShowOption::otherShow:
            return QStringLiteral("Move %1 to that show").arg(count);
        case NotAShowOption::switchingYard:
            return QStringLiteral("Send %1 to the Switching Yard").arg(count);
        case NotAShowOption::movie:
            return inputs.kind == FixMatchKind::movie ? QStringLiteral("Treat this file as an episode")
                                                      : QStringLiteral("Treat this file as a movie");
        case NotAShowOption::homeVideos:
            return QStringLiteral("Move %1 to Home media").arg(count);
    }
    return QString();
}

// The reason the chosen answer can't be carried out yet, or nothing when it can. The single-file
// condition repeats the one that disables the entry in notAShowEntries, so the two must stay in
// step.
std::optional<QString> notAShowBlockedNote(const FixMatchInputs& inputs, NotAShowOption option,
                                           const std::optional<QString>& otherShowName) {
    if (option == NotAShowOption::otherShow && !otherShowName) return QStringLiteral("Pick a show first");
    const int files = notAShowFileCount(inputs);
    if (option == NotAShowOption::movie && files != 1) {
        return QStringLiteral("Only for a single file — this group has %1").arg(files);
    }
    return std::nullopt;
}

QStringList otherShowNames(const std::map<QString, LibraryEpisode>& showsByName, const QString& ownName) {
    QStringList names;
    for (const auto& [name, representative] : showsByName) {
        // The comparison is exact, including case, so a library name that differs from the group's
        // own only in capitals is still offered.
        if (name != ownName) names << name;
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Normally passes the search's candidates through. When the search service is not configured but
// the user gave an id, it makes one candidate out of that id and what the dialog already knows.
// The second value is true for that candidate alone, marking it as not looked up, which
// candidateSubline then tells the user.
FixSearchResults fixSearchResultsOf(const FixMatchInputs& inputs, const ManualSearchAnswer& answer) {
    if (answer.status != ManualSearchStatus::notConfigured || !answer.unlookedId ||
        inputs.kind == FixMatchKind::episode)
        return {answer.candidates, false};
    MatchCandidate candidate;
    candidate.id = *answer.unlookedId;
    candidate.film = inputs.kind == FixMatchKind::movie;
    candidate.name = subjectName(inputs).trimmed();
    // Without a name of its own, the made-up candidate would have nothing to show or store, so the
    // search's own list is returned instead.
    if (candidate.name.isEmpty()) return {answer.candidates, false};
    // The film's year stands in for a full date; candidateHeading and matchChoiceOf later read the
    // year back through yearOf.
    if (inputs.movieRow && inputs.movieRow->year) candidate.date = inputs.movieRow->year->trimmed();
    return {{candidate}, true};
}

QString withoutServiceHint(const FixMatchInputs& inputs) {
    // Has no closing punctuation, because each branch either continues the sentence or ends it.
    const QString byId = QStringLiteral("Type a TheTVDB id, or paste a TheTVDB link that has one, to match by it");
    switch (inputs.kind) {
        case FixMatchKind::show:
            return byId + QStringLiteral(", answer \"Not a show\", or keep the match with \"This match is right\".");
        case FixMatchKind::movie:
            return byId + QStringLiteral(", answer \"Not a movie\", or keep the match with \"This match is right\".");
        case FixMatchKind::homeVideo:
        case FixMatchKind::episode:
            break;
    }
    return byId + u'.';
}

// Turns the picked candidate into what gets stored. An id of 0 is refused, in line with isSet,
// where 0 means no id.
Result<MatchChoice> matchChoiceOf(const MatchCandidate& candidate) {
    if (candidate.id == 0) return tl::unexpected(QStringLiteral("That result has no provider id to match against."));
    // Every candidate of the search by hand is known by its TheTVDB id.
    MatchChoice choice;
    choice.provider = QStringLiteral("tvdb");
    choice.providerId = candidate.id;
    choice.name = candidate.name.trimmed();
    const QString overview = candidate.overview.trimmed();
    // Overview and year are set only when the candidate has them, so an empty optional means "not
    // known" and isn't confused with an empty text or a year 0.
    if (!overview.isEmpty()) choice.overview = overview;
    choice.imageUrl = webAddressOf(candidate.imageUrl);
    const QString year = yearOf(candidate.date);
    if (!year.isEmpty()) choice.year = year.toInt();
    return choice;
}

QString candidateHeading(const MatchCandidate& candidate) {
    const QString year = yearOf(candidate.date);
    return candidate.name.trimmed() + (year.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(year));
}

// For an unchecked candidate the subline says that nothing was fetched, in place of an overview it
// can't have. Otherwise an empty overview falls back to the provider's name, so the line is never
// blank.
QString candidateSubline(const MatchCandidate& candidate, bool unchecked) {
    if (unchecked) {
        return QStringLiteral("TheTVDB id %1, not looked up: its name and details stay as they are here.")
            .arg(candidate.id);
    }
    const QString overview = candidate.overview.trimmed();
    return overview.isEmpty() ? QStringLiteral("TheTVDB") : overview;
}

QString showMatchMessage(const QString& name, int episodes, const QStringList& dropped) {
    return QStringLiteral(
               "Now matched to \"%1\" — %2 updated. Send them to the Switching Yard if their names should "
               "follow.")
               .arg(name, countedNoun(episodes, QStringLiteral("episode"))) +
           droppedNamesSentence(dropped);
}

QString filmMatchMessage(const QString& name, const QStringList& dropped) {
    return QStringLiteral("Now matched to \"%1\". Send the file to the Switching Yard if its name should follow.")
               .arg(name) +
           droppedNamesSentence(dropped);
}

QString homeVideosMessage(const QString& name, int files, bool asTv) {
    return QStringLiteral("Moved %1 to %2 as \"%3\". Send them to the Switching Yard if their names should follow.")
        .arg(countedNoun(files, QStringLiteral("file")), asTv ? QStringLiteral("TV Shows") : QStringLiteral("Movies"),
             name);
}

QString episodeChoiceMessage(int season, int episode, const std::optional<QString>& otherShow,
                             const QStringList& dropped) {
    const QString code = u'S' + twoDigits(season) + u'E' + twoDigits(episode);
    // otherShow is set when the episode also changed shows. Season 10, episode 12 then reads "Now
    // S10E12 of "Lost".", and without it just "Now S10E12.".
    const QString first =
        otherShow ? QStringLiteral("Now %1 of \"%2\".").arg(code, *otherShow) : QStringLiteral("Now %1.").arg(code);
    return first + QStringLiteral(" Send the file to the Switching Yard if its name should follow.") +
           droppedNamesSentence(dropped);
}

// Sums up a run over several matches. The fixed count is stated even at 0, so the text is never
// empty; the other counts appear only above 0. With 2 confirmed, 3 fixed, 1 gone, 0 skipped and 4
// to go it reads "Fixed 3, marked 2 as correct. Stopped with 4 still to go. 1 was no longer in the
// library."
QString fixRunSummary(int confirmed, int fixed, int gone, int skipped, int stillToGo) {
    QStringList clauses{QStringLiteral("Fixed %1").arg(fixed)};
    if (confirmed > 0) clauses << QStringLiteral("marked %1 as correct").arg(confirmed);
    if (skipped > 0) clauses << QStringLiteral("skipped %1").arg(skipped);
    QStringList sentences{clauses.join(QStringLiteral(", ")) + u'.'};
    if (stillToGo > 0) sentences << QStringLiteral("Stopped with %1 still to go.").arg(stillToGo);
    if (gone > 0) {
        sentences << QStringLiteral("%1 %2 no longer in the library.")
                         .arg(gone)
                         .arg(gone == 1 ? QStringLiteral("was") : QStringLiteral("were"));
    }
    return sentences.join(u' ');
}

}  // namespace vlx

/*
 * Carries out the actions of the fix dialog: applying a chosen candidate, correcting an episode's
 * season and number, confirming a match, and moving or reclassifying files. Each one gathers its
 * target rows from the inputs, runs the change through the services and turns the answer into a
 * message with flags. Failures come back as error texts. Where a needed row or choice is absent,
 * or an option is blocked, the apply functions return an empty outcome before changing anything,
 * so callers must tell that apart from both success and error.
 */
#include "app/browse/fix_match/fix_dialog_actions.h"

#include "app/browse/fix_match/fix_match_service.h"
#include "app/catalog/names/home_video_routing.h"
#include "app/core/clock.h"
#include "app/core/counted_noun.h"
#include "app/db/library_database.h"

#include <algorithm>

namespace vlx {
namespace {

FixResult fixedResult(QString message, QStringList paths, bool warning) {
    FixResult result;
    result.message = std::move(message);
    result.paths = std::move(paths);
    result.warning = warning;
    return result;
}

// Runs the work with a database session and reduces a database error to its message, so the
// callers deal with plain texts. The lambdas passed in capture locals by reference, which holds
// because the outcome is awaited here.
template <class Work>
Result<FixOutcome> onDatabase(const FixActionServices& services, Work work) {
    auto outcome = services.database.run([&](DbSession& session) { return work(session); });
    if (!outcome) return tl::unexpected(outcome.error().message);
    return *outcome;
}

}  // namespace

// An episode gives at most one id and a show gives one per episode. Films and home videos give
// none, and the callers rely on that empty list.
std::vector<qint64> targetEpisodeIds(const FixMatchInputs& inputs) {
    std::vector<qint64> ids;
    if (inputs.kind == FixMatchKind::episode) {
        if (inputs.episodeRow) ids.push_back(inputs.episodeRow->id);
        return ids;
    }
    if (inputs.kind != FixMatchKind::show) return ids;
    for (const LibraryEpisode& episode : inputs.showEpisodes) ids.push_back(episode.id);
    return ids;
}

// Covers all four kinds, unlike targetEpisodeIds. A missing episode or film row yields an empty
// list, not an empty path.
QStringList targetPaths(const FixMatchInputs& inputs) {
    QStringList paths;
    switch (inputs.kind) {
        case FixMatchKind::show:
            for (const LibraryEpisode& episode : inputs.showEpisodes) paths << episode.filePath;
            break;
        case FixMatchKind::episode:
            if (inputs.episodeRow) paths << inputs.episodeRow->filePath;
            break;
        case FixMatchKind::movie:
            if (inputs.movieRow) paths << inputs.movieRow->filePath;
            break;
        case FixMatchKind::homeVideo:
            for (const LibraryMediaItem& item : inputs.homeItems) paths << item.filePath;
            break;
    }
    return paths;
}

FixActionResult applyChosenResult(const FixActionServices& services, const FixMatchInputs& inputs,
                                  const MatchCandidate& candidate, bool homeVideosAsTv) {
    // Checked before the database is touched, so an unusable candidate changes nothing.
    const auto choice = matchChoiceOf(candidate);
    if (!choice) return tl::unexpected(choice.error());
    const QDateTime now = services.clock.now();
    FixActionOutcome done;
    FixResult result;
    switch (inputs.kind) {
        case FixMatchKind::homeVideo: {
            std::vector<qint64> ids;
            for (const LibraryMediaItem& item : inputs.homeItems) ids.push_back(item.id);
            const auto outcome = onDatabase(services, [&](DbSession& session) {
                return promoteHomeVideos(session, ids, homeVideosAsTv ? PromoteTo::tv : PromoteTo::movie, *choice, now);
            });
            if (!outcome) return tl::unexpected(outcome.error());
            result = fixedResult(homeVideosMessage(choice->name, outcome->changed, homeVideosAsTv), targetPaths(inputs),
                                 false);
            done.namesDropped = outcome->namesDropped;
            break;
        }
        case FixMatchKind::movie: {
            // Without a film row there is nothing to match, and the outcome goes back without a
            // result.
            if (!inputs.movieRow) return done;
            const auto outcome = onDatabase(services, [&](DbSession& session) {
                return applyFilmMatch(session, inputs.movieRow->id, *choice, now);
            });
            if (!outcome) return tl::unexpected(outcome.error());
            // Dropped names do not undo the match; they turn the message into a warning and are
            // also handed back in the outcome.
            result = fixedResult(filmMatchMessage(choice->name, outcome->namesDropped), targetPaths(inputs),
                                 !outcome->namesDropped.isEmpty());
            done.namesDropped = outcome->namesDropped;
            break;
        }
        case FixMatchKind::show:
        // Both kinds take the same path and differ in the ids: the single episode, or every
        // episode of the show.
        case FixMatchKind::episode: {
            const std::vector<qint64> ids = targetEpisodeIds(inputs);
            const QString shown = inputs.showName.value_or(QString());
            const auto outcome = onDatabase(
                services, [&](DbSession& session) { return applyShowMatch(session, ids, shown, *choice, now); });
            if (!outcome) return tl::unexpected(outcome.error());
            result = fixedResult(showMatchMessage(choice->name, outcome->changed, outcome->namesDropped),
                                 targetPaths(inputs), !outcome->namesDropped.isEmpty());
            done.namesDropped = outcome->namesDropped;
            break;
        }
    }
    // Reached when one of the cases above has succeeded; the error and empty returns leave
    // earlier.
    result.reidentify = true;
    done.result = std::move(result);
    return done;
}

FixActionResult applyEpisodeChoice(const FixActionServices& services, const FixMatchInputs& inputs,
                                   const EpisodeChoice& choice, const std::map<QString, LibraryEpisode>& showsByName) {
    // Season and episode are both required; with either one missing nothing is written.
    if (!inputs.episodeRow || !choice.season || !choice.episode) return FixActionOutcome{};
    const LibraryEpisode& row = *inputs.episodeRow;
    const QString typed = choice.show.trimmed();
    // A blank field, or the current name with spaces around it, keeps the show. The comparison is
    // case-sensitive, so a change of letter case counts as another show.
    const bool otherShow = !typed.isEmpty() && typed != row.showName.value_or(QString());
    EpisodeFix fix;
    fix.episodeId = row.id;
    fix.season = *choice.season;
    fix.episode = *choice.episode;
    if (otherShow) {
        fix.showName = typed;
        // A show already in the library lends its series ids to the episode. For a name not found
        // there, the fix carries the name without ids.
        if (const auto it = showsByName.find(typed); it != showsByName.end()) {
            fix.tvdbId = it->second.seriesTvdbId;
            fix.tmdbId = it->second.seriesTmdbId;
        }
    }
    const QDateTime now = services.clock.now();
    const auto outcome = onDatabase(services, [&](DbSession& session) { return applyEpisodeFix(session, fix, now); });
    if (!outcome) return tl::unexpected(outcome.error());
    FixActionOutcome done;
    done.result = fixedResult(
        episodeChoiceMessage(fix.season, fix.episode, otherShow ? std::optional<QString>(typed) : std::nullopt,
                             outcome->namesDropped),
        targetPaths(inputs), !outcome->namesDropped.isEmpty());
    done.namesDropped = outcome->namesDropped;
    return done;
}

// Fills just the fields that fit the kind: a film sets movieId, a show sets its name and all
// episode ids, and an episode sets its own id both alone and in the list.
FixActionResult confirmMatch(const FixActionServices& services, const FixMatchInputs& inputs) {
    MatchConfirmation confirmation;
    confirmation.episodeIds = targetEpisodeIds(inputs);
    if (inputs.kind == FixMatchKind::movie && inputs.movieRow) confirmation.movieId = inputs.movieRow->id;
    if (inputs.kind == FixMatchKind::show) confirmation.showName = inputs.showName.value_or(QString());
    if (inputs.kind == FixMatchKind::episode && inputs.episodeRow) confirmation.episodeId = inputs.episodeRow->id;
    const QDateTime now = services.clock.now();
    const auto outcome =
        onDatabase(services, [&](DbSession& session) { return markMatchConfirmed(session, confirmation, now); });
    if (!outcome) return tl::unexpected(outcome.error());
    FixResult result;
    result.message = QStringLiteral("Marked as correct.");
    result.confirmed = true;
    return FixActionOutcome{result, {}};
}

namespace {

FixActionResult moveToOtherShow(const FixActionServices& services, const FixMatchInputs& inputs,
                                const std::optional<QString>& otherShow,
                                const std::map<QString, LibraryEpisode>& showsByName) {
    if (!otherShow) return FixActionOutcome{};
    // The name must match a key exactly. The episode found there stands for the whole show: its
    // file path and series ids go with each move request.
    const auto target = showsByName.find(*otherShow);
    if (target == showsByName.end() || !services.moveEpisodeToShow) {
        return tl::unexpected(QStringLiteral("\"%1\" is not a show of the library.").arg(*otherShow));
    }
    const LibraryEpisode& representative = target->second;
    // A single episode is wrapped in a list, so one loop serves both an episode and a whole show.
    const auto files = inputs.kind == FixMatchKind::episode && inputs.episodeRow
                           ? std::vector<LibraryEpisode>{*inputs.episodeRow}
                           : inputs.showEpisodes;
    int moved = 0;
    int unrecorded = 0;
    QStringList refusals;
    QStringList unfiled;  // moved, but their rows kept the old show
    QString firstError;
    for (const LibraryEpisode& episode : files) {
        const EpisodeMoveAnswer answer = services.moveEpisodeToShow(EpisodeMoveToShow{
            episode.id, *otherShow, representative.filePath, representative.seriesTvdbId, representative.seriesTmdbId});
        // A refusal does not stop the loop, so the remaining files still get their turn and part
        // of a show may end up moved.
        if (!answer.moved) {
            refusals << episode.fileName + QStringLiteral(": ") + answer.message;
            // The closing message quotes this first reason alone, while the error for a complete
            // failure lists them all.
            if (firstError.isEmpty()) firstError = answer.message;
            continue;
        }
        ++moved;
        if (!answer.message.isEmpty()) unfiled << answer.message;
        if (!answer.recorded) ++unrecorded;
    }
    // Nothing moved: the dialog stays open with the reasons, so another show
    // can be picked.
    if (moved == 0 && !refusals.isEmpty()) return tl::unexpected(refusals.join(u'\n'));
    const int chosen = static_cast<int>(files.size());
    // All values go into one arg() call, which replaces the markers in a single pass; with chained
    // calls, a show name containing "%1" would itself be filled in. With 3 files and 1 refusal,
    // this sentence reports 2 moved and the next gives the reason.
    QStringList sentences{QStringLiteral("Moved %1 of %2 to \"%3\" (undo in Track Record).")
                              .arg(QString::number(moved), countedNoun(chosen, QStringLiteral("file")), *otherShow)};
    if (!refusals.isEmpty()) {
        sentences << QStringLiteral("%1 could not be moved: %2").arg(QString::number(refusals.size()), firstError);
    }
    if (!unfiled.isEmpty()) sentences << unfiled.front();
    if (unrecorded > 0) {
        sentences << QStringLiteral(
                         "%1 of the moves could not be saved to Track Record, so %2 cannot be undone from "
                         "inside the app.")
                         .arg(QString::number(unrecorded),
                              unrecorded == 1 ? QStringLiteral("it") : QStringLiteral("they"));
    }
    // Any refusal, unfiled row or unrecorded move makes the result a warning, although files were
    // moved.
    FixResult result =
        fixedResult(sentences.join(u' '), {}, !refusals.isEmpty() || !unfiled.isEmpty() || unrecorded > 0);
    result.reidentify = true;
    return FixActionOutcome{result, {}};
}

}  // namespace

FixActionResult applyNotAShow(const FixActionServices& services, const FixMatchInputs& inputs, NotAShowOption option,
                              const std::optional<QString>& otherShow,
                              const std::map<QString, LibraryEpisode>& showsByName) {
    // Tested ahead of the switch, so a blocked option reaches none of the services.
    if (notAShowBlockedNote(inputs, option, otherShow)) return FixActionOutcome{};
    const QDateTime now = services.clock.now();
    const std::vector<qint64> ids = targetEpisodeIds(inputs);
    switch (option) {
        case NotAShowOption::otherShow:
            return moveToOtherShow(services, inputs, otherShow, showsByName);
        case NotAShowOption::switchingYard: {
            // This call takes the database itself and not a session, so its error is unwrapped
            // here and not by onDatabase.
            const auto outcome = dissolveShow(services.database, ids, inputs.showName.value_or(QString()), now);
            if (!outcome) return tl::unexpected(outcome.error().message);
            const int chosen = static_cast<int>(ids.size());
            // Derived from the difference: 5 chosen and 3 changed leave 2. The lower bound of 0
            // keeps a larger changed count from giving a negative number.
            const int missing = std::max(0, chosen - outcome->changed);
            QString message = QStringLiteral("Sent %1 to the Switching Yard to re-identify.")
                                  .arg(countedNoun(outcome->changed, QStringLiteral("file")));
            if (missing > 0) {
                message += QStringLiteral(" %1 missing on disk.")
                               .arg(countedNoun(missing, QStringLiteral("file")) +
                                    (missing == 1 ? QStringLiteral(" is") : QStringLiteral(" are")));
            }
            FixResult result = fixedResult(message, {}, missing > 0);
            // Set only when at least one file was sent, so a run that changed nothing does not
            // report a changed queue.
            result.queueChanged = outcome->changed > 0;
            return FixActionOutcome{result, outcome->namesDropped};
        }
        case NotAShowOption::movie: {
            // This option works in both directions: a film becomes an episode, and anything else
            // becomes a film.
            const bool film = inputs.kind == FixMatchKind::movie;
            // Must come before the work below, which dereferences movieRow or takes ids.front();
            // both need a value to be there.
            if (film ? !inputs.movieRow : ids.empty()) return FixActionOutcome{};
            const auto outcome = onDatabase(services, [&](DbSession& session) {
                return film ? reclassifyToEpisode(session, inputs.movieRow->id, now)
                            : reclassifyToMovie(session, ids.front(), now);
            });
            if (!outcome) return tl::unexpected(outcome.error());
            FixResult result = fixedResult(
                film ? QStringLiteral("Now listed under TV Shows.") : QStringLiteral("Now listed under Movies."), {},
                false);
            result.reidentify = true;
            return FixActionOutcome{result, outcome->namesDropped};
        }
        case NotAShowOption::homeVideos: {
            if (!services.settings) return tl::unexpected(QStringLiteral("The library settings are not available."));
            HomeVideoRouting routing({services.database, *services.settings, services.clock, {}});
            // A film fills this list and leaves ids empty, while an episode or show does the
            // reverse, so one call serves both.
            std::vector<qint64> films;
            if (inputs.kind == FixMatchKind::movie && inputs.movieRow) films.push_back(inputs.movieRow->id);
            const auto moved = routing.moveToHomeVideos(QStringLiteral("You said this is a home video."), ids, films);
            if (!moved) return tl::unexpected(moved.error().message);
            FixResult result = fixedResult(
                QStringLiteral("Moved %1 to Home media.").arg(countedNoun(*moved, QStringLiteral("file"))), {}, false);
            result.reidentify = true;
            return FixActionOutcome{result, {}};
        }
    }
    // Reached only if the option matches none of the cases; nothing has been changed by then.
    return FixActionOutcome{};
}

}  // namespace vlx

/*
 * Turns the facts of a selection, a plan or a finished run into the sentences the Organise dialog
 * and its notices show. The functions keep no state of their own. organiseSelectionFacts boils the
 * items down once, and the layout checks and notes read only those facts. The plan texts go by the
 * reason on each row, and the button's text and tooltip make the same tests in the same order so
 * that they agree. The run summary builds its line and detail from the result's lists.
 */
#include "app/yard/organise/organise_dialog_texts.h"

#include "app/core/count_text.h"
#include "app/core/formatters.h"
#include "app/yard/organise/organise_plan.h"
#include "app/yard/organise/organise_run.h"
#include "app/yard/organise/organise_selection.h"

namespace vlx {

namespace {

using R = OrganiseReason;

bool everyRow(const OrganisePlan& plan, const std::function<bool(R)>& holds) {
    return std::all_of(plan.rows.begin(), plan.rows.end(),
                       [&](const OrganisePlanRow& row) { return holds(row.reason); });
}

}  // namespace

QString organiseFileCountText(qsizetype count) {
    return groupDigits(count) + (count == 1 ? QStringLiteral(" file") : QStringLiteral(" files"));
}

// One pass over the items. Two films, one of them without a genre, and one episode give itemCount
// 3, hasEpisodes, hasNonEpisodes and hasFilms true, allFilms false and filmsWithoutGenre 1.
OrganiseSelectionFacts organiseSelectionFacts(const QList<OrganiseItem>& items) {
    OrganiseSelectionFacts facts;
    facts.itemCount = items.size();
    // False from the start for an empty selection, which the loop would otherwise leave marked as
    // all films.
    facts.allFilms = !items.isEmpty();
    for (const OrganiseItem& item : items) {
        const bool film = item.kind == OrganiseKind::Movie;
        facts.hasEpisodes = facts.hasEpisodes || item.kind == OrganiseKind::Episode;
        facts.hasNonEpisodes = facts.hasNonEpisodes || item.kind != OrganiseKind::Episode;
        facts.hasFilms = facts.hasFilms || film;
        facts.allFilms = facts.allFilms && film;
        if (film && item.genre.trimmed().isEmpty()) ++facts.filmsWithoutGenre;
    }
    return facts;
}

// The first test that fails decides the text. An empty selection has neither flag set, so it rules
// out ShowSeason for want of episodes and NoFolders, GenreFiles and YearFiles for want of films.
std::optional<QString> layoutUnavailableReason(OrganiseLayout layout, const OrganiseSelectionFacts& facts) {
    using L = OrganiseLayout;
    if (layout == L::ShowSeason && !facts.hasEpisodes) return QStringLiteral("no episodes in this selection");
    if ((layout == L::NoFolders || layout == L::GenreFiles || layout == L::YearFiles) && !facts.hasNonEpisodes)
        return QStringLiteral("no films in this selection");
    // allFilms implies at least one item, so an empty selection does not match here as 0 of 0.
    // Three films with three genres missing rule the layout out; with two missing it stays
    // available and organiseGenreNote tells of the two.
    if ((layout == L::Genre || layout == L::GenreFiles) && facts.allFilms && facts.filmsWithoutGenre == facts.itemCount)
        return QStringLiteral("none of these films has a genre yet");
    return std::nullopt;
}

std::optional<QString> organiseGenreNote(OrganiseLayout layout, const OrganiseSelectionFacts& facts) {
    // Without the hasFilms test a selection of episodes alone would reach n == 0 and get the note
    // about films.
    if ((layout != OrganiseLayout::Genre && layout != OrganiseLayout::GenreFiles) || !facts.hasFilms)
        return std::nullopt;
    const qsizetype n = facts.filmsWithoutGenre;
    if (n == 0)
        return QStringLiteral("Each film goes under the first genre its provider record lists, when it lists several.");
    // The endings follow n: 1 reads "1 film has no genre yet and goes under", 2 reads "2 films
    // have no genre yet and go under".
    return QStringLiteral(
               "%1 film%2 no genre yet and go%3 under \"Unsorted\"; Fetch missing on Movies fills genres "
               "in. A film with several goes under the first.")
        .arg(groupDigits(n), n == 1 ? QStringLiteral(" has") : QStringLiteral("s have"),
             n == 1 ? QStringLiteral("es") : QString());
}

std::optional<QString> organiseFilmFolderNote(OrganiseLayout layout, const OrganiseSelectionFacts& facts) {
    using L = OrganiseLayout;
    if ((layout != L::NoFolders && layout != L::GenreFiles && layout != L::YearFiles) || !facts.hasNonEpisodes)
        return std::nullopt;
    QStringList sentences;
    if (facts.hasFilms)
        sentences << QStringLiteral(
            "The poster, fanart and NFO in a film's own folder go with it, renamed after the film.");
    if (facts.hasEpisodes) sentences << QStringLiteral("Episodes keep their show and season folders.");
    if (facts.hasFilms)
        sentences << QStringLiteral(
            "Jellyfin expects a folder per film, and needs one for several versions of a film "
            "and for extras. Plex works either way.");
    // Reached when the selection holds only items that are neither films nor episodes: they pass
    // the hasNonEpisodes test above but add no sentence.
    if (sentences.isEmpty()) return std::nullopt;
    return sentences.join(u' ');
}

// Parts are joined with "; " and closed with a full stop. Five rows, three moving and two already
// in place, give "3 files will move; 2 skipped (2 already in place)."
QString organiseStatusLine(const OrganisePlan& plan) {
    const qsizetype moving = plan.moveCount();
    QStringList parts{organiseFileCountText(moving) + QStringLiteral(" will move")};
    // Every row that does not move counts as skipped, whatever its reason, so a reason absent from
    // the table below would be in this total but not in the brackets.
    const qsizetype skipped = plan.rows.size() - moving;
    if (skipped > 0) {
        const qsizetype secondFolders = plan.countOf(R::SecondFolder);
        const std::pair<qsizetype, QString> details[] = {
            {plan.countOf(R::AlreadyThere), QStringLiteral("already in place")},
            {plan.countOf(R::Collision), QStringLiteral("because another file is already at the destination")},
            {plan.countOf(R::NoFacts), QStringLiteral("VLX cannot place until their match is fixed")},
            {plan.countOf(R::OutsideRoot), QStringLiteral("outside your library folders")},
            {secondFolders, secondFolders == 1 ? QStringLiteral("because it already has a folder elsewhere")
                                               : QStringLiteral("because they already have a folder elsewhere")},
            {plan.countOf(R::LayoutFolderTwice), QStringLiteral("because the destination is a genre or year folder")},
            {plan.countOf(R::Ignored), QStringLiteral("you ignored")},
        };
        QStringList shown;
        for (const auto& [count, text] : details) {
            if (count > 0) shown << QString::number(count) + u' ' + text;
        }
        QString part = QString::number(skipped) + QStringLiteral(" skipped");
        if (!shown.isEmpty()) part += QStringLiteral(" (") + shown.join(QStringLiteral(", ")) + u')';
        parts << part;
    }
    qsizetype crossing = 0;
    for (const OrganisePlanRow& row : plan.rows) {
        // crossVolume counts only on rows that will move; a skipped row copies nothing.
        if (row.reason == R::Ok && row.crossVolume) ++crossing;
    }
    if (crossing > 0) {
        parts << QStringLiteral("%1 cross drives and will be copied then deleted (%2)")
                     .arg(QString::number(crossing), formatBytesOrDash(static_cast<double>(plan.crossVolumeBytes())));
    }
    return parts.join(QStringLiteral("; ")) + u'.';
}

// organiseApplyTooltip calls this once moveCount is known not to be above 0. Apart from the first
// test, a reason is named only when all rows share it; a mix such as one Collision and one NoFacts
// falls through to the general sentence at the end.
QString nothingToMoveReason(const OrganisePlan& plan) {
    // AlreadyThere and Ignored may be mixed: four files in place and one ignored still read as all
    // in place. The narrower test inside has to come before that sentence, or a fully ignored plan
    // would get it too.
    if (everyRow(plan, [](R r) { return r == R::AlreadyThere || r == R::Ignored; })) {
        if (everyRow(plan, [](R r) { return r == R::Ignored; }))
            return QStringLiteral(
                "You told Organize to leave every one of these alone; \"Show the … ignored\" lists them.");
        return QStringLiteral("Every file is already where this layout puts it.");
    }
    if (everyRow(plan, [](R r) { return r == R::Collision; }))
        return QStringLiteral("A file is already at every destination; nothing is overwritten.");
    if (everyRow(plan, [](R r) { return r == R::NoFacts; }))
        return QStringLiteral("VLX does not know enough about these files to place them; fix their matches first.");
    if (everyRow(plan, [](R r) { return r == R::SecondFolder; }))
        return QStringLiteral(
            "Each of these already has a folder elsewhere in the library, and this destination would "
            "start a second one. Choose \"Where it already lives\" instead.");
    if (everyRow(plan, [](R r) { return r == R::LayoutFolderTwice; }))
        return QStringLiteral("This destination is itself a genre or year folder. Choose the folder above it.");
    return QStringLiteral("Nothing can move under this layout; the list says why for each.");
}

QString organiseApplyText(bool checking, const OrganisePlan* plan) {
    // checking wins over a plan at hand, so no count is shown while a check is under way. The null
    // test has to come before the dereference below.
    if (checking || plan == nullptr) return QStringLiteral("Checking…");
    if (plan->moveCount() > 0) return QStringLiteral("Move ") + organiseFileCountText(plan->moveCount());
    return QStringLiteral("Nothing to move");
}

QString organiseApplyTooltip(bool checking, const OrganisePlan* plan) {
    if (checking || plan == nullptr) return QStringLiteral("Still checking the destination folders.");
    if (plan->moveCount() > 0)
        return QStringLiteral("Start moving; progress is under Processing.");
    return nothingToMoveReason(*plan);
}

QString whereItLivesLabel(const QStringList& candidates) {
    // A single folder is shown by name; any other number, 0 included, is shown as a count.
    if (candidates.size() == 1) return QStringLiteral("Where it already lives: ") + candidates.first();
    return QStringLiteral("Where each already lives (%1 folders)").arg(candidates.size());
}

QString organiseDestinationNote(bool whereItLives, const QString& folder) {
    if (whereItLives)
        return QStringLiteral(
            "Each show and film is organized where it already is, so none of them gets a second folder somewhere "
            "else.");
    return QStringLiteral(
               "Files go under %1. A show or film that already has a folder elsewhere in the library stays "
               "there, and the list below says so.")
        .arg(folder);
}

QString organiseOutsideLibraryError(const QString& answer, OrganiseKind kind) {
    // Both values go into one arg call: with chained calls, a folder name holding "%2" would have
    // the noun put inside it.
    return QStringLiteral("%1 is not inside one of your library folders for %2, so nothing can move there.")
        .arg(answer, organiseKindNoun(kind));
}

QString organiseMovingTitle(qsizetype count) {
    return QStringLiteral("Moving ") + organiseFileCountText(count);
}

// problem stays false only when nothing stopped the run and the failures, sidecarsLeft and
// notRecorded lists are all empty. detail lists their entries in that order, joined with "; ".
OrganiseRunSummary organiseRunSummary(const OrganiseRunResult& result) {
    OrganiseRunSummary summary;
    const QString moved = organiseFileCountText(result.moved);
    QStringList details;
    // Returns before the lists are read, so a stopped run's summary carries no counts or failures.
    if (result.stoppedBy) {
        summary.title = QStringLiteral("Organize stopped");
        summary.line = QStringLiteral("Files already moved are in Track Record; Undo puts them back.");
        summary.detail = *result.stoppedBy;
        summary.problem = true;
        return summary;
    }
    if (!result.failures.isEmpty()) {
        summary.title = QStringLiteral("Moved %1; %2 could not be moved").arg(moved).arg(result.failures.size());
        summary.line = QStringLiteral("The files that did not move are still where they were.");
        summary.problem = true;
    } else {
        summary.title = QStringLiteral("Moved ") + moved;
        summary.line =
            result.removedFolders == 0
                ? QStringLiteral("Undo is in Track Record.")
                : QStringLiteral("Removed %1 empty %2 left behind. Undo is in Track Record.")
                      .arg(result.removedFolders)
                      .arg(result.removedFolders == 1 ? QStringLiteral("folder") : QStringLiteral("folders"));
    }
    details << result.failures;
    if (!result.sidecarsLeft.isEmpty()) {
        const bool one = result.sidecarsLeft.size() == 1;
        // Added to the line that either branch above has set, hence the leading space. One file
        // reads "1 file that belongs with them stayed where it was."
        summary.line += QStringLiteral(" %1 that %2 with them stayed where %3.")
                            .arg(organiseFileCountText(result.sidecarsLeft.size()),
                                 one ? QStringLiteral("belongs") : QStringLiteral("belong"),
                                 one ? QStringLiteral("it was") : QStringLiteral("they were"));
        summary.problem = true;
        details << result.sidecarsLeft;
    }
    if (!result.notRecorded.isEmpty()) {
        // A moved file without its Track Record entry cannot be undone from there: say so plainly.
        summary.line += QStringLiteral(" %1 moved, not recorded: Undo in Track Record cannot put %2 back.")
                            .arg(organiseFileCountText(result.notRecorded.size()),
                                 result.notRecorded.size() == 1 ? QStringLiteral("it") : QStringLiteral("them"));
        summary.problem = true;
        details << result.notRecorded;
    }
    summary.detail = details.join(QStringLiteral("; "));
    return summary;
}

}  // namespace vlx

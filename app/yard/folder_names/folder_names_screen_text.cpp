/*
 * Turns the state of the folder-name check into the strings and rows its screen shows. Each
 * function works from its arguments alone: the current time is passed in, and nothing is kept
 * between calls. An unset list of suggestions means no check result is there yet, while a set but
 * empty one means a check found nothing to propose. The summary, the button label and the listing
 * all branch on whether the list is set. Typed text must go through folderSearchKey before
 * listFolderSuggestions compares it.
 */
#include "app/yard/folder_names/folder_names_screen_text.h"

#include "app/core/counted_noun.h"

namespace vlx {

namespace {

// The key must already be lower-cased, because only the two names are lowered here: a key of
// "Alien" would match nothing. An empty key matches every proposal.
bool matchesSearch(const FolderSuggestion& suggestion, const QString& searchKey) {
    return searchKey.isEmpty() || suggestion.currentName.toLower().contains(searchKey) ||
           suggestion.suggestedName.toLower().contains(searchKey);
}

}  // namespace

QString checkedAgoText(const QDateTime& checkedAt, const QDateTime& now) {
    // Integer division drops the remainder: 7199 seconds is past the minutes branch and below a
    // day, so 7199 / 3600 gives "Checked 1h ago".
    const qint64 seconds = checkedAt.secsTo(now);
    if (seconds < 60) return QStringLiteral("Checked just now");
    if (seconds < 60 * 60) return QStringLiteral("Checked %1m ago").arg(seconds / 60);
    if (seconds < 24 * 60 * 60) return QStringLiteral("Checked %1h ago").arg(seconds / (60 * 60));
    return QStringLiteral("Checked %1d ago").arg(seconds / (24 * 60 * 60));
}

QString folderNamesSummary(const FolderSuggestionState& state, const QDateTime& now) {
    if (!state.suggestions) return QStringLiteral("Folder names that could confuse a media server.");
    QString text = countedNoun(static_cast<int>(state.suggestions->size()), QStringLiteral("folder")) +
                   QStringLiteral(" could be named more clearly.");
    // An unset or invalid check time leaves the count on its own, since no age can be worked out
    // from it.
    if (state.checkedAt && state.checkedAt->isValid()) {
        text += QLatin1Char(' ') + checkedAgoText(*state.checkedAt, now) + QLatin1Char('.');
    }
    return text;
}

QString folderNamesCheckLabel(const FolderSuggestionState& state) {
    if (state.checking) return QStringLiteral("Checking...");
    return state.suggestions ? QStringLiteral("Check again") : QStringLiteral("Check now");
}

QString folderSearchKey(const QString& typed) {
    return typed.trimmed().toLower();
}

FolderNamesListing listFolderSuggestions(const FolderSuggestionState& state, const QString& searchKey) {
    FolderNamesListing listing;
    if (!state.suggestions) return listing;
    // Tested before the search is applied, since an empty list would otherwise end as noMatch and
    // blame the search.
    if (state.suggestions->empty()) {
        listing.body = FolderNamesBody::nothingToChange;
        return listing;
    }
    for (const FolderSuggestion& suggestion : *state.suggestions) {
        if (!matchesSearch(suggestion, searchKey)) continue;
        (suggestion.category == QLatin1String(kTmdbHintCategory) ? listing.hints : listing.rows).push_back(suggestion);
    }
    // One matching hint is enough for a list, even when no ordinary row matches.
    listing.body = listing.rows.empty() && listing.hints.empty() ? FolderNamesBody::noMatch : FolderNamesBody::list;
    return listing;
}

QString folderNamesBodyText(FolderNamesBody body) {
    switch (body) {
        case FolderNamesBody::neverChecked:
            return QStringLiteral(
                "VLX checks folder names after each library scan that finds something new, for folders a media server "
                "could confuse with another - usually two titles sharing a name, or a year missing from the folder. "
                "Check now to see them sooner.");
        case FolderNamesBody::nothingToChange:
            return QStringLiteral("Nothing to change. Your folder names read clearly.");
        case FolderNamesBody::noMatch:
            return QStringLiteral("No folder matches that search.");
        case FolderNamesBody::list:
            break;
    }
    return QString();
}

QString tmdbHintGroupTitle(int hints) {
    return QStringLiteral("Add the TMDB id Plex now matches on (%1)").arg(hints);
}

QString tmdbHintGroupNote() {
    return QStringLiteral(
        "Plex matches by TMDB from 3 December 2026, and the id in the folder name helps it find the right show.");
}

bool suggestionNeedsYear(const FolderSuggestion& suggestion) {
    return suggestion.suggestedName.contains(QStringLiteral("(YEAR)"));
}

std::optional<QString> noRenameNote(const FolderSuggestion& suggestion) {
    // A proposal can meet several of these tests, and the first one met gives the note. A
    // same-show proposal without a folder path therefore gets the note about the unknown folder,
    // not the one about moving its contents.
    if (suggestion.folderPath.isEmpty()) {
        return QStringLiteral(
            "No Rename: VLX found this by its name alone and cannot tell which folder on disk it "
            "is. Rename the folder yourself.");
    }
    if (suggestion.category == QLatin1String(kSameShowCategory)) {
        return QStringLiteral(
                   "No Rename: VLX does not merge two folders into one. Move what is in this folder into "
                   "\"%1\" yourself, then check again.")
            .arg(suggestion.suggestedName);
    }
    if (suggestionNeedsYear(suggestion)) {
        return QStringLiteral(
            "No Rename: VLX does not know the year this show first aired, so it cannot pick the new "
            "name. Match the show in Match Checker and check again, or rename the folder yourself "
            "with the year in it.");
    }
    return std::nullopt;
}

QString renameQuestionText(const FolderSuggestion& suggestion) {
    // Both names go in through a single arg call, which fills the two places in one pass. With
    // chained calls, a folder name that itself contains "%2" would be filled in by the second
    // call.
    return QStringLiteral(
               "\"%1\" becomes \"%2\".\n\nThe folder is renamed on disk and every library item inside it "
               "is updated to match, so nothing goes missing. It appears in Track Record and can be undone.")
        .arg(suggestion.currentName, suggestion.suggestedName);
}

QString renamedNoticeText(const QString& newName, int itemsUpdated) {
    return QStringLiteral("\"%1\" — %2 updated.")
        .arg(newName, countedNoun(itemsUpdated, QStringLiteral("library item")));
}

}  // namespace vlx

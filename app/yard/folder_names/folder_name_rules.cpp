/*
 * Works out better names for library folders from what the database knows and what lies on disk.
 * runFolderNameRules first brings paths to their on-disk spelling, then judges each title folder
 * by itself, then compares the folders under each parent with one another, and last drops whatever
 * concerns a library root. Its list can name a folder several times; mergeFolderSuggestions
 * reduces that to one entry per folder, and the order in which the rules added their entries
 * decides which one stays. Folders are listed and looked into here, but nothing is renamed.
 */
#include "app/yard/folder_names/folder_name_rules.h"

#include "app/catalog/names/title_cleaners.h"
#include "app/catalog/scan/file_kinds.h"
#include "app/catalog/scan/folder_video_check.h"
#include "app/core/path_helpers.h"
#include "app/naming/routines/folder_name_suggestions.h"
#include "app/yard/folder_names/folder_name_parts.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <exception>
#include <map>

namespace vlx {

namespace {

const QString kTmdbHintReason = QStringLiteral("Plex matches by TMDB id from 3 December 2026");

// cleanPath drops a trailing slash, which would otherwise make the file name empty. The file
// system root still gives an empty name.
QString folderNameOf(const QString& path) {
    return QFileInfo(QDir::cleanPath(path)).fileName();
}

QString parentOf(const QString& path) {
    return QFileInfo(QDir::cleanPath(path)).path();
}

// Hidden and system folders are listed as well, since they occupy a name just as visible ones do.
QDir::Filters folderFilter() {
    return QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
}

// Tells whether one of the three nearest ancestors already carries the title. For
// "/tv/Show/Extras/Disc 1" and the title "Show", the first step compares "Extras" and the second
// finds "Show". The folder's own name is not compared.
bool insideTitlesOwnFolder(const QString& folderPath, const QString& title) {
    const QString titleKey = yearlessNameKey(title);
    QString current = QDir::cleanPath(folderPath);
    for (int level = 0; level < 3; ++level) {
        const QString parent = parentOf(current);
        // The root is its own parent, so the climb ends there.
        if (parent == current) return false;
        if (yearlessNameKey(folderNameOf(parent)) == titleKey) return true;
        current = parent;
    }
    return false;
}

// Expects `siblings` in lower case, as siblingFolderNames returns them, so a proposal that differs
// from a neighbour only in case is refused. The comparison with the current name is exact, which
// lets a pure change of case such as "show" to "Show" through.
bool keptProposal(const QString& suggested, const QString& name, const QStringList& siblings) {
    const QString trimmed = suggested.trimmed();
    return !trimmed.isEmpty() && !suggested.contains(QLatin1Char('/')) && !suggested.contains(QLatin1Char('\\')) &&
           suggested != name && !siblings.contains(suggested.toLower());
}

// Builds the proposal for a folder that shares its name with another. With the year 2005, "Show"
// becomes "Show (2005)"; without a known year the suggested name ends in the literal text
// "(YEAR)".
FolderSuggestion conflictSuggestion(const QString& folderPath, const QString& name, const QString& other,
                                    const std::optional<int>& year) {
    FolderSuggestion suggestion;
    suggestion.currentName = name;
    suggestion.folderPath = folderPath;
    suggestion.category = QStringLiteral("conflict");
    const QString shares = QStringLiteral("Shares a name with \"") + other +
                           QStringLiteral("\" and may be a different year of the show. ");
    if (year) {
        suggestion.suggestedName = name + QStringLiteral(" (") + QString::number(*year) + QLatin1Char(')');
        suggestion.reason = shares + QStringLiteral("Renaming it with the year it first aired, ") +
                            QString::number(*year) + QStringLiteral(", keeps the two from conflicting.");
    } else {
        suggestion.suggestedName = name + QStringLiteral(" (YEAR)");
        suggestion.reason = shares + QStringLiteral("Rename it with its year so the two do not conflict.");
    }
    return suggestion;
}

// A name's "(year)" must be the year of what the folder holds.
bool yearAgrees(const QString& name, const FolderIdentity& identity) {
    static const QRegularExpression year(QStringLiteral(R"(\((\d{4})\))"));
    const QRegularExpressionMatch match = year.match(name);
    // A name without a year contradicts nothing. A name with one needs a known, equal year, so
    // "Show (2005)" does not agree with an identity that has no year.
    if (!match.hasMatch()) return true;
    return identity.year && *identity.year == match.captured(1).toInt();
}

// Finds the year anywhere in the name, unlike splitFolderName, which looks only at the end. "Show
// (2005) Extended" therefore counts as having its year and is not given a second one.
bool hasParenthesisedYear(const QString& name) {
    static const QRegularExpression year(QStringLiteral(R"(\(\d{4}\))"));
    return year.match(name).hasMatch();
}

}  // namespace

// A path that is not an existing directory comes back unchanged.
QString onDiskFolderPath(const QString& path) {
    return QFileInfo(path).isDir() ? resolveOnDiskCase(path) : path;
}

QStringList siblingFolderNames(const QString& folderPath) {
    const QString name = folderNameOf(folderPath);
    QStringList siblings;
    for (const QString& entry : QDir(parentOf(folderPath)).entryList(folderFilter())) {
        // The folder itself is left out by exact comparison. Its path must therefore have the
        // on-disk spelling, or the folder would count as its own sibling and block a change of
        // case.
        if (entry != name) siblings.append(entry.toLower());
    }
    return siblings;
}

// Returns at most one naming proposal and, separately, the name with a TMDB tag, so that the
// caller can decide whether the tag applies. Both are empty for season folders, generic folders
// and folders lying inside the title's own folder.
TitleFolderProposals titleFolderSuggestions(const FolderTitleFacts& facts) {
    TitleFolderProposals result;
    const QString name = folderNameOf(facts.folderPath);
    if (name.isEmpty() || isSeasonFolderName(name) || isGenericFolderName(name)) return result;
    const QString title = facts.title.value_or(QString()).trimmed();
    if (!title.isEmpty() && insideTitlesOwnFolder(facts.folderPath, title)) return result;

    const QStringList siblings = siblingFolderNames(facts.folderPath);
    const FolderNameParts folder = splitFolderName(name);
    const FolderNameParts titled = splitFolderName(facts.title.value_or(QString()));
    // Bases are compared without year, country, punctuation or case: "the.show.2005" matches the
    // title "The Show".
    const bool titlesMatch = !titled.base.isEmpty() && alnumKey(folder.base) == alnumKey(titled.base);
    const std::optional<QString> country = folder.country ? folder.country : titled.country;
    // The title's spelling replaces the folder's only when the facts are trusted. For
    // "the.show.2005" and "The Show" the result is "The Show (2005)" if trusted, otherwise
    // "the.show (2005)".
    const QString base = titlesMatch && facts.trusted ? titled.base : folder.base;
    const std::optional<QString> factsYear =
        facts.year ? std::optional<QString>(QString::number(*facts.year)) : std::nullopt;
    const bool parenthesisedYear = hasParenthesisedYear(name);

    // The name is cleaned before keptProposal sees it, so the check applies to the exact text that
    // would be proposed.
    auto propose = [&](const QString& suggested, const QString& reason, const QString& category) {
        FolderSuggestion suggestion{name,     cleanProposedFolderName(suggested),
                                    reason,   FolderSuggestionPriority::High,
                                    category, facts.folderPath};
        if (keptProposal(suggestion.suggestedName, name, siblings)) result.proposals.push_back(suggestion);
    };
    // The three cases exclude each other: a matching title whose year is missing, a matching title
    // whose year lacks parentheses, and a trusted title that differs. "Show (2005)" with the title
    // "Show" fits none of them and gets no proposal.
    if (!parenthesisedYear && !folder.year && factsYear && titlesMatch) {
        propose(composeFolderName(base, country, factsYear),
                QStringLiteral("Adding year (") + *factsYear +
                    QStringLiteral(") prevents confusion with same-named titles from other years"),
                QStringLiteral("disambiguation"));
    } else if (!parenthesisedYear && folder.year && titlesMatch) {
        propose(composeFolderName(base, country, folder.year),
                QStringLiteral("Year should be in parentheses for Plex/Jellyfin compatibility"),
                QStringLiteral("format"));
    } else if (facts.trusted && !titled.base.isEmpty() && !titlesMatch && !alnumKey(folder.base).isEmpty()) {
        // The year comes from the facts first, then from the folder, then from the title. Folder
        // "Shwo 2005" with the title "Show (2006)" and no year in the facts gives "Show (2005)".
        propose(composeFolderName(titled.base, country,
                                  factsYear     ? factsYear
                                  : folder.year ? folder.year
                                                : titled.year),
                QStringLiteral("Folder name doesn't match the canonical title \"") + title + QLatin1Char('"'),
                QStringLiteral("title_mismatch"));
    }

    // The tag is added to the present name, not to the proposal above: "Show (2005)" with id 123
    // gives "Show (2005) {tmdb-123}". A name that already has a TMDB tag is left alone, whatever
    // its id.
    if (facts.tmdbId && !name.contains(QLatin1String("{tmdb-"))) {
        const QString suggested = cleanProposedFolderName(name + QStringLiteral(" {tmdb-") +
                                                          QString::number(*facts.tmdbId) + QLatin1Char('}'));
        if (keptProposal(suggested, name, siblings)) {
            result.tmdbForm = FolderSuggestion{name,
                                               suggested,
                                               kTmdbHintReason,
                                               FolderSuggestionPriority::Low,
                                               QStringLiteral("tmdb_hint"),
                                               facts.folderPath};
        }
    }
    return result;
}

// Compares the video folders directly under one parent whose names are equal apart from year, case
// and punctuation. Each pair is either one show split over two folders or two shows that need a
// year to tell them apart. A parent that does not exist gives an empty list.
std::vector<FolderSuggestion> sameNameFolderSuggestions(const QString& parentPath,
                                                        const QHash<QString, FolderIdentity>& identities) {
    std::vector<FolderSuggestion> suggestions;
    const QDir parent(parentPath);
    if (!parent.exists()) return suggestions;
    QStringList names = parent.entryList(folderFilter(), QDir::NoSort);
    // Sorting fixes which folder of a pair comes first, and with it the direction of a same-show
    // proposal: "Show" sorts before "Show (2005)" and is the one to be renamed.
    std::sort(names.begin(), names.end());
    // Only names with the same key can pair up; grouping keeps each folder's
    // pairs in the order of the sorted names.
    std::map<QString, QStringList> byKey;
    for (const QString& name : names) byKey[yearlessNameKey(name)].append(name);

    // Remembers each answer, because a folder in a group of three takes part in two pairs and the
    // disk should be searched once. Folders without a partner are not searched at all.
    QHash<QString, bool> holdsVideo;
    auto folderHoldsVideo = [&](const QString& name) {
        auto found = holdsVideo.constFind(name);
        if (found == holdsVideo.constEnd()) found = holdsVideo.insert(name, folderContainsVideo(parent.filePath(name)));
        return *found;
    };
    auto identityOf = [&](const QString& path) -> std::optional<FolderIdentity> {
        // The lookup relies on the keys of `identities` being canonical library paths too. A
        // folder that is not found has no identity and can only be treated as a conflict.
        const auto found = identities.constFind(canonicalLibraryPath(path));
        return found == identities.constEnd() ? std::nullopt : std::optional<FolderIdentity>(*found);
    };

    for (const auto& [key, group] : byKey) {
        for (qsizetype i = 0; i < group.size(); ++i) {
            for (qsizetype j = i + 1; j < group.size(); ++j) {
                const QString& first = group[i];
                const QString& second = group[j];
                if (first == second || !folderHoldsVideo(first) || !folderHoldsVideo(second)) continue;
                const QString firstPath = parent.filePath(first);
                const QString secondPath = parent.filePath(second);
                const std::optional<FolderIdentity> firstIdentity = identityOf(firstPath);
                const std::optional<FolderIdentity> secondIdentity = identityOf(secondPath);
                // An equal id is not enough when a name states another year. If "Show (2005)" and
                // "Show (2010)" both have the id of a 2005 show, the second disagrees and the pair
                // is not called the same show.
                if (firstIdentity && secondIdentity && firstIdentity->id == secondIdentity->id &&
                    yearAgrees(first, *firstIdentity) && yearAgrees(second, *secondIdentity)) {
                    suggestions.push_back(
                        {first, second,
                         QStringLiteral("Holds the same show as \"") + second +
                             QStringLiteral("\". Keep it in one folder so a media server lists it once."),
                         FolderSuggestionPriority::High, QStringLiteral("same_show"), firstPath});
                    continue;
                }
                // Only a folder without a parenthesised year is asked to change. "Show" beside
                // "Show (2005)" yields one proposal, and two folders that both have years yield
                // none.
                if (!hasParenthesisedYear(first)) {
                    suggestions.push_back(conflictSuggestion(firstPath, first, second,
                                                             firstIdentity ? firstIdentity->year : std::nullopt));
                }
                if (!hasParenthesisedYear(second)) {
                    suggestions.push_back(conflictSuggestion(secondPath, second, first,
                                                             secondIdentity ? secondIdentity->year : std::nullopt));
                }
            }
        }
    }
    return suggestions;
}

std::vector<FolderSuggestion> runFolderNameRules(FolderRuleInput input) {
    // Must come before the rules run, since siblingFolderNames recognises a folder by its exact
    // spelling.
    for (FolderTitleFacts& facts : input.titleFolders) facts.folderPath = onDiskFolderPath(facts.folderPath);
    for (QString& root : input.rootPaths) root = onDiskFolderPath(root);

    std::vector<FolderSuggestion> suggestions;
    for (const FolderTitleFacts& facts : input.titleFolders) {
        try {
            TitleFolderProposals own = titleFolderSuggestions(facts);
            suggestions.insert(suggestions.end(), own.proposals.begin(), own.proposals.end());
            // The TMDB form is offered only for TV folders with an id, and only when there is a
            // Plex server.
            const bool plexHint = input.hasPlexServer && facts.kind == QLatin1String("TV") && facts.tmdbId;
            // The name was cleaned after the tag was added, so this makes sure the complete tag is
            // still at its end.
            if (plexHint && own.tmdbForm &&
                own.tmdbForm->suggestedName.endsWith(QStringLiteral("{tmdb-") + QString::number(*facts.tmdbId) +
                                                     QLatin1Char('}'))) {
                suggestions.push_back(*own.tmdbForm);
            }
        } catch (const std::exception&) {
            // One folder that cannot be looked at leaves the others' proposals.
        }
    }
    for (const QString& parent : input.parentFolders) {
        try {
            std::vector<FolderSuggestion> paired = sameNameFolderSuggestions(parent, input.identities);
            suggestions.insert(suggestions.end(), paired.begin(), paired.end());
        } catch (const std::exception&) {
            // As above, for one parent folder.
        }
    }
    // A library root can also turn up as a title folder or as one of a pair. Filtering at the end
    // covers both rules, and both sides are made canonical so that they compare alike. Entries
    // without a folder path are kept.
    if (!input.rootPaths.isEmpty()) {
        QSet<QString> roots;
        for (const QString& root : input.rootPaths) roots.insert(canonicalLibraryPath(root));
        std::erase_if(suggestions, [&](const FolderSuggestion& suggestion) {
            return !suggestion.folderPath.isEmpty() && roots.contains(canonicalLibraryPath(suggestion.folderPath));
        });
    }
    return suggestions;
}

// Keeps the first entry for each folder and sorts the rest by current name, ignoring case.
std::vector<FolderSuggestion> mergeFolderSuggestions(std::vector<FolderSuggestion> suggestions) {
    // Hints go behind all other entries, so a hint survives only for a folder that has nothing
    // else. The partition is stable, so within each part the order of the rules still decides.
    std::stable_partition(suggestions.begin(), suggestions.end(), [](const FolderSuggestion& suggestion) {
        return !suggestionIsHint(suggestion.category);
    });
    std::vector<FolderSuggestion> merged;
    QSet<QString> seen;
    for (FolderSuggestion& suggestion : suggestions) {
        // Entries without a path are told apart by name, so two of them with the same name become
        // one.
        const QString key = suggestion.folderPath.isEmpty() ? suggestion.currentName : suggestion.folderPath;
        if (seen.contains(key)) continue;
        seen.insert(key);
        merged.push_back(std::move(suggestion));
    }
    std::stable_sort(merged.begin(), merged.end(), [](const FolderSuggestion& a, const FolderSuggestion& b) {
        return a.currentName.toLower() < b.currentName.toLower();
    });
    return merged;
}

QString folderSuggestionPriorityName(FolderSuggestionPriority priority) {
    switch (priority) {
        case FolderSuggestionPriority::High:
            return QStringLiteral("high");
        case FolderSuggestionPriority::Medium:
            return QStringLiteral("medium");
        case FolderSuggestionPriority::Low:
            return QStringLiteral("low");
    }
    // Reached only by a value outside the enumeration, which is then named like the highest
    // priority.
    return QStringLiteral("high");
}

// Reverses folderSuggestionPriorityName for its three names. Matching is exact, and any other
// text, including "Low" with a capital, gives High.
FolderSuggestionPriority folderSuggestionPriorityFromName(const QString& name) {
    if (name == QLatin1String("medium")) return FolderSuggestionPriority::Medium;
    if (name == QLatin1String("low")) return FolderSuggestionPriority::Low;
    return FolderSuggestionPriority::High;
}

}  // namespace vlx

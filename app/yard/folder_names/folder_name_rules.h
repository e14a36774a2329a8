#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vlx {

enum class FolderSuggestionPriority { High, Medium, Low };

// One proposed folder name. `folderPath` may be empty in documents of other
// versions; such a proposal names no folder on disk.
struct FolderSuggestion {
    QString currentName;
    QString suggestedName;  // a name, never a path
    QString reason;
    FolderSuggestionPriority priority = FolderSuggestionPriority::High;
    QString category;  // disambiguation, format, title_mismatch, conflict, same_show, tmdb_hint
    QString folderPath;

    bool operator==(const FolderSuggestion&) const = default;
};

// What the library knows about one title folder.
struct FolderTitleFacts {
    QString folderPath;
    QString kind;  // "Movie" or "TV"
    std::optional<QString> title;
    bool trusted = false;  // the identification can be relied on
    std::optional<qint64> tmdbId;
    std::optional<qint64> tvdbId;  // shows only
    std::optional<int> year;       // films only
};

// What a title folder holds, for telling two same-named folders apart.
struct FolderIdentity {
    QString id;  // tvdb:<n>, tmdb:<n> or tmdb-movie:<n>
    std::optional<int> year;
};

struct FolderRuleInput {
    std::vector<FolderTitleFacts> titleFolders;  // films first, then shows
    QStringList parentFolders;                   // distinct parents of the title folders
    QStringList rootPaths;
    QHash<QString, FolderIdentity> identities;  // keyed by canonicalLibraryPath
    bool hasPlexServer = false;
};

// The proposals for the library's folders. Only lists folders and resolves
// their spelling: call it off the UI thread. A folder or parent whose
// evaluation fails is skipped; the rules never fail as a whole.
std::vector<FolderSuggestion> runFolderNameRules(FolderRuleInput input);

// One proposal per folder (a folder's own-name rule before a same-name
// proposal before a TMDB hint), sorted by current name ignoring case.
std::vector<FolderSuggestion> mergeFolderSuggestions(std::vector<FolderSuggestion> suggestions);

// The stored and shown name of a priority, and back (unknown names read as high).
QString folderSuggestionPriorityName(FolderSuggestionPriority priority);
FolderSuggestionPriority folderSuggestionPriorityFromName(const QString& name);

// The building blocks, open for their tests.

// The folder's path with its last segment spelt as on disk when the two differ
// only in letter case (a case-insensitive file system); else the path as given.
QString onDiskFolderPath(const QString& path);

// The lower-cased names of the folders beside `folderPath`.
QStringList siblingFolderNames(const QString& folderPath);

// The proposals of one title folder's own name, and the form with its TMDB id
// that a Plex hint may propose (both checked against the folders beside it).
struct TitleFolderProposals {
    std::vector<FolderSuggestion> proposals;
    std::optional<FolderSuggestion> tmdbForm;
};
TitleFolderProposals titleFolderSuggestions(const FolderTitleFacts& facts);

// The proposals for folders of one parent that share a name but for a year.
std::vector<FolderSuggestion> sameNameFolderSuggestions(const QString& parentPath,
                                                        const QHash<QString, FolderIdentity>& identities);

}  // namespace vlx

#pragma once

#include "app/db/db_error.h"
#include "app/yard/folder_names/folder_name_rules.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vlx {

class DbSession;

// The library facts the folder-name rules are built from.
struct FolderFactsFilm {
    QString filePath;
    std::optional<QString> title;
    std::optional<qint64> tmdbId;
    std::optional<QString> year;  // stored as text
};

struct FolderFactsEpisode {
    QString filePath;
    std::optional<QString> showName;
    std::optional<qint64> seriesTmdbId;
    std::optional<qint64> seriesTvdbId;
};

struct FolderFactsCachedShow {
    qint64 tvdbId = 0;
    std::optional<qint64> tmdbId;
    std::optional<QString> name;
    std::optional<QString> firstAired;
};

struct FolderFactsRows {
    std::vector<FolderFactsEpisode> episodes;
    std::vector<FolderFactsCachedShow> cachedShows;
    std::vector<FolderFactsFilm> films;
    QStringList rootPaths;
    bool hasPlexServer = false;
};

// Reads the rows in the order the check needs them. Runs on the database worker.
DbResult<FolderFactsRows> readFolderFactsRows(DbSession& session);

// One title folder per film folder and per show folder whose files agree on
// one title (a folder holding two films or two shows says nothing); films
// claim a folder before shows. Folders are compared letter case kept.
FolderRuleInput buildFolderRuleInput(const FolderFactsRows& rows);

}  // namespace vlx

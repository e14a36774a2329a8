#pragma once

#include "app/db/db_error.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vlx {

class DbSession;

// The folder line of the show page: the show-root folders of its episodes.
struct ShowFolderLine {
    QStringList folders;  // without repeats, ascending
    QString text;         // empty, the folder, or "<first>  (+<n> more)"
    QString tooltip;      // every folder on its own line, an empty line, "Click to copy"
    QString copyText;     // every folder on its own line
    QString copyLabel;    // "folder" or "folders"
};
ShowFolderLine showFolderLine(const QStringList& episodePaths);

// "12 episodes · 2 seasons · 3.4 GB": every episode, present or missing, and
// the seasons; the size only when the episodes' sizes add up to 1 byte or more.
QString showHeaderCountsText(int episodes, int seasons, qint64 totalBytes);

// The overview of a cached series with the surrounding white space removed;
// none for no series row or an empty text. Blocks on the database.
DbResult<std::optional<QString>> seriesOverview(DbSession& session, qint64 seriesTvdbId);

}  // namespace vlx

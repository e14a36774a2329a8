#pragma once

#include "app/db/tables/library_episodes.h"

#include <QHash>
#include <QString>

#include <vector>

namespace vlx {

// The texts and counts a show card and its detailed row draw, from the show's
// episodes (as the filters leave them) and its display name.
struct ShowListTexts {
    QString facts;       // "E ep · S seasons"
    QString rowSummary;  // "E episodes  |  W with subs  ..."
    int mismatched = 0;
    QString folderName;  // the card's folder line; empty when not shown
    QString folderPath;  // its tooltip, the show-root folder
    QString unsureReason;
};
ShowListTexts showListTexts(const std::vector<const LibraryEpisode*>& episodes, const QString& displayName,
                            const QHash<qint64, int>& missingPerSeries);

}  // namespace vlx

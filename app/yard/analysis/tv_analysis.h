#pragma once

#include "app/db/library_database.h"
#include "app/db/tables/media_items.h"
#include "app/identify/metadata/vlx_proxy.h"
#include "app/naming/settings/naming_settings.h"
#include "app/yard/analysis/analysis_progress.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace vlx {

// The analysis of a Switching Yard item taken to be a TV episode: season and
// episode, the series (the item's own, one its folder's other episodes agree
// on, or a search), the episode look-up, the check of the episode title against
// the file name, and the proposed name. Blocking: run on a worker thread. The
// item is changed in memory only; the caller saves it. A failed exchange with
// the metadata service or the database throws and ends the analysis.

// Analyses the item; `client` is null when look-ups are off. Appends one line
// per step to `log`, which the caller keeps as the item's `match_debug_log`.
void analyzeTvItem(LibraryDatabase& database, MediaItem& item, const NamingSettingsSnapshot& settings,
                   const AnalysisProgress& progress, VlxProxy* client, QStringList& log);

// For a file that holds several episodes: by the multi-episode title mode,
// names it without an episode title ("none"), with all its episodes' titles
// joined by " & " ("all", see joinMultiEpisodeTitles), or leaves it ("first").
void applyMultiEpisodeTitles(MediaItem& item, VlxProxy* client, const NamingSettingsSnapshot& settings);
void joinMultiEpisodeTitles(MediaItem& item, VlxProxy* client, const NamingSettingsSnapshot& settings);

// The series' name in `language` as (language, name); a name the caller
// already holds (`preferred`) wins when the series has no usable name in that
// language. Nothing when the service has no record.
std::optional<std::pair<QString, QString>> seriesNameInLanguage(VlxProxy& client, qint64 seriesId,
                                                                const QString& language,
                                                                const std::optional<QString>& preferred);

// The series the other episodes of the item's folder agree on: a user's choice
// there, else the most common series when the folder and the stored candidate
// name fit the item's show name. Nothing otherwise.
std::optional<qint64> consensusSeriesId(LibraryDatabase& database, const MediaItem& item);

// The Switching Yard items directly in the folder of `path` (of `type` when
// given), without the one whose id is `leaveOut`.
std::vector<MediaItem> folderSiblingItems(LibraryDatabase& database, const QString& path,
                                          std::optional<YardItemType> type, std::optional<qint64> leaveOut);

}  // namespace vlx

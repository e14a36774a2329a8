#pragma once

#include "app/catalog/records/search_hit_record.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace vlx {

// The video extensions of the library, lower case with the dot (".mkv", ".mp4", ...).
const QStringList& videoExtensions();
// Whether a path names a video file: its lower-case extension is a video extension and it is
// not a download or remux in progress ("x.mkv.tmp.mkv").
bool isVideoFile(const QString& path);

// Fixed name patterns that scanning, pipelines, the library views and the server
// audit share.
const QRegularExpression& partialDownloadPattern();      // x.mkv.tmp.mkv
const QRegularExpression& cameraEpisodeMarkerPattern();  // S01E02, 1x02 in a camera-named video
const QRegularExpression& cameraNamePattern();           // IMG_1234, PXL_..., 20230102_131415, UUIDs
const QRegularExpression& nameYearPattern();             // a 1900-2099 year not joined to digits
const QRegularExpression& seasonEpisodePattern();        // S01E02, s1.e2 (group 1 season, 2 episode)
const QRegularExpression& threeDigitEpisodePattern();    // 105 (group 1 season, 2 episode)

// The words after the episode marker or year of a file name, without release words: two
// files whose keys share too few words are not the same episode.
QString trailingTitleKey(const QString& fileName);

// The key that groups Switching Yard items of one show: the parsed show name of a TV item,
// else the proposed or file name without markers, years and release words.
QString itemShowKey(const QString& kind, const QString& fileName, const QString& originalPath,
                    const QString& proposedName);

// A naming-compliance suggestion made a valid file name; a suggestion that is a path is left
// as it is.
QString tidySuggestedName(const QString& suggestedName);

// The best title score of a name against a list of search records (0 for none), and the best
// matching title when it scores above 79.
int bestCandidateScore(const QString& name, const std::vector<SearchHitRecord>& candidates);
std::optional<QString> bestCandidateTitle(const QString& name, const std::vector<SearchHitRecord>& candidates);

// The last stand-alone year (1900 to 2099, not joined to other digits) in a text, or none.
std::optional<int> yearInText(const std::optional<QString>& text);

// "S01E05"; a missing number counts as 0.
QString formatSeasonEpisode(std::optional<int> season, std::optional<int> episode);

}  // namespace vlx

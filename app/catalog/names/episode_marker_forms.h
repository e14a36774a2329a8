#pragma once

#include <QRegularExpression>
#include <QString>

namespace vlx {

// A prepared file name with the many ways people write an episode marker rewritten into the
// forms the TV reading knows ("S06E01", "E23", "S05E44E45E46", "S02", "part3"):
//   S06xE01, s03-x01, S013E18 (season with a leading zero), S01E01v2 and 1x03v2 (a release's
//   version); S2009xE02 and 2009x02 (a season numbered by its year); 5x44x45x46,
//   1x03 - x04 - x15 and S01E01+E02 (several episodes); -x02- (an episode without season);
//   S01Extras (a season's extras); Season 2 / Saison 5 / Livre V / Staffel 3 / Season 2009 /
//   2nd Season (season words, also in roman numerals); Seasons 1 & 2 / Season 1-3 /
//   Season 2of5 (a season pack, read as its first season); Episode 4 / Ep.23 / Episode 366v2
//   (episode words); 14 of 21 (a counter); [401] (a bracketed bare number); Part III / Pt.3;
//   and the fansub form "[Group] Show - 12 [1080p]", whose leading group tag is dropped and
//   whose number after the dash is an absolute episode.
// Everything else in the name stays as written.
QString canonicalEpisodeMarkers(const QString& name);

// The name without a leading bracketed release-group tag ("[Group] Show - 01 [1080p]"), unless
// no letter follows it ("[REC] (2007)" keeps its title).
QString stripGroupTag(const QString& name);

// The name without a release group's code joined to it by a dash, as scene files are often
// named ("grp-the.quiet.valley.2010.1080p.bluray.x264"): only a lower-case dotted name
// that goes on to a year or an episode marker and release words loses its first word, and
// never a first word a title joins with a dash ("spider-man").
QString withoutGroupPrefix(const QString& name);

// Whether a name opens with a short code of letters and digits and a dash, before any dot or
// space ("GRP-Show…", "grp-the.quiet…"): the shape a release group's prefix takes.
bool startsWithDashedCode(QStringView name);

// Whether a season number is a year (1900 to 2099), as daily and long-running shows number
// their seasons ("S2009E02").
bool isYearSeason(int season);

// A daily show's air date in a name: "2024.03.01", "2024-03-01", "2024 03 01".
const QRegularExpression& airDatePattern();

}  // namespace vlx

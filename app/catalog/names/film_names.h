#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>

#include <optional>

namespace vlx {

struct ParsedContext;

// Where the first of the resolution, codec, source, audio, HDR, release and edition words that
// mark where a title ends in a release name begins; the text's length when it holds none.
qsizetype junkStartIndex(const QString& text);

// Edition words of a film name ("Director's Cut", "IMAX Edition", "Extended Cut"; a lone
// "Extended" is not one).
const QRegularExpression& filmEditionPattern();

// Where the title part of a text ends by the film junk list: the earliest junk match that has
// non-blank text before it, else the text's length.
qsizetype junkCutIndex(const QString& text);

// The film reading of a file name: kind Movie, the title in showName and candidateTitle, the
// year (never later than currentYear + 1) and the edition words. A leading release-group tag
// ("[Group] Film (2010)") is no part of the title. The path is not needed.
ParsedContext parseMovieTitle(const QString& fileName, int currentYear);
// The same with the current year of the local clock.
ParsedContext parseMovieTitle(const QString& fileName);
// The name of the release folder above a file named only by its release group's short code or
// a hash ("dmd-aw.avi", "arw-repack-greenberg.dvdrip.xvid.avi", "3f9a8c21b7e4d05a.mkv"): the
// first folder that is no disc, part or season folder, when it holds a year or a release word.
// None for any other file.
std::optional<QString> releaseFolderStandIn(const QString& fileName, const QString& path);
// The first folder above a file that is no disc, part or season folder, when it is named like
// a release: it holds a year or a release word.
std::optional<QString> releaseFolderName(const QString& path);
// Whether a title read from a file is the release folder's own title with the release group's
// code in front of it ("GRP-The Quiet Valley", "GRP Copper Creek" beside "The Quiet Valley").
bool isFolderTitleWithGroupCode(const QString& fileTitle, const QString& folderTitle);

// The film reading of a file in its folder: a file named only by its release group's short
// code, or by the folder's own name with the group's code in front of it, takes its title and
// year from the release folder above it; a title read in lower case
// takes the spelling of the folder above when that folder reads as the same title.
ParsedContext parseFilmName(const QString& fileName, const QString& path);

}  // namespace vlx

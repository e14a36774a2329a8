#pragma once

#include <QRegularExpression>
#include <QString>

#include <optional>

namespace vlx {

// Word tests shared by the TV token reading and the cleaners (each matches a whole word).
const QRegularExpression& yearWordPattern();        // 1900 to 2099
const QRegularExpression& resolutionWordPattern();  // 720p, 1080i, 4k, ...
const QRegularExpression& releaseWordPattern();     // sources, codecs, audio and release flags; lower-case input

// A show or film title cut out of a file or folder name, with its release debris removed:
// dots for spaces, release-detail bracket groups, dangling dashes, extra white space.
QString cleanTitleText(const QString& text);

// An episode title cut out of a file name; a leading [Bracketed Title] is taken as the title.
QString cleanEpisodeTitle(const QString& text);

// The first 19xx or 20xx word of the text.
std::optional<QString> firstYearIn(const QString& text);

// The text in lower case with everything but letters and digits (of any script) removed.
QString alnumKey(const QString& text);

}  // namespace vlx

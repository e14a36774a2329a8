#pragma once

#include <QRegularExpression>
#include <QString>

#include <optional>

namespace vlx {

// Word tests shared by the TV token reading and the cleaners (each matches a whole word).
const QRegularExpression& yearWordPattern();        // 1900 to 2099
const QRegularExpression& resolutionWordPattern();  // 720p, 1080i, 4k, ...
// Sources, codecs, audio, release flags and the language tags of releases; lower-case input.
const QRegularExpression& releaseWordPattern();

// Whether a text is the eight-digit checksum a fansub release puts in its name ("A1B2C3D4").
bool isReleaseChecksum(const QString& text);

// A show or film title cut out of a file or folder name, with its release debris removed:
// dots for spaces, release-detail bracket groups, dangling dashes, extra white space.
QString cleanTitleText(const QString& text);

// An episode title cut out of a file name; a leading [Bracketed Title] is taken as the title.
QString cleanEpisodeTitle(const QString& text);

// A title filed under its article put back in reading order: "Simpsons, The" gives "The
// Simpsons", "Office, The (US)" gives "The Office (US)". Any other title is unchanged.
QString withArticleFirst(const QString& title);

// A show's country code written as a last word kept as the qualifier it is: "The Office US"
// gives "The Office (US)". Only US, UK, AU, NZ and CA in capitals after a title that is not
// all capitals ("This Is Us" stays).
QString withCountryBracketed(const QString& title);

// The first 19xx or 20xx word of the text.
std::optional<QString> firstYearIn(const QString& text);

// The text with only its ASCII letters in lower case: a fast form for tests of ASCII words.
QString asciiLowered(const QString& text);

// Whether the lower-case letter stands right before an ASCII digit somewhere in the lower-case
// text ("s01", "e5", "x02"), spaces between allowed ("ep 5"): a fast test of whether a marker
// pattern can match at all.
bool letterBeforeDigit(const QString& lowerText, char16_t letter);

// The text in lower case with everything but letters and digits (of any script) removed.
QString alnumKey(const QString& text);

}  // namespace vlx

#pragma once

#include <QString>
#include <QStringView>

#include <initializer_list>
#include <optional>
#include <string_view>

namespace vlx {

// Word tests shared by the TV token reading and the cleaners (each tests a whole word, any case).
bool isYearWord(QStringView word);        // 1900 to 2099
bool isResolutionWord(QStringView word);  // 720p, 1080i, 4k, ...
// Sources, codecs, audio, release flags and the language tags of releases.
bool isReleaseWord(QStringView word);
// What a word is among the release words: none, only a release's tag ("x264", "VOSTFR"), or
// also an everyday word of titles ("Dual", "Extended", "Proper", "French", "Opus").
enum class ReleaseWordKind { None, Tag, Everyday };
ReleaseWordKind releaseWordKind(QStringView word);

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
// Where the first 19xx or 20xx word at or after from begins; -1 when there is none.
qsizetype indexOfYear(const QString& text, qsizetype from = 0);
// The text without its 19xx and 20xx words, each with the brackets right around it: "Show (2005)
// US" gives "Show  US".
QString withoutYears(const QString& text);

// Whether the character is white space as ECMAScript's \s reads it (the patterns' meaning).
bool isPatternWhiteSpace(QChar c);

// The text with every run of white space (isPatternWhiteSpace) written as one space.
QString collapsedWhiteSpace(const QString& text);

// The text with only its ASCII letters in lower case: a fast form for tests of ASCII words.
QString asciiLowered(const QString& text);

// The character as the patterns compare it when they ignore case: an ASCII letter in lower
// case, the long s ("ſ") as "s" and the Kelvin sign as "k", any other character as it is.
// Inline: the hand-written reads ask it for every letter they compare.
inline char16_t caselessAscii(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'A' && u <= u'Z') return char16_t(u + (u'a' - u'A'));
    if (u == 0x017F) return u's';
    if (u == 0x212A) return u'k';
    return u;
}

// Whether `word` (ASCII, lower case) stands in `text` at `at`, compared through caselessAscii.
bool caselessAsciiAt(QStringView text, qsizetype at, std::u16string_view word);

// Whether the lower-case letter stands right before an ASCII digit somewhere in the lower-case
// text ("s01", "e5", "x02"), spaces between allowed ("ep 5"): a fast test of whether a marker
// pattern can match at all.
bool letterBeforeDigit(const QString& lowerText, char16_t letter);

// Whether the text holds the word (as written, any characters around it). The guards of the
// patterns look for short words in every name; this finds them faster than QString::contains.
bool mentions(QStringView text, QStringView word);
// Whether the text holds any of the words, read in one pass.
bool mentionsAny(QStringView text, std::initializer_list<QStringView> words);

// The text in lower case with everything but letters and digits (of any script) removed.
QString alnumKey(const QString& text);

}  // namespace vlx

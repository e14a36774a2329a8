/*
 * Takes sidecar names apart into stem, language, flags and copy number, and puts such names
 * together for new or renamed videos. Parsing peels known parts off the right end in a fixed
 * order, and what is left becomes the stem. It accepts only languages of the table, while the
 * building functions take any well-formed tag. `freeSidecarName` is the one function that looks at
 * the disk; the others work on text alone.
 */
#include "app/subtitles/files/sidecar_name_grammar.h"

#include "app/core/ascii_digits.h"
#include "app/core/file_name_split.h"
#include "app/platform/file_ops/file_identity.h"
#include "app/subtitles/files/text_scan.h"

#include <QFile>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <utility>

namespace vlx {

namespace {

using namespace Qt::StringLiterals;

// The order matters: `flagRank` uses the position here as the order in which flags are stored and
// written.
constexpr std::array<const char*, 4> kFlagWords{"forced", "sdh", "cc", "hi"};
// Three digits at most, the same limit that `copyIndexOf` reads, so a number written by
// `freeSidecarName` can be parsed again.
constexpr int kLastCopyNumber = 999;
// Counted in UTF-8 bytes and not in characters: an accented letter takes two or more.
constexpr qsizetype kLongestFileNameBytes = 255;

// Each code with its aliases (three-letter codes and names).
const std::vector<std::pair<QString, QStringList>>& languageTable() {
    static const std::vector<std::pair<QString, QStringList>> table{
        {u"en"_s, {u"eng"_s, u"english"_s}},
        {u"es"_s, {u"spa"_s, u"esp"_s, u"spanish"_s, u"castellano"_s}},
        {u"fr"_s, {u"fre"_s, u"fra"_s, u"french"_s, u"francais"_s}},
        {u"de"_s, {u"ger"_s, u"deu"_s, u"german"_s, u"deutsch"_s}},
        {u"it"_s, {u"ita"_s, u"italian"_s, u"italiano"_s}},
        {u"pt"_s, {u"por"_s, u"portuguese"_s, u"portugues"_s}},
        {u"nl"_s, {u"dut"_s, u"nld"_s, u"dutch"_s, u"nederlands"_s}},
        {u"ja"_s, {u"jpn"_s, u"japanese"_s}},
        {u"ko"_s, {u"kor"_s, u"korean"_s}},
        {u"zh"_s, {u"chi"_s, u"zho"_s, u"chinese"_s, u"mandarin"_s, u"cantonese"_s}},
        {u"ru"_s, {u"rus"_s, u"russian"_s}},
        {u"ar"_s, {u"ara"_s, u"arabic"_s}},
        {u"pl"_s, {u"pol"_s, u"polish"_s}},
        {u"sv"_s, {u"swe"_s, u"swedish"_s}},
        {u"da"_s, {u"dan"_s, u"danish"_s}},
        {u"no"_s, {u"nor"_s, u"norwegian"_s}},
        {u"fi"_s, {u"fin"_s, u"finnish"_s}},
        {u"tr"_s, {u"tur"_s, u"turkish"_s}},
        {u"he"_s, {u"heb"_s, u"hebrew"_s}},
        {u"hi"_s, {u"hin"_s, u"hindi"_s}},
        {u"cs"_s, {u"cze"_s, u"ces"_s, u"czech"_s}},
        {u"el"_s, {u"gre"_s, u"ell"_s, u"greek"_s}},
        {u"hu"_s, {u"hun"_s, u"hungarian"_s}},
        {u"ro"_s, {u"rum"_s, u"ron"_s, u"romanian"_s}},
        {u"th"_s, {u"tha"_s, u"thai"_s}},
        {u"uk"_s, {u"ukr"_s, u"ukrainian"_s}},
        {u"vi"_s, {u"vie"_s, u"vietnamese"_s}},
        {u"id"_s, {u"ind"_s, u"indonesian"_s}},
    };
    return table;
}

// Leaves out the two-letter codes on purpose of its use inside titles, where "it", "no" or "he"
// would be ordinary words. `knownLanguageCode` accepts both.
std::optional<QString> codeForAlias(const QString& lower) {
    for (const auto& [code, aliases] : languageTable()) {
        if (aliases.contains(lower)) return code;
    }
    return std::nullopt;
}

// ISO 639-2/B codes that Kodi reads in sidecar names.
std::optional<QString> bibliographicCode(const QString& code) {
    static const QHash<QString, QString> codes{
        {u"af"_s, u"afr"_s}, {u"sq"_s, u"alb"_s}, {u"ar"_s, u"ara"_s}, {u"az"_s, u"aze"_s}, {u"bg"_s, u"bul"_s},
        {u"ca"_s, u"cat"_s}, {u"zh"_s, u"chi"_s}, {u"cs"_s, u"cze"_s}, {u"da"_s, u"dan"_s}, {u"nl"_s, u"dut"_s},
        {u"en"_s, u"eng"_s}, {u"et"_s, u"est"_s}, {u"fi"_s, u"fin"_s}, {u"fr"_s, u"fre"_s}, {u"de"_s, u"ger"_s},
        {u"el"_s, u"gre"_s}, {u"he"_s, u"heb"_s}, {u"hi"_s, u"hin"_s}, {u"hu"_s, u"hun"_s}, {u"id"_s, u"ind"_s},
        {u"it"_s, u"ita"_s}, {u"ja"_s, u"jpn"_s}, {u"ko"_s, u"kor"_s}, {u"lv"_s, u"lav"_s}, {u"lt"_s, u"lit"_s},
        {u"mk"_s, u"mac"_s}, {u"ms"_s, u"may"_s}, {u"no"_s, u"nor"_s}, {u"fa"_s, u"per"_s}, {u"pl"_s, u"pol"_s},
        {u"pt"_s, u"por"_s}, {u"ro"_s, u"rum"_s}, {u"ru"_s, u"rus"_s}, {u"sr"_s, u"srp"_s}, {u"sk"_s, u"slo"_s},
        {u"sl"_s, u"slv"_s}, {u"es"_s, u"spa"_s}, {u"sw"_s, u"swa"_s}, {u"sv"_s, u"swe"_s}, {u"th"_s, u"tha"_s},
        {u"tr"_s, u"tur"_s}, {u"uk"_s, u"ukr"_s}, {u"ur"_s, u"urd"_s}, {u"vi"_s, u"vie"_s}};
    const auto found = codes.constFind(code);
    return found == codes.cend() ? std::nullopt : std::optional<QString>(*found);
}

// Compares exactly, so the word must be lower-cased before the call.
bool isFlagWord(const QString& lower) {
    return std::any_of(kFlagWords.begin(), kFlagWords.end(), [&](const char* w) { return lower == QLatin1String(w); });
}

// A flag outside the list ranks behind the four known ones, and a stable sort then keeps such
// flags in their given order.
int flagRank(const QString& flag) {
    for (size_t i = 0; i < kFlagWords.size(); ++i) {
        if (flag == QLatin1String(kFlagWords[i])) return static_cast<int>(i);
    }
    return static_cast<int>(kFlagWords.size());
}

// The value of copy index text: one to three ASCII digits, 2 or more.
std::optional<int> copyIndexOf(const QString& text) {
    // The length test comes first, so a year like "2019" is no copy index and `toInt` cannot
    // overflow.
    if (text.size() > 3 || !isAsciiDigits(text)) {
        return std::nullopt;
    }
    const int value = text.toInt();
    return value >= 2 ? std::optional<int>(value) : std::nullopt;
}

// Folder and name split at the last "/" (a "\" is part of a Linux name).
std::pair<QString, QString> splitFolder(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    // The folder is empty both for a bare name and for a file directly under "/";
    // `freeSidecarName` has to tell these two apart itself.
    if (slash < 0) return {QString(), path};
    return {path.left(slash), path.mid(slash + 1)};
}

// A name without and with its extension; a point that begins the name does
// not begin an extension.
std::pair<QString, QString> splitExtension(const QString& name) {
    return {fileStemOf(name), dottedExtensionOf(name)};
}

// The part after N's last point, when that point is not N's first character.
std::optional<QString> lastPart(const QString& n) {
    if (extensionDotOf(n) < 0) return std::nullopt;
    return fileExtensionOf(n);
}
// The counterpart of `lastPart`, called once that has yielded a part: "Show.en" becomes "Show".
QString withoutLastPart(const QString& n) {
    return fileStemOf(n);
}

// Brackets are missing here but end a token below, so `tidySeparators` leaves them in the name.
bool isNameSeparator(QChar c) {
    return c == u'.' || c == u'_' || c == u'-' || subtitle_scan::isBlank(c);
}
bool isTokenSeparator(QChar c) {
    return isNameSeparator(c) || c == u'[' || c == u']' || c == u'(' || c == u')';
}

// A half-open range of positions, not the text itself, so that the caller can cut the token out of
// the name.
struct Token {
    qsizetype from = 0;
    qsizetype to = 0;
};

// Runs between separators, split again where a lower-case letter meets an
// upper-case one (MovieEnglish is Movie and English).
std::vector<Token> tokensOf(const QString& n) {
    std::vector<Token> tokens;
    qsizetype i = 0;
    while (i < n.size()) {
        if (isTokenSeparator(n[i])) {
            ++i;
            continue;
        }
        const qsizetype from = i;
        // The first character is taken before the loop looks back at `n[i - 1]`. This way a token
        // has at least one character, and the scan moves on even when that character is upper
        // case.
        ++i;
        while (i < n.size() && !isTokenSeparator(n[i]) && !(n[i - 1].isLower() && n[i].isUpper())) ++i;
        tokens.push_back({from, i});
    }
    return tokens;
}

// Runs of two or more separators become one point; separators at the ends go.
QString tidySeparators(const QString& n) {
    QString tidy;
    qsizetype i = 0;
    while (i < n.size()) {
        if (!isNameSeparator(n[i])) {
            tidy.append(n[i++]);
            continue;
        }
        qsizetype end = i;
        while (end < n.size() && isNameSeparator(n[end])) ++end;
        const bool atEdge = i == 0 || end == n.size();
        // A single separator inside the name stays as it was. Cutting "English" out of
        // "Movie.English.2020" leaves "Movie..2020", which becomes "Movie.2020".
        if (!atEdge) tidy.append(end - i >= 2 ? QStringView(u".") : QStringView(n).mid(i, end - i));
        i = end;
    }
    return tidy;
}

// "<V>.<language>[.<flag>...]" ignoring case.
bool isStemLanguageAndFlags(const QString& n, const QString& videoStem) {
    if (!n.startsWith(videoStem + u'.', Qt::CaseInsensitive)) return false;
    // The split keeps empty parts, so the list has at least one entry and `front()` is valid. With
    // the stem "Show", "show.en.forced" fits and "Show.en.2020" does not.
    const QStringList parts = n.mid(videoStem.size() + 1).toLower().split(u'.');
    if (!knownLanguageCode(parts.front())) return false;
    return std::all_of(parts.begin() + 1, parts.end(), isFlagWord);
}

// The language a related subtitle's own name gives, as "Old.en.forced" does.
std::optional<QString> languageFromFileName(const QString& nameWithoutExtension) {
    // Takes any two or three ASCII letters after the last point, without asking the language
    // table: "Old.en.forced" first loses its flag and then gives "en".
    QString n = nameWithoutExtension;
    if (n.endsWith(u".forced"_s)) n.chop(7);
    const qsizetype point = n.lastIndexOf(u'.');
    const qsizetype letters = n.size() - point - 1;
    if (point < 0 || letters < 2 || letters > 3) return std::nullopt;
    const QString word = n.mid(point + 1);
    const bool ascii = std::all_of(word.begin(), word.end(),
                                   [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); });
    return ascii ? std::optional<QString>(word.toLower()) : std::nullopt;
}

}  // namespace

QString textForm(const SubtitleNameFacts& facts) {
    // All values go into one `arg` call, which replaces the markers in a single pass, so a stem
    // that contains "%2" stays as it is.
    return u"SubtitleNameFacts(stem: %1, language: %2, flags: [%3], copyIndex: %4, extension: %5)"_s.arg(
        facts.stem, facts.language.value_or(u"null"_s), facts.flags.join(u", "_s),
        facts.copyIndex ? QString::number(*facts.copyIndex) : u"null"_s, facts.extension);
}

std::optional<QString> knownLanguageCode(const QString& word) {
    const QString lower = word.toLower();
    for (const auto& entry : languageTable()) {
        if (entry.first == lower) return entry.first;
    }
    return codeForAlias(lower);
}

bool isSubtitleFolderName(const QString& name) {
    const QString lower = name.trimmed().toLower();
    return lower == u"subs" || lower == u"subtitles" || lower == u"sub";
}

// The order of the steps decides the result, because each one looks only at the end that the
// earlier ones left. Without a video stem, no copy index is looked for.
SubtitleNameFacts parseSubtitleName(const QString& fileNameOrPath, const std::optional<QString>& videoStem) {
    SubtitleNameFacts facts;
    auto [n, extension] = splitExtension(splitFolder(fileNameOrPath).second);
    facts.extension = extension.toLower();

    if (videoStem) {
        // A number at the very end would hide the flags and the language from the steps below, so
        // it goes first: with the stem "Show", "Show.en.forced.2.srt" gives copy 2 and leaves
        // "Show.en.forced". It is taken only when the rest is exactly stem, language and flags, so
        // that a number belonging to a title stays.
        if (const auto tail = lastPart(n);
            tail && copyIndexOf(*tail) && isStemLanguageAndFlags(withoutLastPart(n), *videoStem)) {
            facts.copyIndex = copyIndexOf(*tail);
            n = withoutLastPart(n);
        }
    }
    // Flags go before the language, so a final "hi" is the flag and not Hindi; "Show.hin.srt" does
    // give the language "hi".
    for (auto tail = lastPart(n); tail && isFlagWord(tail->toLower()); tail = lastPart(n)) {
        facts.flags.append(tail->toLower());
        n = withoutLastPart(n);
    }
    // The loop collected the flags from right to left; sorting gives the same list however the
    // name ordered them.
    std::stable_sort(facts.flags.begin(), facts.flags.end(),
                     [](const QString& a, const QString& b) { return flagRank(a) < flagRank(b); });
    if (const auto tail = lastPart(n)) {
        if (const auto code = knownLanguageCode(*tail)) {
            facts.language = code;
            n = withoutLastPart(n);
        }
    }
    // Only when no language stood at the end are the words inside the name searched, from the
    // left, and the first alias wins: "MovieEnglish.srt" gives "en" and the stem "Movie".
    if (!facts.language) {
        for (const Token& token : tokensOf(n)) {
            if (const auto code = codeForAlias(n.mid(token.from, token.to - token.from).toLower())) {
                facts.language = code;
                n = tidySeparators(n.left(token.from) + n.mid(token.to));
                break;
            }
        }
    }
    // Handles the number before the language. "Show.2.en.srt" is down to "Show.2" by now, which
    // gives copy 2 and the stem "Show". The rest must be the number alone.
    if (videoStem && !facts.copyIndex && n.startsWith(*videoStem + u'.', Qt::CaseInsensitive)) {
        if (const auto index = copyIndexOf(n.mid(videoStem->size() + 1))) {
            facts.copyIndex = index;
            // Cut from the name itself and not copied from the video, so the stem keeps the
            // sidecar's own letter case.
            n = n.left(videoStem->size());
        }
    }
    facts.stem = n;
    return facts;
}

std::optional<QString> sidecarNameForStem(const SubtitleNameFacts& facts, const QString& newStem) {
    if (!facts.language) return std::nullopt;
    QString name = newStem;
    if (facts.copyIndex && *facts.copyIndex >= 2) name += u'.' + QString::number(*facts.copyIndex);
    name += u'.' + *facts.language;
    // Sorted again because a caller can fill the facts by hand, without `parseSubtitleName`.
    QStringList flags = facts.flags;
    std::stable_sort(flags.begin(), flags.end(),
                     [](const QString& a, const QString& b) { return flagRank(a) < flagRank(b); });
    for (const QString& flag : flags) name += u'.' + flag;
    // The extension in the facts already has its point, unlike the one that `buildSidecarName`
    // takes. "Show.2.en.forced.srt" moved to the stem "New" becomes "New.2.en.forced.srt".
    return name + facts.extension;
}

bool isSafeLanguageTag(const QString& language) {
    const QString tag = language.trimmed().toLower();
    if (tag.isEmpty()) return false;
    // A hyphen at either end, or two in a row, yields an empty part and is refused: "pt-br"
    // passes, "en--us" does not. Points and slashes fail the character test, which keeps a tag
    // from changing the folder or the extension.
    for (const QStringView part : QStringView(tag).split(u'-')) {
        if (part.isEmpty() || part.size() > 8) return false;
        for (const QChar c : part) {
            if (!((c >= u'a' && c <= u'z') || isAsciiDigit(c))) return false;
        }
    }
    return true;
}

QString conventionLanguageCode(const QString& language, const QString& convention) {
    const QString lower = language.trimmed().toLower();
    // Has to come before the tag test, which refuses empty text and would turn "no language" into
    // "und".
    if (lower.isEmpty()) return lower;
    if (!isSafeLanguageTag(lower)) return u"und"_s;
    // "fr" becomes "fre" under "kodi"; a code missing from that table, or a longer tag such as
    // "pt-br", is written unchanged.
    if (convention == u"kodi" && lower.size() == 2) return bibliographicCode(lower).value_or(lower);
    return lower;
}

// Copy number 2, forced, "srt" and "en" for "/v/Show.mkv" give "Show.2.en.forced.srt". The result
// is a name without folder, and the extension is passed without its point.
QString buildSidecarName(int copyNumber, bool forced, const QString& extension, const QString& language,
                         const QString& convention, const QString& videoPath) {
    QString name = splitExtension(splitFolder(videoPath).second).first;
    if (copyNumber >= 2) name += u'.' + QString::number(copyNumber);
    if (const QString part = conventionLanguageCode(language, convention); !part.isEmpty()) name += u'.' + part;
    if (forced) name += u".forced"_s;
    return name + u'.' + extension;
}

// Differs from `conventionLanguageCode` in that an empty language becomes "und" too, so the result
// is never empty.
QString languageOrUnd(const std::optional<QString>& language) {
    const QString lower = language.value_or(QString()).trimmed().toLower();
    return isSafeLanguageTag(lower) ? lower : u"und"_s;
}

Result<QString> freeSidecarName(const QString& extension, const QString& language, const QString& videoPath,
                                bool forced) {
    const auto [folder, videoName] = splitFolder(videoPath);
    // The first round writes no number, so the plain name is tried before ".2".
    for (int n = 1; n <= kLastCopyNumber; ++n) {
        const QString name = buildSidecarName(n, forced, extension, language, u"plex_standard"_s, videoPath);
        // Checked in each round because the number lengthens the name: a plain name of 254 bytes
        // fits, but with ".2" it has 256 and the search ends with this error.
        if (name.toUtf8().size() > kLongestFileNameBytes) {
            return tl::make_unexpected(
                u"A subtitle of %1 would get a name longer than the file system allows; shorten the video's name first."_s
                    .arg(videoName));
        }
        // An empty folder with a leading "/" means the root, so "/Show.mkv" gives "/Show.srt",
        // while the bare "Show.mkv" gives a bare name.
        const QString candidate = folder.isEmpty() && !videoPath.startsWith(u'/') ? name : folder + u'/' + name;
        if (!fileIdentity(candidate).has_value()) return candidate;
    }
    return tl::make_unexpected(u"There are too many subtitles called %1 already."_s.arg(videoName));
}

// SSA is copied under the extension "ass". A codec not named here, an unknown one included, is
// marked for conversion to SRT.
std::optional<SidecarFormat> sidecarFormatForCodec(const QString& codec) {
    const QString lower = codec.toLower();
    if (lower == u"subrip" || lower == u"srt") return SidecarFormat{false, u"srt"_s};
    if (lower == u"ass" || lower == u"ssa") return SidecarFormat{false, u"ass"_s};
    if (lower == u"webvtt") return SidecarFormat{false, u"vtt"_s};
    if (lower == u"hdmv_pgs_subtitle") return SidecarFormat{false, u"sup"_s};
    if (lower == u"dvd_subtitle") return std::nullopt;
    return SidecarFormat{true, u"srt"_s};
}

bool continuesStem(const QString& name, const QString& stem) {
    // The length test guards the index after it. The point keeps "Show2.nfo" from continuing
    // "Show".
    return name.size() > stem.size() && name[stem.size()] == u'.' &&
           QStringView(name).left(stem.size()).compare(stem, Qt::CaseInsensitive) == 0;
}

// For the base "/v/New", "/v/Old.en.forced.srt" gets the target "/v/New.en.forced.srt" and the
// note "language: en, forced". Whether the target is already taken is not looked at here.
std::optional<RelatedSubtitleRename> relatedSubtitleTarget(const QString& newBasePath, const QString& subtitlePath,
                                                           const QString& relationKind, const QVariantMap& metadata) {
    const auto [stem, extension] = splitExtension(splitFolder(subtitlePath).second);
    if (extension.isEmpty()) return std::nullopt;
    std::optional<QString> language;
    const QVariant given = metadata.value(u"language"_s);
    // The type is tested because `toString` would also turn a number into text. A value that fails
    // any of these tests falls back to the file name.
    if (given.typeId() == QMetaType::QString && !given.toString().trimmed().isEmpty() &&
        isSafeLanguageTag(given.toString())) {
        language = given.toString().trimmed().toLower();
    } else {
        language = languageFromFileName(stem);
    }
    const QVariant forcedValue = metadata.value(u"forced"_s);
    // Only a real boolean counts in the metadata; the text "true" does not. The path can still
    // make the subtitle forced when the metadata says false.
    const bool forced = (forcedValue.typeId() == QMetaType::Bool && forcedValue.toBool()) ||
                        subtitlePath.toLower().contains(u".forced"_s);
    QString target = newBasePath;
    QStringList note;
    if (language) {
        target += u'.' + *language;
        note << u"language: "_s + *language;
    }
    if (forced) {
        target += u".forced"_s;
        note << u"forced"_s;
    }
    return RelatedSubtitleRename{subtitlePath, target + extension, relationKind,
                                 note.isEmpty() ? std::nullopt : std::optional<QString>(note.join(u", "_s))};
}

}  // namespace vlx

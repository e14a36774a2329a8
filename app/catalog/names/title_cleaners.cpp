/*
 * Recognises release words, years and checksums in names and cleans titles of them.
 * cleanEpisodeTitle first deals with release brackets and then, unless a leading bracket holds the
 * title, hands over to cleanTitleText, which mends separators, lets judgeBracketGroup decide on
 * each bracket and collapses white space last. releaseWordKind answers from a sorted table, and
 * firstYearIn and withoutYears share the search of indexOfYear. The later part holds small text
 * scans, mostly written as loops. No function keeps state between calls beyond its constant
 * patterns and tables.
 */
#include "app/catalog/names/title_cleaners.h"

#include "app/catalog/names/identify_regex.h"
#include "app/core/ascii_digits.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace vlx {

namespace {

char16_t asciiLower(QChar c) {
    return c >= u'A' && c <= u'Z' ? char16_t(c.unicode() + (u'a' - u'A')) : c.unicode();
}

}  // namespace

// Takes 1900 to 2099 with nothing around the four digits; indexOfYear is the one to find a year
// inside a longer text.
bool isYearWord(QStringView word) {
    return word.size() == 4 && ((word[0] == u'1' && word[1] == u'9') || (word[0] == u'2' && word[1] == u'0')) &&
           isAsciiDigit(word[2]) && isAsciiDigit(word[3]);
}

bool isResolutionWord(QStringView word) {
    // Two characters are "4k" or "8k"; the longer forms are three or four digits and a letter, as
    // in "720p", "1080i" or "2160P".
    if (word.size() == 2) return (word[0] == u'4' || word[0] == u'8') && asciiLower(word[1]) == u'k';
    if (word.size() != 4 && word.size() != 5) return false;
    const char16_t last = asciiLower(word.back());
    return (last == u'p' || last == u'k' || last == u'i') && isAsciiDigits(word.chopped(1));
}

namespace {

struct ReleaseWordEntry {
    std::u16string_view word;
    // Also an everyday word, of titles as well as of releases.
    bool everyday = false;
};

constexpr bool kEveryday = true;

}  // namespace

ReleaseWordKind releaseWordKind(QStringView word) {
    // Sorted, for the binary search; every word is looked up, so no pattern and no allocation.
    // clang-format off
    static constexpr std::array<ReleaseWordEntry, 86> kWords{{
        {u"10bit"}, {u"3d"}, {u"aac"}, {u"ac3"}, {u"atmos"}, {u"av1"}, {u"bd"}, {u"bdr"}, {u"bdrip"}, {u"blu-ray"},
        {u"bluray"}, {u"brrip"}, {u"danish", kEveryday}, {u"divx"}, {u"dovi"}, {u"dsr"}, {u"dts"}, {u"dual", kEveryday},
        {u"dubbed", kEveryday}, {u"dutch", kEveryday}, {u"dv", kEveryday}, {u"dvd"}, {u"dvd5"}, {u"dvd9"}, {u"dvdivx"},
        {u"dvdr"}, {u"dvdrip"}, {u"dvdscr"}, {u"eac3"}, {u"english", kEveryday}, {u"extended", kEveryday},
        {u"finnish", kEveryday}, {u"flac"}, {u"french", kEveryday}, {u"german", kEveryday}, {u"h.264"}, {u"h.265"},
        {u"h264"}, {u"h265"}, {u"hdr1"}, {u"hdr10"}, {u"hdrip"}, {u"hdtv"}, {u"hdtvrip"}, {u"hevc"},
        {u"internal", kEveryday}, {u"italian", kEveryday}, {u"japanese", kEveryday}, {u"korean", kEveryday}, {u"mp3"},
        {u"multi", kEveryday}, {u"nordic", kEveryday}, {u"norwegian", kEveryday}, {u"ntsc"}, {u"opus", kEveryday},
        {u"pal", kEveryday}, {u"pdtv"}, {u"polish", kEveryday}, {u"proper", kEveryday}, {u"remastered", kEveryday},
        {u"remux"}, {u"repack"}, {u"rerip"}, {u"russian", kEveryday}, {u"satrip"}, {u"screener"}, {u"sdtv"},
        {u"spanish", kEveryday}, {u"subbed", kEveryday}, {u"subfrench"}, {u"swedish", kEveryday}, {u"truefrench"},
        {u"truehd"}, {u"tvrip"}, {u"uncut", kEveryday}, {u"vf2"}, {u"vff"}, {u"vfq"}, {u"vost"}, {u"vostfr"}, {u"vp9"},
        {u"web-dl"}, {u"web-rip"}, {u"x264"}, {u"x265"}, {u"xvid"},
    }};
    // clang-format on
    constexpr auto byWord = [](const ReleaseWordEntry& a, const ReleaseWordEntry& b) { return a.word < b.word; };
    // A word added out of order stops the build, where the binary search would miss words without
    // notice. Too few rows for the array size stop it too: the rest would be empty words, which
    // sort before "xvid".
    static_assert(std::is_sorted(kWords.begin(), kWords.end(), byWord));
    // The length of "remastered" and "truefrench"; it is also the size of the buffer below, so a
    // longer word in the table needs a larger value here or it is not found.
    constexpr qsizetype kLongest = 10;
    if (word.size() < 2 || word.size() > kLongest) return ReleaseWordKind::None;
    std::array<char16_t, kLongest> lower{};
    std::transform(word.begin(), word.end(), lower.begin(), asciiLower);
    const ReleaseWordEntry key{std::u16string_view(lower.data(), size_t(word.size()))};
    // lower_bound gives the first row not below the key, which may be another word: "hdtvx" lands
    // on "hevc", so equality is tested as well.
    if (const auto* found = std::lower_bound(kWords.begin(), kWords.end(), key, byWord);
        found != kWords.end() && found->word == key.word) {
        return found->everyday ? ReleaseWordKind::Everyday : ReleaseWordKind::Tag;
    }
    // The further spellings: webdl and webrip, and audio channels written "5.1c" or "5.1ch".
    const std::u16string_view k = key.word;
    if (k == u"webdl" || k == u"webrip") return ReleaseWordKind::Tag;
    const bool channels = (k.size() == 4 || (k.size() == 5 && k[4] == u'h')) && isAsciiDigit(k[0]) && k[1] == u'.' &&
                          isAsciiDigit(k[2]) && k[3] == u'c';
    return channels ? ReleaseWordKind::Tag : ReleaseWordKind::None;
}

bool isReleaseWord(QStringView word) {
    return releaseWordKind(word) != ReleaseWordKind::None;
}

bool isReleaseChecksum(const QString& text) {
    // Eight hexadecimal characters with at least one digit: "1A2B3C4D" passes, "DEADBEEF" does
    // not.
    static const QRegularExpression checksum = compilePattern(u"^(?=[A-Za-z]*\\d)[0-9A-Fa-f]{8}$");
    return checksum.match(text.trimmed()).hasMatch();
}

namespace {

// What a bracket group of a title turns into: kept as "(inner)" when it reads like a short
// qualifier such as (US) or (Director Cut), removed when it holds a year, a release word, a
// release's checksum or anything longer or stranger.
QString judgeBracketGroup(const QString& rawInner) {
    static const QRegularExpression qualifier = compilePattern(u"^[A-Za-z][A-Za-z0-9 .]*$");
    const QString inner = rawInner.trimmed();
    // These tests come before the qualifier pattern because it would accept their finds:
    // "A1B2C3D4" and "German" also begin with a letter and are short enough.
    if (inner.isEmpty() || isReleaseChecksum(inner)) return {};
    if (isYearWord(inner) || isReleaseWord(inner)) return {};
    // "Director Cut" has just the 12 characters allowed; "Directors Cut" has 13 and is dropped.
    if (!isResolutionWord(inner) && inner.size() <= 12 && qualifier.match(inner).hasMatch()) {
        return QStringLiteral("(") + inner + QStringLiteral(")");
    }
    return {};
}

}  // namespace

QString cleanTitleText(const QString& text) {
    static const QRegularExpression apostrophe =
        compilePattern(u"(\\w)_(s\\b|t\\b|re\\b|d\\b|ll\\b|ve\\b|m\\b)", MatchCase::Insensitive);
    static const QRegularExpression manyDots = compilePattern(u"\\.{4,}");
    static const QRegularExpression twoDots = compilePattern(u"\\.{2}");
    static const QRegularExpression bracketGroup = compilePattern(u"[\\[\\(\\{](.*?)[\\]\\}\\)]");
    static const QRegularExpression edgeDashes = compilePattern(u"^[-]+|[-]+$");

    // Each step runs only on a text that holds what it mends: every title passes here.
    QString t = text;
    // "Grey_s Anatomy" becomes "Grey's Anatomy"; an underscore before anything but these endings
    // stays.
    if (t.contains(u'_')) t.replace(apostrophe, QStringLiteral("\\1'\\2"));
    if (t.contains(QStringLiteral(".."))) {
        t.replace(manyDots, QStringLiteral("."));
        t.replace(twoDots, QStringLiteral("."));
    }
    // Done before the brackets are judged, so a group is judged with blanks for its dots: "[U.S]"
    // is kept as "(U S)".
    t.replace(u'.', u' ');

    QString judged;
    if (t.contains(u'[') || t.contains(u'(') || t.contains(u'{')) {
        judged.reserve(t.size());
        // The end of the previous group: text between groups is copied, the group itself replaced
        // by its verdict. Opening and closing signs need not be of one kind, and a kept group gets
        // round brackets, so "[US]" becomes "(US)".
        qsizetype last = 0;
        for (auto it = bracketGroup.globalMatch(t); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            judged += QStringView(t).mid(last, m.capturedStart() - last);
            judged += judgeBracketGroup(m.captured(1));
            last = m.capturedEnd();
        }
        judged += QStringView(t).mid(last);
    } else {
        judged = t;
    }

    judged = judged.trimmed();
    if (judged.startsWith(u'-') || judged.endsWith(u'-')) {
        judged.remove(edgeDashes);
        judged = judged.trimmed();
    }
    // A removed group leaves the blanks on both sides: "Show [720p] Name" holds two in a row until
    // here.
    return collapsedWhiteSpace(judged);
}

QString cleanEpisodeTitle(const QString& text) {
    static const QRegularExpression releaseGroupTail = compilePattern(
        u"\\s*[(\\[][^)\\]]*\\b(?:\\d{3,4}[pki]|[48]k|(?:x|h)\\.?26\\d|hevc|av1|web-?dl|web-?rip|bluray|blu-ray|hdtv|"
        u"dvdrip|bdrip|remux|aac|ac3|dts|truehd|atmos|hdr(?:10)?|dovi|dv|repack|proper|edge\\d*|rarbg|yify|yts|psa|"
        u"tigole)\\b.*$",
        MatchCase::Insensitive);
    static const QRegularExpression leadingGroup = compilePattern(u"^\\s*[(\\[]\\s*(.+?)\\s*[)\\]]");
    static const QRegularExpression letter = compilePattern(u"\\p{L}");
    static const QRegularExpression releaseInner =
        compilePattern(u"^\\d{3,4}[pki]|^\\d+\\.\\d+|x264|hevc|webrip", MatchCase::Insensitive);

    QString t = text.trimmed();
    if (t.isEmpty()) return {};
    // Cuts from the bracket to the end of the text, not just the group: "Pilot (1080p WEB-DL)
    // extra" leaves "Pilot".
    t.remove(releaseGroupTail);
    t = t.trimmed();

    const QRegularExpressionMatch lead = leadingGroup.match(t);
    if (lead.hasMatch()) {
        QString inner = lead.captured(1).trimmed();
        // A leading group that reads as a title is the whole result and what follows it is
        // dropped: "[Pilot] part" gives "Pilot". It does not pass through cleanTitleText, so its
        // dots stay. A group such as "[12]" has no letter and goes on to the general cleaning.
        if (inner.size() >= 2 && letter.match(inner).hasMatch() && !releaseInner.match(inner).hasMatch() &&
            !isReleaseChecksum(inner) && !isReleaseWord(inner)) {
            return collapsedWhiteSpace(inner);
        }
    }
    return cleanTitleText(t);
}

QString withArticleFirst(const QString& title) {
    static const QRegularExpression trailingArticle =
        compilePattern(u"^(.*\\S)\\s*,\\s*(the|a|an)(\\s*\\([^()]*\\))?$", MatchCase::Insensitive);
    if (!title.contains(u',')) return title;
    const QRegularExpressionMatch m = trailingArticle.match(title);
    if (!m.hasMatch()) return title;
    const QString article = m.captured(2);
    // "Office, The (US)" splits into "Office", "The" and " (US)" and is joined as "The Office
    // (US)"; the article's case is made uniform, so "THE" gives "The".
    return article.left(1).toUpper() + article.mid(1).toLower() + u' ' + m.captured(1) + m.captured(3);
}

QString withCountryBracketed(const QString& title) {
    static const QRegularExpression trailingCountry = compilePattern(u"\\s+(US|UK|AU|NZ|CA)$");
    static const QRegularExpression lowerLetter = compilePattern(u"\\p{Ll}");
    if (title.isEmpty() || !title.back().isUpper()) return title;
    const QRegularExpressionMatch m = trailingCountry.match(title);
    // A code needs a lower-case letter somewhere before it: "Shameless US" gives "Shameless (US)",
    // while "THIS IS US" stays, since "US" may be a plain word in a title all in capitals.
    if (!m.hasMatch() || !lowerLetter.match(QStringView(title).left(m.capturedStart())).hasMatch()) return title;
    return title.left(m.capturedStart()) + QStringLiteral(" (") + m.captured(1) + u')';
}

namespace {

// A character of the patterns' \w: ASCII letters, digits and "_".
bool asciiWordCharacter(QChar c) {
    return isAsciiDigit(c) || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

}  // namespace

// Finds 1900 to 2099 standing free of ASCII word characters: "Movie.2010.mkv" gives 6, "20105" and
// "Show_2010" give -1. A negative from counts as 0.
qsizetype indexOfYear(const QString& text, qsizetype from) {
    // Written out rather than as a pattern: every name and title is searched for its year.
    for (qsizetype i = std::max<qsizetype>(from, 0); i + 4 <= text.size(); ++i) {
        const bool century = (text[i] == u'1' && text[i + 1] == u'9') || (text[i] == u'2' && text[i + 1] == u'0');
        if (!century || !isAsciiDigit(text[i + 2]) || !isAsciiDigit(text[i + 3])) continue;
        if (i > 0 && asciiWordCharacter(text[i - 1])) continue;
        if (i + 4 < text.size() && asciiWordCharacter(text[i + 4])) continue;
        return i;
    }
    return -1;
}

std::optional<QString> firstYearIn(const QString& text) {
    const qsizetype at = indexOfYear(text);
    if (at < 0) return std::nullopt;
    return text.mid(at, 4);
}

QString withoutYears(const QString& text) {
    QString out;
    qsizetype kept = 0;
    for (qsizetype at = indexOfYear(text); at >= 0; at = indexOfYear(text, kept)) {
        // A bracket on either side goes with the year, each judged on its own. at > kept keeps
        // start from reaching back into text already passed. In "Dune (2021)" at is 6, start 5 and
        // end 11, which leaves "Dune" and its blank.
        const qsizetype start = at > kept && text[at - 1] == u'(' ? at - 1 : at;
        const qsizetype end = at + 4 < text.size() && text[at + 4] == u')' ? at + 5 : at + 4;
        out += QStringView(text).mid(kept, start - kept);
        kept = end;
    }
    if (kept == 0) return text;
    out += QStringView(text).mid(kept);
    return out;
}

// Not the set of QChar::isSpace: U+FEFF counts here and U+0085 does not, so the two can't stand in
// for each other.
bool isPatternWhiteSpace(QChar c) {
    const char16_t u = c.unicode();
    return u == u' ' || (u >= 0x09 && u <= 0x0D) || u == 0xA0 || u == 0x1680 || (u >= 0x2000 && u <= 0x200A) ||
           u == 0x2028 || u == 0x2029 || u == 0x202F || u == 0x205F || u == 0x3000 || u == 0xFEFF;
}

QString collapsedWhiteSpace(const QString& text) {
    // Most titles hold single spaces only and are given back as they are.
    bool changes = false;
    for (qsizetype i = 0; i < text.size() && !changes; ++i) {
        if (!isPatternWhiteSpace(text[i])) continue;
        changes = text[i] != u' ' || (i + 1 < text.size() && isPatternWhiteSpace(text[i + 1]));
    }
    if (!changes) return text;
    QString out;
    out.reserve(text.size());
    bool inRun = false;
    for (const QChar c : text) {
        const bool white = isPatternWhiteSpace(c);
        if (!white) {
            out += c;
        } else if (!inRun) {
            // A run at either end shrinks to one blank too and is not trimmed; the cleaners above
            // trim before they call.
            out += u' ';
        }
        inRun = white;
    }
    return out;
}

QString asciiLowered(const QString& text) {
    QString lower = text;
    for (QChar& c : lower) {
        if (c >= u'A' && c <= u'Z') c = QChar(char16_t(c.unicode() + (u'a' - u'A')));
    }
    return lower;
}

bool caselessAsciiAt(QStringView text, qsizetype at, std::u16string_view word) {
    // Also refuses an at beyond the end, where the difference is negative. Below, the text alone
    // is folded, so word has to be given in folded form.
    if (at < 0 || text.size() - at < qsizetype(word.size())) return false;
    for (size_t k = 0; k < word.size(); ++k) {
        if (caselessAscii(text[at + qsizetype(k)]) != word[k]) return false;
    }
    return true;
}

// Blanks may stand between the two, and the letter may end a longer word: "e05", "e 05" and
// "episode 5" each pass for "e". Case is compared as given.
bool letterBeforeDigit(const QString& lowerText, char16_t letter) {
    for (qsizetype i = 0; i + 1 < lowerText.size(); ++i) {
        if (lowerText[i] != letter) continue;
        qsizetype j = i + 1;
        while (j < lowerText.size() && lowerText[j] == u' ') ++j;
        if (j < lowerText.size() && isAsciiDigit(lowerText[j])) return true;
    }
    return false;
}

bool mentions(QStringView text, QStringView word) {
    // A plain loop: the library's searches cost more to set up than these short texts take to read.
    const qsizetype length = word.size();
    // An empty word is found in any text; the loop below reads wanted[0] and relies on this
    // return.
    if (length == 0) return true;
    const char16_t* chars = text.utf16();
    const char16_t* wanted = word.utf16();
    for (qsizetype i = 0; i + length <= text.size(); ++i) {
        if (chars[i] == wanted[0] && std::equal(wanted + 1, wanted + length, chars + i + 1)) return true;
    }
    return false;
}

bool mentionsAny(QStringView text, std::initializer_list<QStringView> words) {
    // A position is compared only where the two characters there begin one of the words: each
    // pair is marked in a table of 4,096 bits (six bits of each character).
    const auto pairKey = [](char16_t first, char16_t second) { return (unsigned(first & 63) << 6) | (second & 63); };
    std::array<quint64, 64> pairs{};
    for (const QStringView word : words) {
        if (word.size() < 2) {
            if (mentions(text, word)) return true;
            continue;
        }
        // For "ep" the low six bits are 37 and 48, so the key is 37 * 64 + 48 = 2416: bit 48 of
        // pairs[37].
        const unsigned key = pairKey(word[0].unicode(), word[1].unicode());
        pairs[key >> 6] |= quint64(1) << (key & 63);
    }
    const char16_t* chars = text.utf16();
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        const unsigned key = pairKey(chars[i], chars[i + 1]);
        if (((pairs[key >> 6] >> (key & 63)) & 1) == 0) continue;
        // Characters that share their low six bits, such as "e" and "%", share marks, so a marked
        // pair is just a hint and the words are compared in full.
        for (const QStringView word : words) {
            if (word.size() >= 2 && word.size() <= text.size() - i &&
                std::equal(word.utf16(), word.utf16() + word.size(), chars + i)) {
                return true;
            }
        }
    }
    return false;
}

QString alnumKey(const QString& text) {
    // Keeps letters and digits of every script and joins the words: "M*A*S*H" gives "mash".
    static const QRegularExpression other = compilePattern(u"[^\\p{L}\\p{N}]");
    return text.toLower().remove(other);
}

}  // namespace vlx

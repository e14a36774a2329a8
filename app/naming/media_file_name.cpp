/*
 * Builds the file name of an episode or film from its facts. buildNameFromSettings fills a
 * MediaFileNameInput from the settings and hands it to buildMediaFileName, which cleans the title
 * and extension and passes them to filmName or episodeName by kind. Those two collect the pieces
 * that must survive (code, part, year, edition), then shorten the free text until the name fits
 * kMaxNameBytes. The result comes back for a last guard and cap. Only compiled patterns are kept
 * between calls.
 */
#include "app/naming/media_file_name.h"

#include "app/catalog/names/identify_regex.h"
#include "app/catalog/names/naming_text.h"

#include <QFileInfo>

namespace vlx {
namespace {

const QString kScene = QStringLiteral("Scene");
const QString kPlex = QStringLiteral("Plex");

// The longest run of listed episode codes ("E01E02E03...") a name carries; a longer range is
// written as its first and last episode so that the code never has to be cut.
constexpr qsizetype kMaxListedCodeLength = kMaxNameBytes / 2;

// Limits are counted in UTF-8 bytes, not in the UTF-16 units of QString::size: "é" is one unit but
// two bytes.
qsizetype byteSize(const QString& text) {
    return text.toUtf8().size();
}

// Pads to at least two digits: 7 gives "07", while 123 stays "123".
QString padded(int number) {
    return QString::number(number).rightJustified(2, u'0');
}

// A show title that still carries the episode marker of the file it came from ("Show - E05",
// "Show.S01E05") loses it; a title that is nothing but the marker stays.
QString withoutEpisodeMarker(const QString& title) {
    // This pattern matches anywhere in the title, while trailingCode matches only at the end and
    // needs a dot or space before its "S". "Show S01E01-E02" first loses "-E02" here, then "
    // S01E01", leaving "Show".
    static const QRegularExpression dashMarker =
        compilePattern(u"\\s*[-\u2013\u2014]\\s*E\\d{1,3}\\b", MatchCase::Insensitive);
    static const QRegularExpression trailingCode =
        compilePattern(u"[.\\s]+S\\d{1,2}E\\d{1,3}(?:[.\\s\\-]*E\\d{1,3})*\\s*$", MatchCase::Insensitive);
    QString cleaned = title;
    cleaned.remove(dashMarker);
    cleaned = cleaned.trimmed();
    cleaned.replace(trailingCode, QString());
    cleaned = cleaned.trimmed();
    return cleaned.isEmpty() ? title : cleaned;
}

// An episode title that is empty, only digits and punctuation, or itself an episode marker
// would only repeat the code.
bool usableEpisodeTitle(const QString& trimmed) {
    static const QRegularExpression dashMarker = compilePattern(u" - E\\d{1,3}\\b", MatchCase::Insensitive);
    static const QRegularExpression code =
        compilePattern(u"\\bS\\d{1,2}E\\d{1,3}(?:[.\\s\\-]*E\\d{1,3})*", MatchCase::Insensitive);
    // A letter of any script counts, so "1984" or "24.5" is refused as an episode title.
    static const QRegularExpression letter = compilePattern(u"\\p{L}");
    return !trimmed.isEmpty() && !trimmed.contains(dashMarker) && !trimmed.contains(code) && trimmed.contains(letter);
}

// Season 1, episodes 1 to 3, gives "S01E01E02E03" for Plex and "S01E01-E03" for other platforms. A
// missing season or episode is written as 01.
QString episodeCodeFor(const MediaFileNameInput& in) {
    const int season = in.season.value_or(1);
    const int first = in.episode.value_or(1);
    const QString single = u'S' + padded(season) + u'E' + padded(first);
    // An end at or before the start is no range. A missing start compares as 0, so an end of 3
    // alone still gives a range from E01.
    if (!in.episodeEnd || in.episode.value_or(0) >= *in.episodeEnd) return single;
    const int last = *in.episodeEnd;
    if (in.platform == kPlex) {
        QString listed = u'S' + padded(season);
        // The length test also ends the loop, so a huge range stops soon after passing the limit
        // and falls through to the first-and-last form. The code is plain ASCII, so its size
        // equals its bytes.
        for (int n = first; n <= last && listed.size() <= kMaxListedCodeLength; ++n) listed += u'E' + padded(n);
        if (listed.size() <= kMaxListedCodeLength) return listed;
    }
    return single + QStringLiteral("-E") + padded(last);
}

QString partSuffix(const MediaFileNameInput& in) {
    if (!in.part) return {};
    const QString number = QString::number(*in.part);
    // The format is tested before the platform: part 2 in Scene format is ".Part2" even when the
    // platform is Plex, whose "-pt2" applies to the other formats.
    if (in.format == kScene) return QStringLiteral(".Part") + number;
    if (in.platform == kPlex) return QStringLiteral("-pt") + number;
    return QStringLiteral(" - Part ") + number;
}

QString editionSuffix(const MediaFileNameInput& in) {
    if (!in.edition) return {};
    const QString edition = sanitizeFileName(*in.edition);
    if (edition.isEmpty()) return {};
    if (in.format == kScene) return u'.' + edition;
    if (in.platform == kPlex) return QStringLiteral(" {edition-") + edition + u'}';
    return QStringLiteral(" - ") + edition;
}

QString yearSuffix(const MediaFileNameInput& in) {
    if (!in.year) return {};
    const QString year = sanitizeFileName(*in.year);
    // Checked after cleaning, so a year with nothing usable leaves no empty brackets or lone dot.
    if (year.isEmpty()) return {};
    if (in.format == kScene) return u'.' + year;
    return QStringLiteral(" (") + year + u')';
}

// A piece cut to fit the bytes the rest of the name leaves, without the spaces and dots a cut
// leaves at its end (they would run into the next separator or the extension's dot).
QString cutPiece(const QString& piece, qsizetype maxBytes) {
    // Callers subtract without checking, so the budget can be zero or negative; the piece is then
    // dropped whole.
    if (maxBytes <= 0) return {};
    QString cut = cutToUtf8Bytes(piece, maxBytes);
    while (!cut.isEmpty() && (cut.back().isSpace() || cut.back() == u'.')) cut.chop(1);
    return cut;
}

QString withoutLeadingSeparators(QString text) {
    qsizetype start = 0;
    while (start < text.size() && (text[start] == u'.' || text[start].isSpace())) ++start;
    return text.mid(start);
}

QString filmName(const QString& title, const MediaFileNameInput& in, const QString& extension) {
    const QString after = yearSuffix(in) + editionSuffix(in);
    QString name = title;
    // The title gets what the fixed pieces leave: " (1995)" takes 7 bytes and ".mkv" 4, so
    // kMaxNameBytes - 11 remain.
    const qsizetype room = kMaxNameBytes - byteSize(after) - byteSize(extension);
    if (byteSize(name) > room) name = cutPiece(name, room);
    // Without a title the suffix would lead the name: " (1995)" becomes "(1995)" and Scene's
    // ".1995" becomes "1995".
    QString stem = withoutLeadingSeparators(name + after);
    if (stem.isEmpty()) return {};
    // A title that already ends in the extension does not get it twice. An empty extension also
    // counts as present, so nothing is added.
    if (!stem.toLower().endsWith(extension.toLower())) stem += extension;
    return stem;
}

QString episodeName(QString title, const MediaFileNameInput& in, const QString& extension) {
    const QString separator = in.format == kPlex ? QStringLiteral(" - ") : QStringLiteral(".");
    const QString code = episodeCodeFor(in) + partSuffix(in);
    QString episodeTitle;
    if (const QString trimmed = in.episodeTitle.value_or(QString()).trimmed(); usableEpisodeTitle(trimmed)) {
        episodeTitle = sanitizeFileName(capitalizeName(trimmed, in.format, in.language, in.wordCapitalization));
    }
    // Captures by reference, so each call measures or returns the pieces as they stand after the
    // cuts so far. An empty piece takes its separator with it.
    auto join = [&]() -> QString {
        QString name = title.isEmpty() ? code : title + separator + code;
        if (!episodeTitle.isEmpty()) name += separator + episodeTitle;
        return name + extension;
    };
    // Too long for a file name: the episode title gives way first, then the show name; the
    // code and the extension always stay.
    if (const qsizetype over = byteSize(join()) - kMaxNameBytes; over > 0 && !episodeTitle.isEmpty()) {
        // Ten bytes too many turn a 30-byte episode title into at most 20; forty too many make the
        // budget negative and remove it.
        episodeTitle = cutPiece(episodeTitle, byteSize(episodeTitle) - over);
    }
    // Measured again, because the show title is cut only by what the first cut did not recover.
    if (const qsizetype over = byteSize(join()) - kMaxNameBytes; over > 0 && !title.isEmpty()) {
        title = cutPiece(title, byteSize(title) - over);
    }
    return join();
}

}  // namespace

QString capitalizeName(const QString& text, const QString& format, const QString& language,
                       const QString& wordCapitalization) {
    if (text.isEmpty()) return text;
    QString out = text;
    if (wordCapitalization == u"title_case") {
        out = titleCase(text, language);
    } else if (wordCapitalization == u"upper") {
        out = text.toUpper();
    } else if (wordCapitalization == u"lower") {
        out = text.toLower();
    }
    // Spaces become dots last, so the case change above still sees separate words.
    if (format == kScene) out.replace(u' ', u'.');
    return out;
}

QString buildMediaFileName(const MediaFileNameInput& input) {
    const bool film = input.kind == MediaKind::Movie;
    QString title = input.title;
    // Only episodes lose a marker; a film title is taken as it is.
    if (!film && !title.trimmed().isEmpty()) title = withoutEpisodeMarker(title);
    title = sanitizeFileName(capitalizeName(title, input.format, input.language, input.wordCapitalization));
    const QString extension = removeForbiddenCharacters(input.extension).trimmed();
    const QString name = film ? filmName(title, input, extension) : episodeName(title, input, extension);
    // The cap runs last so that it also covers whatever the device-name guard returns.
    return capNameBytes(guardReservedDeviceName(name));
}

QString buildNameFromSettings(const SettingsNameInput& input, const NamingSettingsSnapshot& settings) {
    MediaFileNameInput in;
    in.title = input.title;
    in.season = input.season;
    in.episode = input.episode;
    in.episodeEnd = input.episodeEnd;
    in.episodeTitle = input.episodeTitle;
    in.year = input.year;
    in.extension = input.extension;
    in.part = input.part;
    in.format = settings.format;
    in.platform = settings.platform;
    in.language = settings.language;
    in.wordCapitalization = settings.wordCapitalization;
    // One of the two numbers is enough for an episode; the other is then written as 01 by
    // episodeCodeFor.
    const bool film = !input.season && !input.episode;
    in.kind = film ? MediaKind::Movie : MediaKind::TV;
    if (film && !settings.moviesIncludeYear) in.year.reset();
    // The comparison is strict: a start and end both 5 are one episode, which keeps its title in
    // every mode.
    const bool multiEpisode = input.episode && input.episodeEnd && *input.episode < *input.episodeEnd;
    if (multiEpisode && settings.multiEpisodeTitleMode == u"none") in.episodeTitle.reset();
    return buildMediaFileName(in);
}

}  // namespace vlx

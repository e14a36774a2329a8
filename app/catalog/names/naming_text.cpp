/*
 * Turns text into names a file or folder can carry, and cases titles by language. sanitizeFileName
 * works in a fixed order: forbidden characters go first, then the dropped characters together with
 * the spacing, then dot runs and leading dots, and the byte limit comes last, on the finished
 * text. Characters are removed and cut as whole code points, so one made of two UTF-16 units stays
 * or goes as one. The drop characters are shared by all threads behind a read-write lock. Windows
 * device names are a separate step, which sanitizeFileName does not run.
 */
#include "app/catalog/names/naming_text.h"

#include "app/catalog/names/identify_regex.h"
#include "app/catalog/names/title_normalization.h"
#include "app/core/file_name_split.h"
#include "app/core/text_sanitizer.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QReadWriteLock>
#include <QSet>
#include <QStringList>

namespace vlx {

namespace {

QSet<QString> wordSet(std::initializer_list<const char16_t*> words) {
    QSet<QString> set;
    for (const char16_t* w : words) set.insert(QString::fromUtf16(w));
    return set;
}

const QSet<QString>& smallWords(const QString& language) {
    static const QHash<QString, QSet<QString>> sets{
        {QStringLiteral("en"), wordSet({u"a", u"an", u"the", u"and", u"but", u"or", u"nor", u"for", u"yet", u"so",
                                        u"in", u"on", u"at", u"to", u"by", u"of", u"vs", u"is"})},
        {QStringLiteral("es"),
         wordSet({u"el", u"la", u"los", u"las", u"un", u"una", u"unos", u"unas", u"y",    u"o",   u"u",    u"pero",
                  u"ni", u"de", u"del", u"a",   u"al", u"en",  u"con",  u"por",  u"para", u"sin", u"sobre"})},
        {QStringLiteral("fr"),
         wordSet({u"le",   u"la", u"les", u"un", u"une", u"des", u"du",  u"de",   u"d",    u"et",  u"ou",
                  u"mais", u"ni", u"à",   u"au", u"aux", u"en",  u"par", u"pour", u"sans", u"sur", u"sous"})},
        {QStringLiteral("de"),
         wordSet({u"der",   u"die",   u"das",   u"den", u"dem",  u"des",  u"ein", u"eine", u"einen",
                  u"einem", u"einer", u"eines", u"und", u"oder", u"aber", u"in",  u"an",   u"auf",
                  u"bei",   u"mit",   u"nach",  u"von", u"vor",  u"zu",   u"für"})},
        {QStringLiteral("pt"), wordSet({u"o",  u"a",   u"os",  u"as",  u"um",  u"uma",  u"uns", u"umas", u"e",
                                        u"ou", u"mas", u"nem", u"de",  u"do",  u"da",   u"dos", u"das",  u"em",
                                        u"no", u"na",  u"nos", u"nas", u"por", u"para", u"com", u"sem",  u"sobre"})},
        {QStringLiteral("it"),
         wordSet({u"il",   u"la", u"le",  u"lo",    u"gli",   u"i",   u"un",    u"una",   u"uno", u"e",
                  u"o",    u"ma", u"di",  u"del",   u"della", u"dei", u"delle", u"degli", u"a",   u"al",
                  u"alla", u"in", u"nel", u"nella", u"su",    u"con", u"per",   u"da"})},
        {QStringLiteral("nl"), wordSet({u"de", u"het", u"een", u"en", u"of", u"maar", u"in", u"op", u"aan", u"bij",
                                        u"met", u"naar", u"van", u"voor", u"tot"})},
    };
    const auto it = sets.constFind(language);
    return it == sets.constEnd() ? *sets.constFind(QStringLiteral("en")) : *it;
}

QString baseLanguage(const QString& code) {
    QString lang = code.toLower();
    const auto cut = std::find_if(lang.begin(), lang.end(), [](QChar c) { return c == u'-' || c == u'_'; });
    // Without a separator cut is the end and nothing is lost; "pt-BR" becomes "pt", and "-BR"
    // becomes empty, which the next line turns into "en".
    lang.truncate(cut - lang.begin());
    return lang.isEmpty() ? QStringLiteral("en") : lang;
}

qsizetype utf8Bytes(char32_t codePoint) {
    return codePoint < 0x80 ? 1 : codePoint < 0x800 ? 2 : codePoint < 0x10000 ? 3 : 4;
}

// The text as whole code points; an unpaired surrogate, which no file system can store
// faithfully, is left out.
QList<char32_t> codePointsOf(const QString& text) {
    QList<char32_t> points;
    points.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            points.append(QChar::surrogateToUcs4(c, text[i + 1]));
            ++i;
        } else if (!c.isSurrogate()) {
            points.append(c.unicode());
        }
    }
    return points;
}

// The length includes the dot, so ".mkv" gives 4 and the upper bound is 17. A lone dot at the end,
// or a tail with white space as in "Dr. Strange", belongs to the name and gives 0.
qsizetype extensionLength(const QString& name) {
    constexpr qsizetype maxExtension = 16;
    const qsizetype dot = extensionDotOf(name);
    if (dot < 0) return 0;
    const qsizetype length = name.size() - dot;
    if (length < 2 || length > maxExtension + 1) return 0;
    for (qsizetype i = dot + 1; i < name.size(); ++i) {
        if (name[i].isSpace()) return 0;
    }
    return length;
}

QString upperFirst(const QString& word) {
    if (word.isEmpty()) return word;
    const qsizetype firstLength = word.front().isHighSurrogate() && word.size() > 1 ? 2 : 1;
    return word.left(firstLength).toUpper() + word.mid(firstLength);
}

// The drop characters are read while names are built on worker threads and replaced when
// the setting is saved on the UI thread.
QReadWriteLock& dropCharactersLock() {
    static QReadWriteLock lock;
    return lock;
}

QString& dropCharactersStore() {
    static QString characters;
    return characters;
}

}  // namespace

QString titleCase(const QString& text, const QString& languageCode) {
    if (text.isEmpty()) return text;
    const QSet<QString>& small = smallWords(baseLanguage(languageCode));
    QStringList words = text.split(u' ');
    for (qsizetype i = 0; i < words.size(); ++i) {
        QString& word = words[i];
        // Runs of spaces split into empty words, which are skipped here and come back unchanged in
        // the join.
        if (word.isEmpty()) continue;
        const QString lower = word.toLower();
        const bool edge = i == 0 || i == words.size() - 1;
        // "the lord of the rings" becomes "The Lord of the Rings"; "NASA" stays as it is, since
        // only the first character is raised.
        word = edge || !small.contains(lower) ? upperFirst(word) : lower;
    }
    return words.join(u' ');
}

QString currentDropCharacters() {
    // The copy is made while the lock is held; a reference would outlive the lock and could change
    // under its reader.
    const QReadLocker lock(&dropCharactersLock());
    return dropCharactersStore();
}

void loadDropCharacters(const QString& text) {
    QList<char32_t> unique;
    for (const char32_t c : codePointsOf(text)) {
        if (!unique.contains(c)) unique.append(c);
    }
    const QString set = QString::fromUcs4(unique.constData(), unique.size());
    // The new set is finished before the lock is taken, so readers wait only for the assignment.
    const QWriteLocker lock(&dropCharactersLock());
    dropCharactersStore() = set;
}

QString applyDropCharacters(const QString& text) {
    return applyDropCharacters(text, currentDropCharacters());
}

QString applyDropCharacters(const QString& text, const QString& dropped) {
    if (dropped.isEmpty()) return text;
    static const QRegularExpression whiteRun = compilePattern(u"\\s{2,}");
    static const QRegularExpression whiteBeforeClose = compilePattern(u"\\s+([)\\]}])");
    const QList<char32_t> droppedPoints = codePointsOf(dropped);
    QString out;
    out.reserve(text.size());
    for (const char32_t c : codePointsOf(text)) {
        if (!droppedPoints.contains(c)) out += QString::fromUcs4(&c, 1);
    }
    // Taking characters out leaves gaps, so the spacing is mended afterwards: with "!" dropped,
    // "Show (2010 !)" first becomes "Show (2010 )" and then "Show (2010)".
    out.replace(whiteRun, QStringLiteral(" "));
    out.replace(whiteBeforeClose, QStringLiteral("\\1"));
    return out.trimmed();
}

QString removeForbiddenCharacters(const QString& text) {
    static const QList<char32_t> forbidden = codePointsOf(QStringLiteral("\\/:*?\"<>|"));
    QString out;
    out.reserve(text.size());
    for (const char32_t c : codePointsOf(text)) {
        // Nothing is put in place of a removed character: "Face/Off" becomes "FaceOff" and "Alien:
        // Covenant" becomes "Alien Covenant".
        if (c < 32 || c == 127 || forbidden.contains(c)) continue;
        out += QString::fromUcs4(&c, 1);
    }
    return out;
}

QString sanitizeFileName(const QString& text) {
    return sanitizeFileName(text, currentDropCharacters());
}

QString sanitizeFileName(const QString& text, const QString& dropped) {
    static const QRegularExpression dotRun = compilePattern(u"\\.{2,}");

    // The spacing is tidied only together with dropped characters (applyDropCharacters), so
    // a name's own spaces stay as they are while no drop characters are set.
    QString out = applyDropCharacters(removeForbiddenCharacters(text), dropped);
    // This has to follow the removals, which can bring dots together: "A.?.B" arrives here as
    // "A..B" and becomes "A.B".
    out.replace(dotRun, QStringLiteral("."));
    // Dots and spaces can alternate (". .name"); the name begins only after the last of them.
    qsizetype start = 0;
    while (start < out.size() && (out[start] == u'.' || out[start].isSpace())) ++start;
    // A text of dots alone is down to one "." by now, which start has passed, so the result is
    // empty. The cap comes last because it has to measure the final text.
    return capNameBytes(out.mid(start).trimmed());
}

QString cutToUtf8Bytes(const QString& text, qsizetype maxBytes) {
    QString cut;
    qsizetype used = 0;
    for (const char32_t c : codePointsOf(text)) {
        // A character is counted before it is added: "aé" with a limit of 2 reaches 3 at the é, so
        // only "a" is kept.
        used += utf8Bytes(c);
        if (used > maxBytes) break;
        cut += QString::fromUcs4(&c, 1);
    }
    return cut;
}

QString capNameBytes(const QString& name) {
    // The limit is on bytes, not characters: a name of 100 kana takes 300 bytes and is cut.
    if (name.toUtf8().size() <= kMaxNameBytes) return name;
    const qsizetype extension = extensionLength(name);
    const QString suffix = name.right(extension);
    // The suffix is a dot and at most 16 units of up to 3 bytes, 49 bytes in all, so at least 206
    // stay for the stem; ".mkv" leaves 251.
    const qsizetype budget = kMaxNameBytes - suffix.toUtf8().size();
    QString stem = cutToUtf8Bytes(name.left(name.size() - extension), budget);
    // A cut stem ending in "." would run into the extension's dot; one ending in a space
    // would leave white space at the end of a name without extension.
    while (stem.size() > 1 && (stem.back().isSpace() || stem.back() == u'.')) stem.chop(1);
    return stem + suffix;
}

// The whole text is compared, so "con.mkv" is not found: callers cut at the first dot before they
// ask.
bool isWindowsDeviceName(const QString& stem) {
    static const QSet<QString> names = [] {
        QSet<QString> set{QStringLiteral("con"), QStringLiteral("prn"), QStringLiteral("aux"), QStringLiteral("nul")};
        for (int digit = 0; digit <= 9; ++digit) {
            set.insert(QStringLiteral("com%1").arg(digit));
            set.insert(QStringLiteral("lpt%1").arg(digit));
        }
        return set;
    }();
    return names.contains(stem.trimmed().toLower());
}

QString guardReservedDeviceName(const QString& name) {
    // The part before the first dot decides, not the part before the extension: "aux.en.srt"
    // becomes "aux_.en.srt". White space before that dot is lost only when the name is changed.
    const qsizetype dot = name.indexOf(u'.');
    QString stem = name.left(dot < 0 ? name.size() : dot);
    while (!stem.isEmpty() && stem.back().isSpace()) stem.chop(1);
    if (!isWindowsDeviceName(stem)) return name;
    return stem + u'_' + (dot < 0 ? QString() : name.mid(dot));
}

Result<void> checkFolderName(const QString& typed) {
    const QString cleaned = sanitizeDisplayText(typed, 200);
    if (cleaned.isEmpty()) return tl::make_unexpected(QStringLiteral("Type a name."));
    const QString quoted = QStringLiteral("A folder cannot be called \"%1\": ").arg(cleaned);
    // The checks below look at the text as sanitizeFileName leaves it, without the user's drop
    // characters, so a name made only of those is refused.
    const QString safe = sanitizeFileName(cleaned).trimmed();
    if (safe.isEmpty() || titleComparisonKey(safe).isEmpty()) {
        return tl::make_unexpected(
            quoted + QStringLiteral("it has no letters or numbers a folder name can hold. Use letters or numbers."));
    }
    // For a name without a dot indexOf gives -1, and QString's left then returns the whole text;
    // "con.old" is refused for its "con".
    if (isWindowsDeviceName(safe.left(safe.indexOf(u'.')))) {
        return tl::make_unexpected(quoted +
                                   QStringLiteral("Windows keeps that name for a device. Choose another name."));
    }
    // Success hands back no cleaned name; a caller that needs one has to sanitise the text itself.
    return {};
}

}  // namespace vlx

/*
 * Builds the ordered lists of texts to try in a search, and reads year and word hints from a path.
 * DistinctTexts collects the results of both title functions, so the order of the add calls is the
 * order of the returned list and the plainest form comes first. filmSearchTitles strips a film
 * title down and then feeds the stripped base through searchTextVariants. pathHints stands apart:
 * it works on a normalised copy of the whole path and then on the name of the file's folder.
 */
#include "app/catalog/names/search_text_variants.h"

#include "app/catalog/names/film_names.h"
#include "app/catalog/names/identify_regex.h"
#include "app/catalog/names/path_text.h"

#include <array>
#include <utility>

namespace vlx {

namespace {

// Collects distinct texts in insertion order.
class DistinctTexts {
public:
    // Compares with case, so "Alien" and "alien" both stay; callers can add blindly, as an empty
    // text or a repeat is ignored.
    void add(const QString& text) {
        if (!text.isEmpty() && !list_.contains(text)) list_ << text;
    }
    QStringList list() const { return list_; }

private:
    QStringList list_;
};

}  // namespace

QStringList searchTextVariants(const QString& text) {
    static const QRegularExpression episodeTail =
        compilePattern(u"\\s*[sS]\\d{1,2}[eE]\\d{1,3}.*$", MatchCase::Insensitive);
    // Each pair is tried alone on the trimmed text, not on the result of another, and replaces
    // each occurrence: "Keith" gives "Kieth" for ei to ie. Both directions are listed because
    // either spelling may be the one given.
    static const std::array<std::pair<const char16_t*, const char16_t*>, 10> swaps{{
        {u"stein", u"stain"},
        {u"stain", u"stein"},
        {u"ei", u"ie"},
        {u"ie", u"ei"},
        {u"c", u"k"},
        {u"k", u"c"},
        {u"ph", u"f"},
        {u"f", u"ph"},
        {u"ae", u"e"},
        {u"e", u"ae"},
    }};

    const QString t = text.trimmed();
    if (t.isEmpty()) return {};
    DistinctTexts variants;
    variants.add(t);
    const QString withoutTail = QString(t).remove(episodeTail).trimmed();
    if (withoutTail != t) variants.add(withoutTail);
    const QString lower = t.toLower();
    for (const auto& [from, to] : swaps) {
        const QString fromText = QString::fromUtf16(from);
        if (lower.contains(fromText))
            variants.add(QString(t).replace(fromText, QString::fromUtf16(to), Qt::CaseInsensitive));
    }
    if (t.startsWith(u"the ")) {
        variants.add(t.mid(4));
    } else if (t.size() > 4) {
        variants.add(QStringLiteral("The ") + t);
    }
    return variants.list();
}

QStringList filmSearchTitles(const QString& title) {
    static const QRegularExpression bracketTail = compilePattern(u"\\s*\\([^)]*\\)\\s*$");
    static const QRegularExpression numbering = compilePattern(u"^\\d{1,3}\\s*[-–—.]?\\s+");
    static const QRegularExpression trailingWord =
        compilePattern(u"[\\s\\-–—]*\\b(original|remaster(?:ed)?|extended|uncut|redux|restored|remux)\\b\\s*$",
                       MatchCase::Insensitive);
    static const QRegularExpression trailingPunctuation = compilePattern(u"[\\s\\-–—.]+$");

    if (title.isEmpty()) return {};
    QString base = QString(title.trimmed()).remove(bracketTail).trimmed();
    // A title that is one bracketed text, such as "(Untitled)", would be left empty, so it is kept
    // whole.
    if (base.isEmpty()) base = title.trimmed();

    DistinctTexts titles;
    titles.add(base);
    if (base.endsWith(u"'s")) titles.add(base.left(base.size() - 2) + u's');
    // A numbering needs white space after it: "01 - Alien" gives "Alien" and "300" stays. "12
    // Monkeys" also gives "Monkeys", but after the full title.
    const QString num = QString(base).remove(numbering).trimmed();
    if (num != base) titles.add(num);

    QStringList sources{base};
    if (!num.isEmpty() && num != base) sources << num;
    for (const QString& source : sources) {
        if (source.isEmpty()) continue;
        QString stripped = QString(source).remove(filmEditionPattern()).trimmed();
        const QRegularExpressionMatch tail = trailingWord.match(stripped);
        if (tail.hasMatch()) stripped.remove(tail.capturedStart(), tail.capturedLength());
        stripped = stripped.remove(trailingPunctuation).trimmed();
        if (stripped != source) titles.add(stripped);
    }
    // The base comes back as its own first variant and is dropped as a repeat.
    for (const QString& variant : searchTextVariants(base)) titles.add(variant);
    return titles.list();
}

PathHints pathHints(const QString& path) {
    static const QRegularExpression yearPattern = compilePattern(u"(19|20)\\d{2}");
    static const QRegularExpression folderPunctuation = compilePattern(u"[.\\-_\\[\\]()]");
    static const QRegularExpression whiteRun = compilePattern(u"\\s+");
    static const QRegularExpression allDigits = compilePattern(u"^\\d+$");
    static const QStringList keywordWords{
        QStringLiteral("pbs"),     QStringLiteral("cbs"),    QStringLiteral("abc"),       QStringLiteral("nbc"),
        QStringLiteral("fox"),     QStringLiteral("cw"),     QStringLiteral("hbo"),       QStringLiteral("amc"),
        QStringLiteral("usa"),     QStringLiteral("syfy"),   QStringLiteral("tnt"),       QStringLiteral("tbs"),
        QStringLiteral("cartoon"), QStringLiteral("anime"),  QStringLiteral("tv series"), QStringLiteral("series"),
        QStringLiteral("kids"),    QStringLiteral("family"),
    };

    // With dots and underscores read as blanks, "TV.Series" holds the keyword "tv series"; it
    // holds "series" too, so both are listed.
    const QString t = QString(path).replace(u'\\', u'/').replace(u'.', u' ').replace(u'_', u' ').toLower();
    PathHints hints;
    for (auto it = yearPattern.globalMatch(t); it.hasNext();) {
        const int year = it.next().captured(0).toInt();
        if (year >= 1900 && year <= 2100 && !hints.years.contains(year)) hints.years << year;
    }
    std::sort(hints.years.begin(), hints.years.end());

    for (const QString& word : keywordWords) {
        if (t.contains(word) && !hints.keywords.contains(word)) hints.keywords << word;
    }
    const QString folder = lastPathSegment(parentPath(path));
    const QStringList pieces =
        QString(folder).replace(folderPunctuation, QStringLiteral(" ")).toLower().split(whiteRun);
    // A path without a folder gives one empty piece, which the length test drops; a folder "Season
    // 02" adds just "season".
    for (const QString& piece : pieces) {
        if (piece.size() >= 2 && !allDigits.match(piece).hasMatch() && !hints.keywords.contains(piece)) {
            hints.keywords << piece;
        }
    }
    return hints;
}

}  // namespace vlx

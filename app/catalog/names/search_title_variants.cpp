/*
 * Derives other forms of a title for a search: restyled ones of the same words, and shorter ones.
 * The two shortening functions split the title with titleWords, judge what is left by its count of
 * words that are not stop words, and hand each result to their own ShortenedVariants, which
 * filters and caps the list. No shortened title with fewer than 2 such content words is added.
 */
#include "app/catalog/names/search_title_variants.h"

#include "app/catalog/names/identify_regex.h"

#include <QSet>

namespace vlx {

namespace {

constexpr qsizetype kMaxShortenedVariants = 4;

QStringList titleWords(const QString& title) {
    static const QRegularExpression dotsAndUnderscores = compilePattern(u"[._]+");
    static const QRegularExpression whiteRun = compilePattern(u"\\s+");
    QString t = title;
    t.replace(dotsAndUnderscores, QStringLiteral(" "));
    return t.split(whiteRun, Qt::SkipEmptyParts);
}

// Tests the whole word, with or without round brackets: "2004" and "(2004)" pass, "2004a" does
// not.
bool isTrailingYear(const QString& word) {
    static const QRegularExpression year = compilePattern(u"^\\(?(19|20)\\d{2}\\)?$");
    return year.match(word).hasMatch();
}

qsizetype contentWordCount(const QStringList& words) {
    return std::count_if(words.begin(), words.end(), [](const QString& w) { return !isStopWord(w); });
}

void dropTrailingStopWords(QStringList& words) {
    while (!words.isEmpty() && isStopWord(words.last())) words.removeLast();
}

void dropLeadingStopWords(QStringList& words) {
    while (!words.isEmpty() && isStopWord(words.first())) words.removeFirst();
}

// Collects shortened titles: refuses empty ones, the title itself and repeats; holds at most 4.
class ShortenedVariants {
public:
    // Variants are joined with single blanks and have none at the ends, so the title is trimmed to
    // compare on equal terms.
    explicit ShortenedVariants(const QString& title) : title_(title.trimmed()) {}
    void add(const QStringList& words) {
        if (full()) return;
        const QString variant = words.join(u' ');
        if (variant.isEmpty() || variant == title_ || list_.contains(variant)) return;
        list_ << variant;
    }
    bool full() const { return list_.size() >= kMaxShortenedVariants; }
    QStringList list() const { return list_; }

private:
    QString title_;
    QStringList list_;
};

}  // namespace

const QStringList& titleStopWords() {
    static const QStringList words{
        QStringLiteral("the"),  QStringLiteral("a"),  QStringLiteral("an"),  QStringLiteral("of"),
        QStringLiteral("and"),  QStringLiteral("&"),  QStringLiteral("in"),  QStringLiteral("on"),
        QStringLiteral("at"),   QStringLiteral("to"), QStringLiteral("for"), QStringLiteral("with"),
        QStringLiteral("from"), QStringLiteral("by"), QStringLiteral("or"),  QStringLiteral("is"),
        QStringLiteral("-"),
    };
    return words;
}

bool isStopWord(const QString& word) {
    // Both iterators come from the one static list that titleStopWords returns by reference; a
    // copy per call would give a mismatched pair.
    static const QSet<QString> set(titleStopWords().begin(), titleStopWords().end());
    return set.contains(word.toLower());
}

QStringList titleStyleVariants(const QString& title) {
    static const QRegularExpression wordStart = compilePattern(u"(^|[\\s\\-(])([a-z])");
    static const QRegularExpression andWord = compilePattern(u"\\band\\b", MatchCase::Insensitive);
    static const QRegularExpression camelBreak = compilePattern(u"([a-z])([A-Z])");
    static const QRegularExpression whiteRun = compilePattern(u"\\s+");

    QStringList variants;
    const auto add = [&](QString candidate) {
        candidate = candidate.replace(whiteRun, QStringLiteral(" ")).trimmed();
        if (candidate.isEmpty() || candidate == title || variants.contains(candidate)) return;
        variants << candidate;
    };

    // True for a title without capitals that has at least one letter with case; "300" equals both
    // forms and is skipped.
    if (title == title.toLower() && title != title.toUpper()) {
        QString capitalised = title;
        for (auto it = wordStart.globalMatch(title); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            // One character replaces one, so the offsets found in title stay right for
            // capitalised.
            capitalised.replace(m.capturedStart(2), 1, m.captured(2).toUpper());
        }
        add(capitalised);
    }
    add(QString(title).replace(andWord, QStringLiteral("&")));
    const QString split = QString(title).replace(camelBreak, QStringLiteral("\\1 \\2"));
    add(split);
    // "LawAndOrder" has no separate "and" until the split, so its "Law & Order" comes from this
    // last step.
    add(QString(split).replace(andWord, QStringLiteral("&")));
    return variants;
}

QStringList titlePrefixVariants(const QString& title) {
    ShortenedVariants variants(title);
    QStringList words = titleWords(title);
    // "Blade Runner 2049" gives "Blade Runner" here, and the loop below then stops at "Blade".
    if (words.size() >= 3 && isTrailingYear(words.last())) {
        words.removeLast();
        dropTrailingStopWords(words);
        if (contentWordCount(words) >= 2) variants.add(words);
    }
    while (!variants.full() && words.size() > 1) {
        words.removeLast();
        dropTrailingStopWords(words);
        // Further passes can't raise the count again, so the search ends here.
        if (contentWordCount(words) < 2) break;
        variants.add(words);
    }
    return variants.list();
}

QStringList titleDropVariants(const QString& title) {
    ShortenedVariants variants(title);
    QStringList words = titleWords(title);
    if (words.size() >= 3 && isTrailingYear(words.last())) words.removeLast();
    if (contentWordCount(words) < 3) return {};

    // The last word is not left out here, as that is what titlePrefixVariants does. "Star Trek
    // Deep Space" gives "Trek Deep Space", "Star Deep Space" and "Star Trek Space"; the second
    // loop then meets the first of these again, which is refused, and adds "Deep Space" as the
    // fourth.
    for (qsizetype i = 0; i + 1 < words.size() && !variants.full(); ++i) {
        if (isStopWord(words[i])) continue;
        QStringList without = words;
        without.removeAt(i);
        dropTrailingStopWords(without);
        if (contentWordCount(without) >= 2) variants.add(without);
    }
    for (qsizetype start = 1; start < words.size() && !variants.full(); ++start) {
        QStringList tail = words.mid(start);
        dropTrailingStopWords(tail);
        dropLeadingStopWords(tail);
        // Later tails hold no more content words than this one, so none of them could pass.
        if (contentWordCount(tail) < 2) break;
        variants.add(tail);
    }
    return variants.list();
}

}  // namespace vlx

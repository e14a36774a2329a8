/*
 * Scores two titles by a ladder of tests, where the first that succeeds fixes the score: equal
 * letters, containment, shared words, near-miss words, then edit distance over the whole text. The
 * edit distance serves both single words and whole titles. A search hit is scored by running the
 * ladder over its distinct names and keeping the best.
 */
#include "app/catalog/names/title_similarity.h"

#include "app/catalog/records/record_names.h"

#include "app/catalog/names/identify_regex.h"


#include <QSet>

#include <vector>

namespace vlx {

namespace {

const QRegularExpression& nonLetterOrDigit() {
    static const QRegularExpression re = compilePattern(u"[^\\p{L}\\p{N}]");
    return re;
}

const QRegularExpression& nonLetterOrDigitRun() {
    static const QRegularExpression re = compilePattern(u"[^\\p{L}\\p{N}]+");
    return re;
}

QSet<QString> wordSet(const QString& text) {
    QSet<QString> words;
    const QStringList pieces = text.toLower().split(nonLetterOrDigitRun());
    for (const QString& piece : pieces) {
        // Also drops the empty pieces that split leaves at leading or trailing separators.
        if (piece.size() >= 2) words.insert(piece);
    }
    return words;
}

}  // namespace

int titleSimilarity(const QString& a, const QString& b) {
    if (a.isEmpty() || b.isEmpty()) return 0;
    const QString na = a.toLower().remove(nonLetterOrDigit());
    const QString nb = b.toLower().remove(nonLetterOrDigit());
    // A title of punctuation only would otherwise equal or be contained in everything.
    if (na.isEmpty() || nb.isEmpty()) return 0;
    if (na == nb) return 100;
    if (na.contains(nb) || nb.contains(na)) return 80;

    const QSet<QString> wordsA = wordSet(a);
    const QSet<QString> wordsB = wordSet(b);
    if (!wordsA.isEmpty() && !wordsB.isEmpty()) {
        // intersect and unite change the set they are called on, so they work on copies; wordsA is
        // needed again below.
        const qsizetype common = QSet<QString>(wordsA).intersect(wordsB).size();
        const qsizetype all = QSet<QString>(wordsA).unite(wordsB).size();
        // "Dark Blue Night" against "Night Blue Dark Sky" shares 3 of 4 words, 0.75, and scores
        // 70.
        const double jaccard = double(common) / double(all);
        if (jaccard >= 0.8) return 85;
        if (jaccard >= 0.6) return 70;
        if (jaccard >= 0.4) return 60;
    }

    const QString lb = b.toLower();
    int hits = 0;
    for (const QString& w : wordsA) {
        if (w.size() >= 3 && lb.contains(w)) {
            ++hits;
        } else if (w.size() >= 4 && hasCloseWord(w, lb)) {
            ++hits;
        }
    }
    // At least half of a's words must be found in b, so swapping the arguments can change the
    // score. The test for one hit keeps an empty word set from passing as 0 >= 0.
    if (hits >= 1 && double(hits) >= double(wordsA.size()) / 2.0) return 60;

    // Catches titles whose word breaks differ: "Spiderman" and "Spider Mam" are one change apart
    // in nine characters, about 0.89.
    if (na.size() >= 5 && nb.size() >= 5 && editSimilarity(na, nb) >= 0.85) return 70;
    return 0;
}

bool hasCloseWord(const QString& word, const QString& text) {
    if (word.size() < 4) return false;
    const QStringList pieces = text.split(nonLetterOrDigitRun());
    for (const QString& piece : pieces) {
        // The comparison is case-sensitive, so callers lower-case both texts first. One changed
        // letter in five gives 0.8 and passes; one in four gives 0.75 and fails.
        if (piece.size() >= 4 && editSimilarity(word, piece) >= 0.8) return true;
    }
    return false;
}

double editSimilarity(const QString& s, const QString& t) {
    if (s.isEmpty() && t.isEmpty()) return 1.0;
    if (s.isEmpty() || t.isEmpty()) return 0.0;
    return 1.0 - double(editDistance(s, t)) / double(std::max(s.size(), t.size()));
}

int editDistance(const QString& s, const QString& t) {
    if (s.isEmpty()) return int(t.size());
    if (t.isEmpty()) return int(s.size());
    // Two rows are enough: previous[j] is the distance from the part of s read so far to the first
    // j units of t.
    std::vector<int> previous(size_t(t.size()) + 1);
    std::vector<int> current(size_t(t.size()) + 1);
    for (size_t j = 0; j < previous.size(); ++j) previous[j] = int(j);
    for (qsizetype i = 0; i < s.size(); ++i) {
        current[0] = int(i) + 1;
        for (qsizetype j = 0; j < t.size(); ++j) {
            const int cost = s[i] == t[j] ? 0 : 1;
            const size_t col = size_t(j) + 1;
            current[col] = std::min({current[col - 1] + 1, previous[col] + 1, previous[col - 1] + cost});
        }
        std::swap(previous, current);
    }
    // The last swap moved the finished row into previous.
    return previous.back();
}

QStringList recordNames(const SearchHitNames& hit) {
    QStringList names;
    QSet<QString> seen;
    const auto add = [&](const QString& name) {
        if (name.isEmpty() || seen.contains(name)) return;
        seen.insert(name);
        names << name;
    };
    add(hit.name);
    add(hit.title);
    add(hit.primaryName);
    for (const auto& translation : hit.translations) add(translation.second);
    for (const QString& alias : hit.aliases) add(alias);
    return names;
}

TitleMatch bestTitleMatch(const QString& text, const SearchHitNames& hit) {
    TitleMatch best{-1, recordPrimaryName(hit)};
    for (const QString& name : recordNames(hit)) {
        // Starting from -1 lets the first name win even with 0; on a tie the earlier name stays,
        // so the order of recordNames matters.
        const int score = titleSimilarity(text, name);
        if (score > best.score) best = {score, name};
    }
    if (best.score < 0) best.score = 0;
    return best;
}

}  // namespace vlx

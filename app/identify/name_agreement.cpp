/*
 * Judges whether two titles name the same work, by reducing both to keys and comparing these. The
 * plain key evens out spelling, and the stripped key also drops a trailing parenthesis and year, a
 * leading article and a short leading number. For names in other scripts, pickByNativeLanguage
 * fetches the first results in the languages of that script and lets a caller's scorer judge each
 * fetched name. The patterns are built on first use and shared by later calls.
 */
#include "app/identify/name_agreement.h"

#include "app/catalog/names/identify_regex.h"
#include "app/catalog/names/title_normalization.h"
#include "app/catalog/records/metadata_language.h"
#include "app/catalog/records/record_names.h"

#include <QDebug>
#include <QRegularExpression>

namespace vlx {
namespace {

// The language fetches of the first results only: a name that none of them
// confirms is not worth more requests.
constexpr std::size_t kNativeResults = 3;
// With three results this bounds one call at 3 × 2 = 6 fetches.
constexpr qsizetype kNativeLanguages = 2;

const QRegularExpression& apostrophes() {
    static const QRegularExpression pattern = compilePattern(u"['\u2019\u2018`]");
    return pattern;
}
const QRegularExpression& separatorBetweenDigits() {
    static const QRegularExpression pattern = compilePattern(uR"((\d)\s*[/:.]\s*(?=\d))");
    return pattern;
}
// The number must be followed by a space, so a title that is only a number, such as "300", has
// none. An article before it is passed over.
const QRegularExpression& leadingNumber() {
    static const QRegularExpression pattern = compilePattern(uR"(^(?:(?:the|a|an)\s+)?(\d+)\s)");
    return pattern;
}
const QRegularExpression& trailingParenthesis() {
    static const QRegularExpression pattern = compilePattern(uR"(\s*\([^)]*\)\s*$)");
    return pattern;
}
// Needs a space in front: "Heat 1995" loses its year, "1917" stays whole.
const QRegularExpression& trailingYear() {
    static const QRegularExpression pattern = compilePattern(uR"(\s+(19|20)\d{2}\s*$)");
    return pattern;
}
const QRegularExpression& leadingArticle() {
    static const QRegularExpression pattern = compilePattern(uR"(^(the|a|an)\s+)");
    return pattern;
}
const QRegularExpression& leadingShortNumber() {
    static const QRegularExpression pattern = compilePattern(uR"(^\d{1,3}\s+(?=\S))");
    return pattern;
}
const QRegularExpression& nonLatinLetter() {
    static const QRegularExpression pattern(QStringLiteral(R"((?=\p{L})\P{Latin})"));
    return pattern;
}

QString withoutFirstMatch(QString text, const QRegularExpression& pattern) {
    const QRegularExpressionMatch match = pattern.match(text);
    if (match.hasMatch()) text.remove(match.capturedStart(), match.capturedLength());
    return text;
}

QString fetchedNameOf(const std::optional<NativeRecord>& record) {
    if (!record) return {};
    return record->names.name.isEmpty() ? record->names.title : record->names.name;
}

}  // namespace

QString seriesMatchKey(const QString& text) {
    QString key = text;
    key.replace(QLatin1Char('&'), QStringLiteral(" and "));
    key.remove(apostrophes());
    // The digit after the separator is only looked at, not consumed, so it can start the next
    // match: "1.2.3" becomes "123".
    key.replace(separatorBetweenDigits(), QStringLiteral("\\1"));
    return titleWordsKey(key);
}

QString withoutSpaces(QString text) { return text.remove(QLatin1Char(' ')); }

QString strippedTitleKey(const QString& text) {
    QString title = text.trimmed();
    // The order matters: with the parenthesis gone first, "Heat 1995 (Remastered)" ends in its
    // year and comes down to "Heat". Likewise the article goes before the number, so "The 12
    // Monkeys" becomes "monkeys".
    title = withoutFirstMatch(title, trailingParenthesis());
    title = withoutFirstMatch(title, trailingYear());
    QString key = seriesMatchKey(title);
    key = withoutFirstMatch(key, leadingArticle());
    return withoutFirstMatch(key, leadingShortNumber());
}

bool dressedTitlesAgree(const QString& fileName, const QString& resultName) {
    const QRegularExpressionMatch fileNumber = leadingNumber().match(seriesMatchKey(fileName));
    const QRegularExpressionMatch resultNumber = leadingNumber().match(seriesMatchKey(resultName));
    // The stripped keys lose a leading number, so "12 Monkeys" and "13 Monkeys" would agree
    // without this test. A number on one side only is no conflict: "01 Heat" agrees with "Heat".
    if (fileNumber.hasMatch() && resultNumber.hasMatch() && fileNumber.captured(1) != resultNumber.captured(1))
        return false;
    const QString a = strippedTitleKey(fileName);
    if (a.isEmpty()) return false;
    return withoutSpaces(a) == withoutSpaces(strippedTitleKey(resultName));
}

bool hasNonLatinLetter(const QString& text) {
    return nonLatinLetter().match(text).hasMatch();
}

NativeNameScorer nativeNameScore(int resultCount) {
    // Scores are 100 or 0, nothing between. The looser dressed comparison is open only to a lone
    // result. The count is captured by value because the scorer outlives this call.
    return [resultCount](const QString& fileName, const QString& fetchedName) {
        const QString key = seriesMatchKey(fileName);
        if (!key.isEmpty() && key == seriesMatchKey(fetchedName)) return 100;
        if (resultCount == 1 && dressedTitlesAgree(fileName, fetchedName)) return 100;
        return 0;
    };
}

NativeRecord nativeRecordOf(const RecordHeading& reply) {
    return NativeRecord{reply.names, reply.imageUrlField};
}

std::optional<NativeConfirmation> pickByNativeLanguage(const QString& fileName,
                                                       const std::vector<std::optional<qint64>>& resultIds,
                                                       const NativeNameScorer& scorer, const NativeRecordFetch& fetch,
                                                       int threshold) {
    const QStringList languages = languagesForScript(fileName).mid(0, kNativeLanguages);
    if (languages.isEmpty()) return std::nullopt;
    std::optional<NativeConfirmation> best;
    for (std::size_t index = 0; index < resultIds.size() && index < kNativeResults; ++index) {
        const std::optional<qint64> id = resultIds[index];
        if (!id || *id == 0) continue;
        for (const QString& language : languages) {
            std::optional<NativeRecord> record;
            try {
                record = fetch(*id, language);
            } catch (const std::exception& error) {
                qInfo() << "NameAgreement: record" << *id << "in" << language << "not fetched:" << error.what();
                // A failed fetch costs this language only; the next one is still tried.
                continue;
            } catch (...) {
                qInfo() << "NameAgreement: record" << *id << "in" << language << "not fetched";
                continue;
            }
            const QString name = fetchedNameOf(record);
            if (name.isEmpty()) continue;
            const int score = scorer(fileName, name);
            if (score < threshold) continue;
            // On equal scores the earlier result stays. A name that isn't empty came from a
            // record, so the record can be dereferenced here.
            if (!best || best->score < score) best = NativeConfirmation{*id, language, name, *record, score};
            // One confirming language is enough for a result; the search goes on with the next
            // result, which may score higher.
            break;
        }
    }
    return best;
}

std::optional<NativeConfirmation> pickByNativeLanguage(const QString& fileName,
                                                       const std::vector<SearchHitRecord>& results,
                                                       const NativeNameScorer& scorer, const NativeRecordFetch& fetch,
                                                       int threshold) {
    std::vector<std::optional<qint64>> ids;
    for (const SearchHitRecord& hit : results) ids.push_back(hit.tvdbIdAnySpelling);
    return pickByNativeLanguage(fileName, ids, scorer, fetch, threshold);
}

QString chooseDisplayName(const SearchHitNames& record, const QString& matchedName, const QString& language,
                          bool ownLanguageTitles) {
    return bestRecordName(record, language, ownLanguageTitles, matchedName);
}

QString displayNameOrFallback(const SearchHitNames& record, const QString& matchedName, const QString& fileName,
                              const QString& language, bool ownLanguageTitles) {
    const QString chosen = chooseDisplayName(record, matchedName, language, ownLanguageTitles);
    // An empty choice falls back to the matched name and, if that is empty too, to the file name.
    if (!chosen.isEmpty()) return chosen;
    return matchedName.isEmpty() ? fileName : matchedName;
}

}  // namespace vlx

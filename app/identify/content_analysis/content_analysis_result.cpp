/*
 * Holds the result and settings logic and the text helpers that content analysis shares. Analyzers
 * build an empty result through noContentFinding(), and isFinding() later separates such results
 * from real ones. Keyword search works in two halves: distinctAnalysisWords() cuts an episode's
 * text into words, and containsWholeWord() looks for them in another text, both with the same idea
 * of what a word is.
 */
#include "app/identify/content_analysis/content_analysis_result.h"

#include "app/core/ascii_digits.h"

#include <QRegularExpression>

namespace vlx {
namespace {

constexpr qsizetype kShownTextLength = 500;

// Must name the same characters as the separator pattern in distinctAnalysisWords(); otherwise a
// word cut out there might not be recognised as whole here.
bool isWordCharacter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || isAsciiDigit(u) || u == u'_';
}

QVariant variantOf(const std::optional<int>& value) {
    return value ? QVariant(*value) : QVariant();
}

}  // namespace

bool ContentAnalysisResult::isFinding() const {
    // Both parts are needed: an episode with confidence 0 is no finding, nor is a confidence
    // without an episode.
    return episode.has_value() && confidence > 0.0;
}

QString ContentAnalysisResult::toText() const {
    auto part = [](const std::optional<int>& value) { return value ? QString::number(*value) : QStringLiteral("?"); };
    return QStringLiteral("ContentAnalysisResult(S%1E%2 conf=%3 src=%4)")
        .arg(part(season), part(episode), QString::number(confidence), source);
}

QVariantMap ContentAnalysisResult::toMap() const {
    return {{QStringLiteral("season"), variantOf(season)},
            {QStringLiteral("episode"), variantOf(episode)},
            {QStringLiteral("confidence"), confidence},
            {QStringLiteral("source"), source},
            {QStringLiteral("extractedText"), extractedText ? QVariant(*extractedText) : QVariant()},
            {QStringLiteral("debugLog"), debugLog}};
}

ContentAnalysisResult noContentFinding(const QString& source, const QString& debugLog,
                                       std::optional<QString> extractedText) {
    // Season and episode stay absent and the confidence stays 0, which is what makes isFinding()
    // false.
    ContentAnalysisResult result;
    result.source = source;
    result.debugLog = debugLog;
    result.extractedText = std::move(extractedText);
    return result;
}

QString shortenedAnalysisText(const QString& text) {
    // A text of exactly 500 characters is returned unchanged; one of 501 becomes 503 with the
    // dots.
    if (text.size() <= kShownTextLength) return text;
    return text.left(kShownTextLength) + QStringLiteral("...");
}

bool ContentAnalysisSettings::frameAnalysisActive() const {
    // A path that is set but empty counts as not set. Whether the program may run is decided
    // later, by the program check.
    return frameEnabled && ocrProgramPath && !ocrProgramPath->isEmpty();
}

bool ContentAnalysisSettings::audioAnalysisActive() const {
    return audioEnabled && speechProgramPath && !speechProgramPath->isEmpty() && speechModelPath &&
           !speechModelPath->isEmpty();
}

int analysisEpisodeNumber(const SeasonEpisodeRecord& episode) {
    return static_cast<int>(episode.fields.episodeNumber.value_or(0));
}

QString analysisEpisodeName(const SeasonEpisodeRecord& episode) {
    return episode.fields.name.value_or(QString());
}

QString analysisEpisodeOverview(const SeasonEpisodeRecord& episode) {
    return episode.fields.overview.value_or(QString());
}

int analysisEpisodeNumber(const Json& episode) {
    // Converts the whole JSON record for this one field, so the rules for missing values stay in
    // the overload above.
    return analysisEpisodeNumber(seasonEpisodeRecordOf(episode));
}

QString analysisEpisodeName(const Json& episode) {
    return analysisEpisodeName(seasonEpisodeRecordOf(episode));
}

QString analysisEpisodeOverview(const Json& episode) {
    return analysisEpisodeOverview(seasonEpisodeRecordOf(episode));
}

QSet<QString> distinctAnalysisWords(const QString& text, const QSet<QString>& stopWords) {
    static const QRegularExpression separators(QStringLiteral("[^A-Za-z0-9_]+"));
    QSet<QString> words;
    for (const QString& piece : text.split(separators, Qt::SkipEmptyParts)) {
        // With "the" as a stop word, "the king of 7th_hill" gives "king" and "7th_hill": "of" is
        // too short. The stop word test respects case, hence the lower-cased text.
        if (piece.size() >= 3 && !stopWords.contains(piece)) words.insert(piece);
    }
    return words;
}

bool containsWholeWord(const QString& text, const QString& word) {
    // An empty word would be found at each position, so it is ruled out first.
    if (word.isEmpty()) return false;
    // Goes on one character after a rejected hit. For "king" in "thinking king" the hit at 4
    // follows an "n" and is rejected; the next, at 9, is a whole word.
    for (qsizetype at = text.indexOf(word); at >= 0; at = text.indexOf(word, at + 1)) {
        const qsizetype end = at + word.size();
        const bool startsWord = at == 0 || !isWordCharacter(text.at(at - 1));
        const bool endsWord = end == text.size() || !isWordCharacter(text.at(end));
        if (startsWord && endsWord) return true;
    }
    return false;
}

}  // namespace vlx

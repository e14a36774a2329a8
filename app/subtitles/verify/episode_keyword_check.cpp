/*
 * Judges whether subtitle dialogue fits the claimed episode by measuring how many words of each
 * listed episode's title and overview occur in it. verifyGeneratedSubtitle turns SRT text into
 * dialogue, answers through noDataVerification when there is no list or no dialogue, and otherwise
 * hands over to verifyByKeywords. That function ranks the list with scoreEpisodeKeywords and
 * applies the two mismatch thresholds. The log travels through these calls by reference and is
 * joined into debugLog last, so a line has to be added before that join to appear in the result.
 */
#include "app/subtitles/verify/episode_keyword_check.h"

#include "app/identify/content_analysis/content_analysis_result.h"
#include "app/identify/content_analysis/subtitle_analyzer.h"
#include "app/identify/metadata/missing_episode_texts.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace vlx {
namespace {

// Scores are shares of small word counts; a score or lead that lands exactly
// on a threshold must count as reaching it despite rounding.
constexpr double kThresholdSlack = 1e-9;

// The lookup is exact and the entries are lower case, so a word must be lowered before it is
// tested, as keywordsOf does.
const QSet<QString>& verifierStopWords() {
    static const QSet<QString> words{
        QStringLiteral("the"),   QStringLiteral("a"),     QStringLiteral("an"),     QStringLiteral("and"),
        QStringLiteral("or"),    QStringLiteral("but"),   QStringLiteral("in"),     QStringLiteral("on"),
        QStringLiteral("at"),    QStringLiteral("to"),    QStringLiteral("for"),    QStringLiteral("of"),
        QStringLiteral("with"),  QStringLiteral("by"),    QStringLiteral("from"),   QStringLiteral("is"),
        QStringLiteral("it"),    QStringLiteral("this"),  QStringLiteral("that"),   QStringLiteral("was"),
        QStringLiteral("are"),   QStringLiteral("be"),    QStringLiteral("has"),    QStringLiteral("had"),
        QStringLiteral("have"),  QStringLiteral("not"),   QStringLiteral("no"),     QStringLiteral("do"),
        QStringLiteral("does"),  QStringLiteral("did"),   QStringLiteral("will"),   QStringLiteral("can"),
        QStringLiteral("could"), QStringLiteral("would"), QStringLiteral("should"), QStringLiteral("may"),
        QStringLiteral("might"), QStringLiteral("he"),    QStringLiteral("she"),    QStringLiteral("they"),
        QStringLiteral("we"),    QStringLiteral("you"),   QStringLiteral("i"),      QStringLiteral("me"),
        QStringLiteral("my"),    QStringLiteral("his"),   QStringLiteral("her"),    QStringLiteral("its"),
        QStringLiteral("our"),   QStringLiteral("your"),  QStringLiteral("their"),  QStringLiteral("them"),
        QStringLiteral("us"),    QStringLiteral("him"),   QStringLiteral("who"),    QStringLiteral("what"),
        QStringLiteral("when"),  QStringLiteral("where"), QStringLiteral("how")};
    return words;
}

// Returns a set, so a word repeated in title and overview counts once. Any character outside a-z,
// 0-9 and underscore ends a word: "Don't Open the Long-Lost Door" gives "open", "long", "lost" and
// "door", since "don" and "t" are too short and "the" is too.
QSet<QString> keywordsOf(const QString& title, const QString& overview) {
    static const QRegularExpression separators(QStringLiteral("[^a-z0-9_]+"));
    QSet<QString> keywords;
    // Lowering has to come before the split, because the pattern treats capitals as separators.
    // The space keeps the last title word from merging with the first word of the overview.
    const QString text = (title + QLatin1Char(' ') + overview).toLower();
    for (const QString& piece : text.split(separators, Qt::SkipEmptyParts)) {
        if (isEpisodeKeyword(piece)) keywords.insert(piece);
    }
    return keywords;
}

// The share of keywords that occur in the dialogue, from 0 to 1: 2 of 8 gives 0.25. The search is
// case-sensitive, so the dialogue must already be lower case. An episode without keywords scores
// 0, which also avoids dividing by zero.
double keywordScore(const QSet<QString>& keywords, const QString& dialogue) {
    if (keywords.isEmpty()) return 0.0;
    const auto found =
        std::count_if(keywords.cbegin(), keywords.cend(), [&](const QString& word) { return dialogue.contains(word); });
    return static_cast<double>(found) / static_cast<double>(keywords.size());
}

QString percent(double share, int decimals) {
    return QString::number(share * 100.0, 'f', decimals);
}

}  // namespace

bool isEpisodeKeyword(const QString& word) {
    return word.size() >= 4 && !verifierStopWords().contains(word);
}

// Works in two passes: first one score for each episode number, then the claimed episode's score
// and the best one, picked separately so that verifyByKeywords can compare them.
KeywordScores scoreEpisodeKeywords(const QString& dialogue, int claimedEpisode, const std::vector<Json>& episodes,
                                   QStringList& log) {
    struct Scored {
        int episode = 0;
        double score = 0.0;
        QString title;
    };
    std::vector<Scored> scored;
    for (const Json& entry : episodes) {
        const int number = analysisEpisodeNumber(entry);
        const QString title = analysisEpisodeName(entry);
        const double score = keywordScore(keywordsOf(title, analysisEpisodeOverview(entry)), dialogue);
        // Keeps episode numbers unique in the list. The replaced entry stays at its old position,
        // which matters for ties in the sort below.
        const auto known =
            std::find_if(scored.begin(), scored.end(), [&](const Scored& s) { return s.episode == number; });
        if (known != scored.end()) {
            known->score = score;
            known->title = title;
        } else {
            scored.push_back({number, score, title});
        }
    }

    KeywordScores scores;
    // With an empty list the claimed episode remains the winner at score 0, so no mismatch can
    // follow.
    scores.winnerEpisode = claimedEpisode;
    // A claimed episode that is not in the list keeps score 0 and an empty title; another
    // episode's lead then equals its whole score.
    for (const Scored& s : scored) {
        if (s.episode == claimedEpisode) {
            scores.claimedScore = s.score;
            scores.claimedTitle = s.title;
        }
    }
    std::vector<Scored> ordered = scored;
    // The stable sort keeps list order among equal scores, so on a tie the episode listed first
    // wins. Sorting a copy is enough, as the claimed values have been taken already.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Scored& a, const Scored& b) { return a.score > b.score; });
    if (!ordered.empty()) {
        scores.winnerEpisode = ordered.front().episode;
        scores.winnerScore = ordered.front().score;
        scores.winnerTitle = ordered.front().title;
    }

    log << QStringLiteral("[Verifier] Phase 1 scores (top 3):");
    for (std::size_t i = 0; i < ordered.size() && i < 3; ++i) {
        // The percentage and title are filled in by one two-argument call, so a title that
        // contains "%1" or "%3" is not expanded itself.
        log << QStringLiteral("  E%1: %2% \"%3\"")
                   .arg(ordered[i].episode)
                   .arg(percent(ordered[i].score, 2), ordered[i].title);
    }
    return scores;
}

// Reports a mismatch only when another episode wins, its score is high enough and its lead is
// large enough. Scores of 0.40 against 0.20 meet both limits; 0.40 against 0.30 leave a lead of
// 0.10, and the claimed episode stands.
EpisodeVerificationResult verifyByKeywords(int claimedEpisode, int claimedSeason, const std::vector<Json>& episodes,
                                           const QString& dialogue, QStringList& log) {
    log << QStringLiteral("[Verifier] Local subtitle text: %1 chars").arg(dialogue.size());
    const KeywordScores scores = scoreEpisodeKeywords(dialogue, claimedEpisode, episodes, log);
    const double lead = scores.winnerScore - scores.claimedScore;
    // The slack matters for scores such as 3 of 10 against 1 of 10: in doubles 0.3 - 0.1 comes out
    // just under 0.2, yet has to count as a lead of 0.2.
    const bool winnerStrong = scores.winnerScore >= kMismatchWinnerScore - kThresholdSlack;
    const bool leadClear = lead >= kMismatchLead - kThresholdSlack;

    EpisodeVerificationResult result;
    result.claimedSeason = claimedSeason;
    result.claimedEpisode = claimedEpisode;
    // Scores carry an episode number but no season, so a mismatch can only point to another
    // episode of the claimed season.
    result.detectedSeason = claimedSeason;
    result.method = EpisodeVerificationMethod::phase1Keywords;

    const bool mismatch = scores.winnerEpisode != claimedEpisode && winnerStrong && leadClear;
    if (!mismatch) {
        // When another episode wins with a weak score, the claimed episode is still returned but
        // no "confirmed" line is logged. Callers see that case only through a low confidence.
        if (scores.winnerEpisode == claimedEpisode || winnerStrong)
            log << QStringLiteral("[Verifier] Phase 1 conclusive: identity confirmed.");
        result.detectedEpisode = claimedEpisode;
        result.detectedTitle = scores.claimedTitle;
        result.confidence = scores.claimedScore;
        result.debugLog = log.join(QLatin1Char('\n'));
        return result;
    }

    log << QStringLiteral(
               "[Verifier] Phase 1 suspects mismatch: claimed E%1 (%2%) vs winner E%3 (%4%). Reporting Phase 1 result.")
               .arg(claimedEpisode)
               .arg(percent(scores.claimedScore, 1))
               .arg(scores.winnerEpisode)
               .arg(percent(scores.winnerScore, 1));
    result.detectedEpisode = scores.winnerEpisode;
    result.detectedTitle = scores.winnerTitle;
    result.mismatch = true;
    // Confidence belongs to the detected episode, so here it is the winner's score, while the
    // branch above reports the claimed episode's.
    result.confidence = scores.winnerScore;
    // Built by joining, so that a title holding "%1" stays as it is.
    result.reason = QStringLiteral("Keyword analysis matches E") + QString::number(scores.winnerEpisode) +
                    QStringLiteral(" \"") + scores.winnerTitle + QStringLiteral("\" more closely (") +
                    percent(scores.winnerScore, 0) + QStringLiteral("% vs ") + percent(scores.claimedScore, 0) +
                    QStringLiteral("% for claimed E") + QString::number(claimedEpisode) + QLatin1Char(')');
    result.debugLog = log.join(QLatin1Char('\n'));
    return result;
}

// The detected fields stay unset, mismatch stays false and confidence stays 0. A caller therefore
// has to look at the method to tell this from a confirmed episode.
EpisodeVerificationResult noDataVerification(int claimedEpisode, int claimedSeason, const QStringList& log,
                                             const QString& reason) {
    EpisodeVerificationResult result;
    result.claimedSeason = claimedSeason;
    result.claimedEpisode = claimedEpisode;
    result.reason = reason;
    result.method = EpisodeVerificationMethod::noData;
    result.debugLog = log.join(QLatin1Char('\n'));
    return result;
}

EpisodeVerificationResult verifyGeneratedSubtitle(int claimedEpisode, int claimedSeason,
                                                  const std::vector<Json>& episodes, const QString& label,
                                                  const QString& subtitleText) {
    // Both values go in with one call, so a label that contains "%2" is left as it is.
    QStringList log{QStringLiteral("[Verifier] (generated subtitle) %1 → claimed %2")
                        .arg(label, episodeCode(claimedSeason, claimedEpisode))};
    if (episodes.empty()) return noDataVerification(claimedEpisode, claimedSeason, log, kNoEpisodeListReason);
    const QString dialogue = subtitleDialogueText(subtitleText);
    // Text can hold cues and still leave no dialogue, so the test is made on the extracted
    // dialogue and not on the raw subtitle.
    if (dialogue.trimmed().isEmpty())
        return noDataVerification(claimedEpisode, claimedSeason, log, kEmptyGeneratedSubtitleReason);
    return verifyByKeywords(claimedEpisode, claimedSeason, episodes, dialogue, log);
}

}  // namespace vlx

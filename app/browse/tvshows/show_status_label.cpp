/*
 * Reduces the match states of a show's episodes to at most one status and its label. showStatusOf
 * scans every episode before it decides, so the result follows a fixed priority and not the
 * episode order; showStatusLabel passes that result to showStatusText.
 */
#include "app/browse/tvshows/show_status_label.h"

namespace vlx {

std::optional<ShowStatus> showStatusOf(const std::vector<const LibraryEpisode*>& episodes) {
    bool suspect = false;
    bool mismatch = false;
    bool unmatched = false;
    std::optional<qint64> lowestUnconfirmed;
    for (const LibraryEpisode* episode : episodes) {
        const QString& status = episode->matchStatus;
        if (status == u"Suspect") {
            suspect = true;
        } else if (status == u"Mismatch") {
            mismatch = true;
        } else if (status == u"Unmatched" || status == u"Unidentified") {
            // "Unidentified" counts the same as "Unmatched". A match made by the user, or one
            // without a confidence, falls through and has no effect on the status.
            unmatched = true;
        } else if (status == u"Matched" && episode->matchSource.value_or(QString()) != u"user" &&
                   episode->matchConfidence) {
            // The first value is compared with itself, later ones lower the minimum: 85 then 42
            // gives 42.
            lowestUnconfirmed =
                std::min(lowestUnconfirmed.value_or(*episode->matchConfidence), *episode->matchConfidence);
        }
    }
    if (suspect) return ShowStatus{MatchAttention::notAShow};
    if (mismatch) return ShowStatus{MatchAttention::checkMatch};
    if (unmatched) return ShowStatus{MatchAttention::needsMatch};
    // The limit is exclusive: 59 asks for verification, 60 gives no status.
    if (lowestUnconfirmed && *lowestUnconfirmed < 60) return ShowStatus{MatchAttention::needsVerification, *lowestUnconfirmed};
    return std::nullopt;
}

QString showStatusText(const ShowStatus& status) {
    switch (status.attention) {
        case MatchAttention::notAShow:
            return QStringLiteral("Not a show?");
        case MatchAttention::checkMatch:
            return QStringLiteral("Check match");
        case MatchAttention::needsMatch:
            return QStringLiteral("Needs match");
        case MatchAttention::needsVerification:
            // Only "%1" is replaced; the last percent sign stays, so 42 reads "42%".
            return QStringLiteral("Needs verification · %1%").arg(status.lowestConfidence);
    }
    return {};
}

std::optional<QString> showStatusLabel(const std::vector<const LibraryEpisode*>& episodes) {
    const std::optional<ShowStatus> status = showStatusOf(episodes);
    if (!status) return std::nullopt;
    return showStatusText(*status);
}

}  // namespace vlx

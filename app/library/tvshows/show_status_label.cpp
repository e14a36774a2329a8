/*
 * Reduces the match states of a show's episodes to the one thing that most needs the user's
 * attention, then words it. One pass collects what occurs, a fixed order of tests picks the
 * strongest finding, and the label is the text of that finding or nothing.
 */
#include "app/library/tvshows/show_status_label.h"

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
            // Matches made by the user, and matches without a confidence, never ask for
            // verification.
            unmatched = true;
        } else if (status == u"Matched" && episode->matchSource.value_or(QString()) != u"user" &&
                   episode->matchConfidence) {
            // The first confidence is compared with itself; after that the lower one stays, so 80
            // then 55 leaves 55.
            lowestUnconfirmed =
                std::min(lowestUnconfirmed.value_or(*episode->matchConfidence), *episode->matchConfidence);
        }
    }
    // The order of these tests is the ranking: one "Suspect" episode outweighs any number of
    // "Mismatch" ones.
    if (suspect) return ShowStatus{ShowAttention::notAShow};
    if (mismatch) return ShowStatus{ShowAttention::checkMatch};
    if (unmatched) return ShowStatus{ShowAttention::needsMatch};
    // The limit is exclusive: 59 asks for verification, 60 does not.
    if (lowestUnconfirmed && *lowestUnconfirmed < 60) return ShowStatus{ShowAttention::needsVerification, *lowestUnconfirmed};
    return std::nullopt;
}

QString showStatusText(const ShowStatus& status) {
    switch (status.attention) {
        case ShowAttention::notAShow:
            return QStringLiteral("Not a show?");
        case ShowAttention::checkMatch:
            return QStringLiteral("Check match");
        case ShowAttention::needsMatch:
            return QStringLiteral("Needs match");
        case ShowAttention::needsVerification:
            // Only the "%1" is replaced; the last percent sign is printed, as in "55%".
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

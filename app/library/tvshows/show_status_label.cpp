#include "app/library/tvshows/show_status_label.h"

namespace vlx {

std::optional<QString> showStatusLabel(const std::vector<const LibraryEpisode*>& episodes) {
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
            unmatched = true;
        } else if (status == u"Matched" && episode->matchSource.value_or(QString()) != u"user" &&
                   episode->matchConfidence) {
            lowestUnconfirmed =
                std::min(lowestUnconfirmed.value_or(*episode->matchConfidence), *episode->matchConfidence);
        }
    }
    if (suspect) return QStringLiteral("Not a show?");
    if (mismatch) return QStringLiteral("Check match");
    if (unmatched) return QStringLiteral("Needs match");
    if (lowestUnconfirmed && *lowestUnconfirmed < 60)
        return QStringLiteral("Needs verification · %1%").arg(*lowestUnconfirmed);
    return std::nullopt;
}

}  // namespace vlx

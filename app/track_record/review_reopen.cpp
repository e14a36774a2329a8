/*
 * Puts a rejected review item back up for review once its file has returned from the trash, then
 * hands the same details and the restored path to the optional relinking hook. Neither failure
 * reaches the caller.
 */
#include "app/track_record/review_reopen.h"

#include "app/db/library_database.h"
#include "app/db/tables/subtitle_review_items.h"
#include "app/db/tables/track_record_audit_log.h"

#include <QDebug>

#include <nlohmann/json.hpp>

namespace vlx {

void reopenRejectedReview(LibraryDatabase& database, const TrackRecordEntry& entry, const QString& restored,
                          const SubtitleLinkHooks& subtitleLinks) {
    // Exceptions are off, so absent, empty or malformed details parse to a discarded value, which
    // fails the object test below.
    const auto details = nlohmann::json::parse(entry.details.value_or(QString()).toStdString(), nullptr, false);
    if (!details.is_object() || !details.contains("reviewItemId") || !details["reviewItemId"].is_number_integer()) {
        return;
    }
    const qint64 itemId = details["reviewItemId"].get<qint64>();
    auto reopened = database.run([&](DbSession& session) { return undoReviewRejection(session, itemId); });
    if (!reopened) qWarning().noquote() << QStringLiteral("reopenRejectedReview: ") + reopened.error().message;
    if (!subtitleLinks.rejectionUndone) return;
    // `entry.details` holds a value here, because an empty one would have returned above.
    if (auto relinked = subtitleLinks.rejectionUndone(database, *entry.details, restored); !relinked) {
        qWarning().noquote() << QStringLiteral("reopenRejectedReview: %1 is back, but the library rows that named "
                                               "it were not updated: %2")
                                    .arg(restored, relinked.error().message);
    }
}

}  // namespace vlx

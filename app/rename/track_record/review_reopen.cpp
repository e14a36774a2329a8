/*
 * Reads a review item's id from an entry's JSON details and puts that item back up for review in
 * one database run.
 */
#include "app/rename/track_record/review_reopen.h"

#include "app/db/library_database.h"
#include "app/db/tables/subtitle_review_items.h"
#include "app/db/tables/track_record_audit_log.h"

#include <QDebug>

#include <nlohmann/json.hpp>

namespace vlx {

void reopenRejectedReview(LibraryDatabase& database, const TrackRecordEntry& entry) {
    // Parsing without exceptions turns missing or broken text into a value that is not an object,
    // so the check below covers that too.
    const auto details = nlohmann::json::parse(entry.details.value_or(QString()).toStdString(), nullptr, false);
    if (!details.is_object() || !details.contains("reviewItemId") || !details["reviewItemId"].is_number_integer()) {
        return;
    }
    const qint64 itemId = details["reviewItemId"].get<qint64>();
    auto reopened = database.run([&](DbSession& session) { return undoReviewRejection(session, itemId); });
    if (!reopened) qWarning().noquote() << QStringLiteral("reopenRejectedReview: ") + reopened.error().message;
}

}  // namespace vlx

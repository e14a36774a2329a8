/*
 * Turns home-media items back into library rows and records the move in the audit log, both inside
 * one transaction so that the two belong together. The count it yields is also what the notice's
 * title is worded from.
 */
#include "app/home_media/home_media_to_library.h"

#include "app/catalog/roots/library_row_operations.h"
#include "app/core/json.h"
#include "app/db/audit_log.h"
#include "app/db/library_database.h"
#include "app/home_media/home_media_browsing.h"

namespace vlx {
namespace {

QString filesText(int count) {
    return count == 1 ? QStringLiteral("1 file") : QStringLiteral("%1 files").arg(count);
}

}  // namespace

DbResult<int> putBackFromHomeMedia(LibraryDatabase& database, const std::vector<LibraryMediaItem>& items,
                                   const QDateTime& now) {
    return database.run([&](DbSession& session) {
        return session.transaction([&]() -> DbResult<int> {
            auto moved = moveHomeItemsToLibrary(session, items, now);
            if (!moved) return moved;
            const Json details{{"files", *moved}};
            // The entry names a single folder, so the first item's stands for the whole batch. The
            // empty test must come first, because front() on an empty vector is undefined.
            const std::optional<QString> folder =
                items.empty() ? std::nullopt : std::optional<QString>(homeMediaFolderOf(items.front()));
            // A failed audit entry becomes the transaction's own result, so the caller gets an
            // error and not the count of moved files.
            if (auto audited =
                    recordAuditIn(session, now, QStringLiteral("restore_from_home_videos"), folder, details);
                !audited)
                return tl::make_unexpected(audited.error());
            return moved;
        });
    });
}

QString putBackNoticeTitle(int count) {
    return u"Put back " + filesText(count);
}

QString putBackNoticeText() {
    return QStringLiteral(
        "They are in TV Shows or Movies again, flagged \"Needs match\" until a name or a match sorts them out.");
}

}  // namespace vlx

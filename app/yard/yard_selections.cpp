/*
 * Reads the sets of media_items rows that the Yard's runs work on, leaving the rows unchanged.
 * Some queries scan the table by status or type, while those limited to given ids go through
 * amongIds. Database errors are handed back to the caller in the result.
 */
#include "app/yard/yard_selections.h"

#include "app/db/queries/rows_with_ids.h"
#include "app/db/tables/table_helpers.h"
#include "app/yard/media_item_status.h"

namespace vlx {

namespace {

// The rows matching `condition` (with its parameters first) and an id among `ids`, in id order.
DbResult<std::vector<MediaItem>> amongIds(DbSession& session, const QByteArray& condition, const SqlParams& fixed,
                                          const QList<qint64>& ids) {
    return rowsWithIds<MediaItems>(session, std::vector<qint64>(ids.begin(), ids.end()), condition, fixed);
}

}  // namespace

DbResult<std::vector<MediaItem>> yardItemsWithStatus(DbSession& session, YardStatus status) {
    return selectWhere<MediaItems>(session, "WHERE status = ? ORDER BY id", {toSqlValue(status)});
}

DbResult<int> countYardItemsWithStatus(DbSession& session, YardStatus status) {
    auto counted = session.queryValue("SELECT COUNT(*) FROM media_items WHERE status = ?", {toSqlValue(status)});
    if (!counted) return tl::make_unexpected(counted.error());
    // The outer dereference opens the result, the inner one the optional value; an absent value
    // counts as 0.
    return counted->has_value() ? static_cast<int>(std::get<qint64>(**counted)) : 0;
}

DbResult<std::vector<MediaItem>> readyYardItemsAmong(DbSession& session, const QList<qint64>& ids) {
    return amongIds(session, "status = ?", {toSqlValue(YardStatus::Ready)}, ids);
}

DbResult<std::vector<MediaItem>> tvYardItems(DbSession& session) {
    return selectWhere<MediaItems>(session, "WHERE type = ? ORDER BY id", {toSqlValue(YardItemType::Tv)});
}

DbResult<std::vector<MediaItem>> tvYardItemsToLookUp(DbSession& session, const QList<qint64>& ids) {
    // The parentheses matter because AND binds tighter than OR: without them, Review items of
    // every type would match. The parameters must stay in the order of the placeholders.
    return amongIds(session, "(status = ? OR status = ?) AND type = ?",
                    {toSqlValue(YardStatus::Review), toSqlValue(YardStatus::Pending), toSqlValue(YardItemType::Tv)},
                    ids);
}

DbResult<std::vector<MediaItem>> approvableYardItems(DbSession& session) {
    auto rows = selectWhere<MediaItems>(session, "WHERE status IN (?, ?, ?, ?) ORDER BY id",
                                        {toSqlValue(YardStatus::Pending), toSqlValue(YardStatus::Unsure),
                                         toSqlValue(YardStatus::LocalReady), toSqlValue(YardStatus::Review)});
    if (!rows) return rows;
    // The query only narrows the candidates by status; isApprovable has the final say on each row.
    // Erasing keeps the remaining rows in id order.
    std::erase_if(*rows, [](const MediaItem& item) { return !isApprovable(item); });
    return rows;
}

}  // namespace vlx

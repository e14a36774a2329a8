#include "app/catalog/media/transcode_planner_inputs.h"

#include "app/catalog/roots/file_name_ignore_store.h"
#include "app/db/library_database.h"
#include "app/db/tables/preserved_originals.h"

#include <nlohmann/json.hpp>

#include <QRegularExpression>

#include <cstdint>
#include <limits>

namespace vlx {

OriginalOrTrashTest::OriginalOrTrashTest(QSet<QString> preservedPathKeys)
    : preservedPathKeys_(std::move(preservedPathKeys)) {}

bool OriginalOrTrashTest::operator()(const QString& path) const {
    static const QRegularExpression skippedFolder(
        QStringLiteral("[\\\\/](_originals|\\.vlx-trash|\\.vlx_trash)[\\\\/]"),
        QRegularExpression::CaseInsensitiveOption);
    if (skippedFolder.match(path).hasMatch()) return true;
    return !preservedPathKeys_.isEmpty() && preservedPathKeys_.contains(FileNameIgnoreStore::pathKey(path));
}

QFuture<DbResult<OriginalOrTrashTest>> loadOriginalOrTrashTest(LibraryDatabase& database) {
    return database.submit([](DbSession& session) -> DbResult<OriginalOrTrashTest> {
        auto paths = preservedPaths(session);
        if (!paths) return tl::make_unexpected(paths.error());
        QSet<QString> keys;
        for (const QString& path : *paths) keys.insert(FileNameIgnoreStore::pathKey(path));
        return OriginalOrTrashTest(std::move(keys));
    });
}

Result<std::map<QString, qint64>> readCodecCounts(const nlohmann::ordered_json& distribution) {
    if (!distribution.is_object())
        return tl::make_unexpected(QStringLiteral("The codec distribution is not an object."));
    std::map<QString, qint64> counts;
    for (const auto& [codec, count] : distribution.items()) {
        const QString name = QString::fromStdString(codec);
        if (!count.is_number_integer()) {
            return tl::make_unexpected(QStringLiteral("The count of codec \"%1\" is not a whole number.").arg(name));
        }
        // An unsigned count beyond qint64 would wrap to a negative number.
        if (count.is_number_unsigned() &&
            count.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max())) {
            return tl::make_unexpected(QStringLiteral("The count of codec \"%1\" is too large.").arg(name));
        }
        counts.emplace(name, count.get<qint64>());
    }
    return counts;
}

}  // namespace vlx

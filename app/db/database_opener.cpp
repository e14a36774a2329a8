#include "app/db/database_opener.h"

#include <QFileInfo>

namespace vlx {

std::shared_ptr<DatabaseClient> openDatabaseConnection(DatabaseOpenConfig config) {
    auto shared = std::make_shared<DatabaseOpenConfig>(std::move(config));
    return std::make_shared<DatabaseClient>([shared]() {
        auto worker = std::make_shared<DatabaseWorker>([shared]() -> DbResult<std::unique_ptr<SqliteConnection>> {
            auto located = locateDatabaseFile(shared->folders);
            if (!located) return dbFailure(DbError::Kind::Failed, located.error());
            const QString path = *located;
            if (!shared->checkedKey.isEmpty()) {
                return openLibraryFile(path, databaseKeyHex(shared->checkedKey), shared->upgrade);
            }
            auto key = loadDatabaseKey(
                *shared->keyStore, [path] { return QFileInfo::exists(path); }, shared->keyReading);
            if (!key) return dbFailure(DbError::Kind::KeyUnavailable, key.error().text());
            return openLibraryFile(path, databaseKeyHex(*key), shared->upgrade);
        });
        worker->start();
        return worker;
    });
}

}  // namespace vlx

#pragma once

#include "app/db/db_error.h"
#include "app/db/tables/transcode_profiles.h"

#include <nlohmann/json_fwd.hpp>
#include "app/base/result.h"

#include <QFuture>
#include <QMap>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace vlx {

class LibraryDatabase;

// Tells transcode planning which files to leave alone: anything inside a
// folder named "_originals", ".vlx-trash" or ".vlx_trash", and every file
// kept as a preserved original.
class OriginalOrTrashTest {
public:
    OriginalOrTrashTest() = default;
    explicit OriginalOrTrashTest(QSet<QString> preservedPathKeys);
    bool operator()(const QString& path) const;

private:
    QSet<QString> preservedPathKeys_;
};

// Reads the preserved originals once; the test then answers without the database.
QFuture<DbResult<OriginalOrTrashTest>> loadOriginalOrTrashTest(LibraryDatabase& database);

}  // namespace vlx

#pragma once

#include "app/db/db_error.h"

#include <nlohmann/json_fwd.hpp>
#include "app/base/result.h"

#include <QFuture>
#include <QSet>
#include <QString>

#include <map>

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

// A stored codec distribution: an object from codec name to a whole count.
// Anything else (not an object, a value that is not an integer) is refused
// with a sentence.
Result<std::map<QString, qint64>> readCodecCounts(const nlohmann::ordered_json& distribution);

}  // namespace vlx

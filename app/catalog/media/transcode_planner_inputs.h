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

// A stored codec distribution: an object from codec name to a whole count.
// Anything else (not an object, a value that is not an integer) is refused
// with a sentence.
Result<QMap<QString, qint64>> readCodecCounts(const nlohmann::json& distribution);

// The profile of `profiles` (the built-in ones) with that identifier, the
// first when several share it; none when no profile has it.
std::optional<TranscodeProfileRow> profileWithId(const std::vector<TranscodeProfileRow>& profiles, qint64 id);

// One resolution tier of a savings summary.
struct TierSavingsRow {
    QString tier;
    qint64 fileCount = 0;
    qint64 currentBytes = 0;
    qint64 savingsBytes = 0;  // estimated
    QString dominantSourceCodec;
    QString targetCodec;
    QMap<QString, qint64> codecDistribution;
};

// Orders the tiers of a savings summary by their estimated savings, largest first.
bool compareSavingsRows(const TierSavingsRow& a, const TierSavingsRow& b);

}  // namespace vlx

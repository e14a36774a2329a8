/*
 * Keeps the decisions as a map from file path to outcome and mirrors that map to one JSON
 * document. Calls that build on the stored decisions load the file first, if no earlier call has.
 * A change alters the map and raises revision_ under mutex_, then releases it and calls
 * writeNewest, which writes the whole map. When both locks are held, writeMutex_ is taken first
 * and mutex_ inside it.
 */
#include "app/yard/review_dismissal_store.h"

#include "app/core/file_io.h"
#include "app/core/json.h"
#include "app/core/untrusted_json.h"
#include "app/platform/crash_points.h"

#include <QDebug>
#include <QDir>

#include <nlohmann/json.hpp>

namespace vlx {

namespace {

constexpr auto kDismissalsSchema = "vlx-review-dismissals";
constexpr int kDismissalsVersion = 1;

}  // namespace

ReviewDismissalStore::ReviewDismissalStore(const QString& folder)
    : path_(QDir(folder).filePath(QStringLiteral("review_dismissals.json"))) {}

QByteArray ReviewDismissalStore::encode(const ReviewDecisions& decisions, const QDateTime& writtenAt) {
    Json entries = Json::array();
    for (auto it = decisions.cbegin(); it != decisions.cend(); ++it) {
        entries.push_back({{"filePath", it.key().toStdString()},
                           {"outcome", it.value() == ReviewDecision::Accepted ? "accepted" : "ignored"}});
    }
    const Json document{{"schema", kDismissalsSchema},
                        {"version", kDismissalsVersion},
                        {"exportedAt", writtenAt.toUTC().toString(Qt::ISODateWithMs).toStdString()},
                        {"entries", std::move(entries)}};
    return QByteArray::fromStdString(document.dump(2));
}

ReviewDecisions ReviewDismissalStore::decisionsIn(const nlohmann::ordered_json& document) {
    ReviewDecisions decisions;
    if (!document.is_object()) return decisions;
    const auto schema = document.find("schema");
    const auto version = document.find("version");
    const auto entries = document.find("entries");
    if (schema == document.end() || *schema != kDismissalsSchema) return decisions;
    if (version == document.end() || !version->is_number_integer() ||
        version->get<std::int64_t>() > kDismissalsVersion) {
        return decisions;
    }
    if (entries == document.end() || !entries->is_array()) return decisions;
    for (const Json& entry : *entries) {
        // A malformed entry costs only itself; the rest of the list is still read.
        if (!entry.is_object()) continue;
        const auto path = entry.find("filePath");
        if (path == entry.end() || !path->is_string() || path->get_ref<const std::string&>().empty()) continue;
        // Only the exact text "accepted" counts as accepted: a missing or unknown outcome reads as
        // Ignored. If a path occurs twice, the later entry wins.
        const auto outcome = entry.find("outcome");
        const bool accepted = outcome != entry.end() && *outcome == "accepted";
        decisions.insert(QString::fromStdString(path->get<std::string>()),
                         accepted ? ReviewDecision::Accepted : ReviewDecision::Ignored);
    }
    return decisions;
}

void ReviewDismissalStore::loadLocked() {
    if (loaded_) return;
    // Set before the read, so a failed read is logged once and not tried again; the map then stays
    // empty.
    loaded_ = true;
    const auto text = readFileIfPresent(path_);
    if (!text) {
        qWarning().noquote() << QStringLiteral("ReviewDismissalStore: unreadable — ") + text.error();
        return;
    }
    // The outer value reports a failed read, the inner one a file that does not exist, which is
    // normal and not logged.
    if (!*text) return;
    const Json parsed = parseUntrustedJson<Json>(**text);
    if (parsed.is_discarded()) {
        qWarning().noquote() << QStringLiteral("ReviewDismissalStore: unreadable — the file is not JSON");
        return;
    }
    map_ = decisionsIn(parsed);
}

ReviewDecisions ReviewDismissalStore::readReviewDismissals() {
    std::lock_guard lock(mutex_);
    loadLocked();
    return map_;
}

void ReviewDismissalStore::writeReviewDismissals(const ReviewDecisions& decisions) {
    {
        std::lock_guard lock(mutex_);
        // Marks the store as loaded without reading the file: otherwise a later loadLocked would
        // replace these decisions with the stored ones.
        loaded_ = true;
        map_ = decisions;
        ++revision_;
    }
    // Called with mutex_ released, because writeNewest locks it again and a std::mutex is not
    // recursive.
    writeNewest();
}

void ReviewDismissalStore::setReviewDecisions(const QStringList& paths, ReviewDecision decision) {
    {
        std::lock_guard lock(mutex_);
        loadLocked();
        for (const QString& path : paths) {
            if (!path.isEmpty()) map_.insert(path, decision);
        }
        ++revision_;
    }
    writeNewest();
}

void ReviewDismissalStore::forgetReviewDecisions(const QStringList& paths) {
    {
        std::lock_guard lock(mutex_);
        loadLocked();
        for (const QString& path : paths) map_.remove(path);
        ++revision_;
    }
    writeNewest();
}

void ReviewDismissalStore::carryReviewDecision(const QString& oldPath, const QString& newPath) {
    {
        std::lock_guard lock(mutex_);
        loadLocked();
        if (oldPath.isEmpty() || newPath.isEmpty() || oldPath == newPath) return;
        const auto decision = map_.constFind(oldPath);
        if (decision == map_.cend()) return;
        // Copied before the removal, which erases the entry the iterator points at. A decision the
        // new path already had is replaced.
        const ReviewDecision carried = decision.value();
        map_.remove(oldPath);
        map_.insert(newPath, carried);
        ++revision_;
    }
    writeNewest();
}

void ReviewDismissalStore::writeNewest() {
    std::lock_guard writing(writeMutex_);
    ReviewDecisions newest;
    std::uint64_t revision = 0;
    {
        std::lock_guard lock(mutex_);
        // Read under the same lock as the map, so the number matches the copy. If changes 5 and 6
        // are both in the map by now, the first writer stores revision 6, and the second finds 6
        // <= 6 and returns.
        revision = revision_;
        newest = map_;
    }
    // A write that ran while this one waited took the map after this change
    // and has already put it on disk.
    if (revision <= written_) return;
    crashPoint("dismissal-write");
    const auto written = writeFileAtomically(path_, encode(newest, QDateTime::currentDateTimeUtc()));
    if (!written) {
        qWarning().noquote() << QStringLiteral("ReviewDismissalStore: write failed — ") + written.error();
        return;
    }
    // Reached only when the write succeeded. After a failure written_ stays behind, so the next
    // change writes the whole map, the missed change included.
    written_ = revision;
}

}  // namespace vlx

#pragma once

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <mutex>
#include <optional>

namespace vlx {

// What the user decided about a file of the review list.
enum class ReviewDecision { Accepted, Ignored };

// Decisions by file path, exactly as the callers gave the paths.
using ReviewDecisions = QMap<QString, ReviewDecision>;

// The review list's decisions, kept across restarts in "review_dismissals.json"
// (schema "vlx-review-dismissals", version 1) so decided files stay out of the
// list. The document is read once, silently: a missing, damaged or foreign
// document, or a newer version, counts as no decisions. Every change updates
// the map in memory at once and then writes the whole document to a temporary
// file that replaces the old one, so a crash mid-write leaves the old or the
// new document. Safe from any thread; changes never lose each other, and
// writes run one at a time, each from the newest map. Reads and writes block
// on the disk: call them off the UI thread.
class ReviewDismissalStore {
public:
    // The store over "review_dismissals.json" in `folder`.
    explicit ReviewDismissalStore(const QString& folder);

    ReviewDecisions readReviewDismissals();
    // Makes `decisions` the store's map and writes it; a failed write is
    // logged and the decisions hold in memory until the program ends.
    void writeReviewDismissals(const ReviewDecisions& decisions);
    // Records the decision for every non-empty path.
    void setReviewDecisions(const QStringList& paths, ReviewDecision decision);
    void forgetReviewDecisions(const QStringList& paths);
    // Moves the old path's decision to the new path; writes nothing when the
    // paths are empty or equal, or the old path has no decision.
    void carryReviewDecision(const QString& oldPath, const QString& newPath);

    QString filePath() const { return path_; }

private:
    static QByteArray encode(const ReviewDecisions& decisions, const QDateTime& writtenAt);
    // The decisions of a document of this store; none for any other document.
    static ReviewDecisions decisionsIn(const nlohmann::ordered_json& document);
    // Loads the file on first use; mutex_ must be held.
    void loadLocked();
    // Writes the newest map unless a write that started later already did.
    void writeNewest();

    const QString path_;
    // Guards map_, loaded_ and revision_: every change is made under it, so
    // concurrent changes all land in the map.
    std::mutex mutex_;
    ReviewDecisions map_;
    bool loaded_ = false;
    std::uint64_t revision_ = 0;
    // Held for a whole write, so writes never overlap; written_ (guarded by
    // it) is the revision the file holds.
    std::mutex writeMutex_;
    std::uint64_t written_ = 0;
};

}  // namespace vlx

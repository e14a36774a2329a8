#pragma once

#include "app/db/library_database.h"
#include "app/yard/relations/derived_names.h"
#include "app/yard/relations/media_relation_store.h"

#include <QFuture>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThreadPool>

#include "app/base/result.h"

#include <functional>
#include <optional>
#include <vector>

namespace vlx {

class JournalledFileOp;

// What became of one derived file the user chose to rename.
struct CascadeOutcome {
    QString path;  // the child's path before the cascade
    bool renamed = false;
    // Its item change and Track Record entry were saved with the rename. A
    // file renamed but not recorded says so in `error`.
    bool recorded = false;
    std::optional<QString> error;  // why it was not renamed, or not recorded
    bool operator==(const CascadeOutcome&) const = default;
};

// The user's answer to "which derived files follow?": the chosen link ids, or
// none when the user cancelled. Called on the service's thread.
using CascadeChooser = std::function<QFuture<std::optional<QSet<qint64>>>(
    const std::vector<CascadeCandidate>& candidates, const QString& stem, bool large)>;

// The outcomes of a cascade, or the error that stopped it before any rename.
using CascadeRunResult = Result<std::vector<CascadeOutcome>>;

// Renames the files derived from a parent (subtitles, transcodes, pictures,
// NFO files) after the parent itself was renamed, so they keep its new name.
// Each child stays in its folder, is renamed only to a free name and never
// over another file, as one journalled change, so that its item change, library
// rows, Track Record entry and the journal's done mark (one transaction) can
// be completed at the next start when they did not land. Lives on the UI thread; the blocking calls run on its own
// single worker (so cascades never overlap) or on any worker a caller has.
class CascadeRenameService : public QObject {
    Q_OBJECT
public:
    explicit CascadeRenameService(LibraryDatabase& database, QObject* parent = nullptr);
    ~CascadeRenameService() override;

    MediaRelationStore& relations() { return relations_; }

    // The children that follow this parent, in cascade order (kind, then link).
    // Blocking.
    DbResult<std::vector<CascadeCandidate>> planCascadeRenames(qint64 parentItemId, const QString& stem);
    // Renames the chosen candidates, one after another; a candidate left out of
    // `chosen` keeps its own name for good. One outcome per attempted child.
    // Blocking.
    std::vector<CascadeOutcome> cascadeRename(const QSet<qint64>& chosen, qint64 parentItemId,
                                              const std::vector<CascadeCandidate>& candidates);
    // The newest item of this path when it has children that follow it; none otherwise. Blocking.
    DbResult<std::optional<qint64>> parentWithFollowingChildren(const QString& path);

    // Plans on the worker, asks `chooser` (more than 20 candidates ask as a
    // large cascade), then renames the chosen ones on the worker. Nothing is
    // asked when nothing follows; a cancelled choice renames and marks nothing.
    QFuture<CascadeRunResult> offerCascadeRename(CascadeChooser chooser, qint64 parentItemId, const QString& stem);
    QFuture<DbResult<std::optional<qint64>>> findParentWithFollowingChildren(const QString& path);

private:
    std::optional<CascadeOutcome> renameChild(qint64 parentItemId, const CascadeCandidate& candidate);
    CascadeOutcome recordRenamedChild(JournalledFileOp& change, const CascadeCandidate& candidate,
                                      const QString& target);

    LibraryDatabase& database_;
    MediaRelationStore relations_;
    // Last, so that it is waited for before the parts its work uses go.
    QThreadPool worker_;
};

}  // namespace vlx

#include "app/media/replacement/set_aside_swap.h"

#include "app/db/file_op_journal.h"
#include "app/file_changes/journalled/journalled_file_op.h"
#include "app/platform/crash_points.h"
#include "app/trash/originals/originals_restore_step.h"
#include "app/trash/originals/preserved_originals_service.h"

#include <QDateTime>
#include <QFileInfo>

#include <string>

namespace vlx {
namespace {

void crashAt(std::string_view prefix, std::string_view point) {
    crashPoint(std::string(prefix) + std::string(point));
}

}  // namespace

QString renameFailureText(const RenameResult& result, const QString& target) {
    if (result.outcome == RenameOutcome::Taken) return QStringLiteral("\"%1\" is taken").arg(target);
    if (!result.message.isEmpty()) return result.message;
    return QStringLiteral("the rename failed");
}

Result<SwapDone, SwapError> swapInPlaceOfSetAside(JournalledFileOp& change, const QString& original,
                                                  const SetAsideSwapSteps& steps) {
    const QString aside = findFreeFileName(original + QStringLiteral(".vlx_replaced"));
    const RenameResult setAside = change.rename(
        kFileOpSetAside, original, aside,
        steps.replacement.isEmpty() ? std::nullopt : std::optional(archivedForReplacementStepDetails(steps.replacement)));
    if (setAside.outcome != RenameOutcome::Done) {
        const bool gone = setAside.outcome == RenameOutcome::Failed && !QFileInfo::exists(original) &&
                          !QFileInfo(original).isSymLink();
        return tl::make_unexpected(
            SwapError{gone ? SwapFailure::originalGone : SwapFailure::notSetAside, renameFailureText(setAside, aside), {}});
    }
    crashAt(steps.crashPrefix, "-after-original-moved");
    const Result<QString> placed = steps.placeNew(change, aside);
    if (!placed) {
        const RenameResult back = change.putBack();
        if (back.outcome != RenameOutcome::Done)
            return tl::make_unexpected(SwapError{SwapFailure::notPutBack, renameFailureText(back, original), aside});
        return tl::make_unexpected(SwapError{SwapFailure::notPlaced, placed.error(), {}});
    }
    crashAt(steps.crashPrefix, "-after-swap");
    SwapDone done{SwappedFiles{original, aside, *placed}, false, {}};
    FileChangeRecord record{QDateTime::currentDateTime(), std::nullopt, {}, false};
    record.also = [&](DbSession& session, std::vector<TrackRecordEntry>& entries) -> DbResult<void> {
        entries.clear();
        return steps.recordIn(session, done.files);
    };
    if (auto written = change.record(record); !written) {
        done.recordError = written.error().message;
        return done;
    }
    crashAt(steps.crashPrefix, "-after-record");
    done.recorded = true;
    steps.disposeOf(done.files);
    return done;
}

}  // namespace vlx

#pragma once

#include "app/base/result.h"
#include "app/db/db_error.h"
#include "app/platform/file_ops/rename_no_replace.h"

#include <QString>

#include <functional>
#include <string_view>

namespace vlx {

class DbSession;
class JournalledFileOp;

// The files of a swap once the new file has taken its place.
struct SwappedFiles {
    QString original;  // the user's file as it was, and what its records name
    QString aside;     // where the original waits now, under its set-aside name
    QString placed;    // the final name the new file took
};

// What one kind of replacement does at each point of the swap.
struct SetAsideSwapSteps {
    // "<prefix>-after-original-moved", "<prefix>-after-swap" and
    // "<prefix>-after-record" are the crash points of the swap.
    std::string_view crashPrefix;
    // The finished new file under its name of the program's, named in the
    // set-aside step: the start after a kill before the record gives the
    // original its name back only while this file has not taken its place.
    QString replacement;
    // Gives the finished new file its final name as a step of `change`, never
    // over another file, with the original waiting at `aside`: the name it
    // took, or why it could not.
    std::function<Result<QString>(JournalledFileOp& change, const QString& aside)> placeNew;
    // Writes the replacement's own entries and row moves in the transaction
    // that records the swap's steps.
    std::function<DbResult<void>(DbSession& session, const SwappedFiles& swapped)> recordIn;
    // Moves the set-aside original on (the trash, a delete) once the swap is
    // recorded; never called when it is not.
    std::function<void(const SwappedFiles& swapped)> disposeOf;
};

// Why a swap did not happen.
enum class SwapFailure {
    originalGone,  // the original was no longer there: nothing changed
    notSetAside,   // the original could not step aside: nothing changed
    notPlaced,     // the new file could not take its name: the original is back
    notPutBack,    // neither: the original waits at `aside`
};
struct SwapError {
    SwapFailure failure;
    QString reason;  // the file layer's or the placement's words
    QString aside;   // where the original is, for `notPutBack`
};

struct SwapDone {
    SwappedFiles files;
    // False when the record failed: the steps stay open, and the next start
    // gives the original its name back or, when the new file has it, sends
    // the original to the trash; it was not disposed of.
    bool recorded = false;
    QString recordError;  // why the record failed
};

// Why a rename to `target` did not happen, in the file layer's words.
QString renameFailureText(const RenameResult& result, const QString& target);

// Puts a finished file of the program's in the place of a user's file: the
// original steps aside as "<original>.vlx_replaced" (so the final name is
// free even when it is the original's own), the new file takes its name, the
// steps are recorded with the caller's entries and row moves in one
// transaction, and only then does the set-aside original go where the
// caller sends it. When the new file cannot take its name the original is
// put back. Every disk step is a step of `change`. Blocking.
Result<SwapDone, SwapError> swapInPlaceOfSetAside(JournalledFileOp& change, const QString& original,
                                                  const SetAsideSwapSteps& steps);

}  // namespace vlx

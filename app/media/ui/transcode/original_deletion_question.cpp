/*
 * Decides whether queueing a request first needs the user's PIN or password, and turns the delete
 * gate's result into the answer the caller acts on.
 */
#include "app/media/ui/transcode/original_deletion_question.h"

#include "app/trash/ui/cleanup/delete_credential.h"

namespace vlx {

QString originalDeletionLeadText() {
    return QStringLiteral("This conversion deletes the original file when it finishes. Enter your PIN or password to "
                          "go ahead.\n\nTo convert without it, choose \"Keep in _originals/ folder\" instead.");
}

OriginalDeletionAnswer askBeforeDeletingOriginal(QWidget* context, const TranscodeEnqueueRequest& request) {
    // Both conditions must hold: deleteOriginal set in a request with another output mode asks
    // nothing.
    if (request.outputMode != TranscodeOutputMode::replaceOriginal ||
        request.originalHandling.kind != OriginalHandling::deleteOriginal) {
        return OriginalDeletionAnswer::notAsked;
    }
    switch (authenticateDelete(context, originalDeletionLeadText())) {
    case DeleteAuthResult::allowed:
        return OriginalDeletionAnswer::allowed;
    case DeleteAuthResult::wrongCredential:
        return OriginalDeletionAnswer::wrongCredential;
    case DeleteAuthResult::cancelled:
        return OriginalDeletionAnswer::cancelled;
    }
    // Reached only by a result outside the three cases; it counts as a cancel, never as
    // permission.
    return OriginalDeletionAnswer::cancelled;
}

}  // namespace vlx

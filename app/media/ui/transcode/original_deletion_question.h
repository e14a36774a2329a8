#pragma once

#include "app/media/transcode/queue/transcode_job_intake.h"

#include <QString>

class QWidget;

namespace vlx {

// The answer to the PIN or password question asked before a conversion that
// deletes its original is queued.
enum class OriginalDeletionAnswer { notAsked, allowed, wrongCredential, cancelled };

// Asks through the app lock's delete gate when `request` replaces the file
// and deletes the original afterwards; any other request is not asked about.
// Only `notAsked` and `allowed` may be queued. UI thread only.
OriginalDeletionAnswer askBeforeDeletingOriginal(QWidget* context, const TranscodeEnqueueRequest& request);

// The lead text of that question, with the way round it.
QString originalDeletionLeadText();

// The title of the notice when the question was answered wrongly.
inline const QString kOriginalDeletionRefusedTitle = QStringLiteral("Nothing was queued");

}  // namespace vlx

#pragma once

#include "app/base/result.h"
#include "app/media/audio/speech_boost.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vlx {

class LibraryDatabase;

// What queueing a set of fixes came to.
struct SpeechBoostQueueOutcome {
    int requested = 0;
    int queued = 0;
    std::optional<QString> firstFailure;
    bool tunedRecipe = false;  // a recipe other than the default was given
};

// A notice for the outcome: a title, a text and whether it reads as success.
struct SpeechBoostQueueNotice {
    QString title;
    QString text;
    bool success = false;
};

// Writes one Speech Boost job of the transcode queue for `sourcePath` (the
// built-in audio profile, a new version beside the source named
// "<base>.speech_boost<.ext>"; the queue takes the next free name if that one is
// taken, so nothing is ever written over). Yields the row id. Blocks on the
// database: call it off the UI thread.
Result<qint64> queueSpeechBoostFix(LibraryDatabase& database, const QString& sourcePath, const QString& label,
                                   const std::optional<SpeechBoostSettings>& recipe);

// One job per path, in order; a failed write leaves the others unaffected.
// The caller then asks the transcode queue to take the new rows up.
SpeechBoostQueueOutcome queueSpeechBoostFixes(LibraryDatabase& database, const QStringList& paths,
                                              const std::optional<SpeechBoostSettings>& recipe);

SpeechBoostQueueNotice speechBoostQueueNotice(const SpeechBoostQueueOutcome& outcome);

// The question asked before fixing two or more files.
QString speechBoostConfirmTitle(int count);
QString speechBoostConfirmText();

}  // namespace vlx

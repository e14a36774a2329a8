#pragma once

#include <QString>

#include <optional>

namespace vlx {

// Where a replaced original went.
enum class KeptIn {
    deleted,  // removed for good, as the user chose (or the trash was off)
    trash,    // in its root's trash
    archive,  // in "_originals", a storage tier, a remote storage or the user's folder
    aside,    // still under its set-aside name beside the converted file
};
// "deleted", "trash", "archive" or "aside": the text of the "keptIn" detail.
QString keptInName(KeptIn keptIn);

// What became of the original of a replacing conversion: where it is kept
// (none once deleted).
struct OriginalOutcome {
    KeptIn keptIn = KeptIn::archive;
    std::optional<QString> kept;

    friend bool operator==(const OriginalOutcome&, const OriginalOutcome&) = default;
};

// An error that ends a conversion with a finished sentence for the user; the
// run stores it as the job's error message.
struct TranscodeUserError {
    QString sentence;
};

}  // namespace vlx

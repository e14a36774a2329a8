#pragma once

#include "app/subtitles/speech/model_download_types.h"

#include <QString>

#include <optional>

namespace vlx {

// The six kinds of download failure the views explain, each with its own
// advice.
enum class ModelDownloadFailureKind { diskFull, checksum, network, terms, busy, other };

// A failed download as the views show it: the kind chooses the headline, the
// text (trimmed) is the selectable detail.
struct ModelDownloadFailure {
    ModelDownloadFailureKind kind = ModelDownloadFailureKind::other;
    QString text;
};

// Sorts a failure by the downloader's error when there is one, else by the
// words of its text (an `errored` event of a download started elsewhere
// carries only its text). The first rule that holds wins.
ModelDownloadFailureKind classifyDownloadFailure(const std::optional<ModelDownloadError>& error, const QString& text);
ModelDownloadFailure downloadFailureOf(const ModelDownloadError& error);
ModelDownloadFailure downloadFailureOfText(const QString& text);

// The failure block of a model card: "Not enough disk space for <name>", ...
QString downloadFailureTitle(ModelDownloadFailureKind kind, const QString& displayName);
QString downloadFailureHint(ModelDownloadFailureKind kind);

}  // namespace vlx

/*
 * A failed model download becomes one of six kinds here, and the kind then selects the headline
 * and the advice a view shows. Both builders go through classifyDownloadFailure(), which mixes
 * tests on the typed error with searches in the lower-cased text, so a failure known only by its
 * words can still be sorted. The searched phrases partly come from messages that ModelDownloadJob
 * and ModelDownloader write, so rewording those messages can change the kind. No state is kept
 * between calls.
 */
#include "app/subtitles/speech/model_download_failure.h"

#include <QStringList>

#include <cerrno>

namespace vlx {
namespace {

// What this system says when a disk or the user's quota on it is full. The
// numbers other systems use for it mean something else here (112 is "host is
// down", 39 "directory not empty"), so they are not counted.
bool isDiskFullCode(int code) {
    return code == ENOSPC || code == EDQUOT;
}

bool containsAny(const QString& text, const QStringList& words) {
    for (const QString& word : words) {
        if (text.contains(word)) return true;
    }
    return false;
}

}  // namespace

// The phrases searched for must be written in lower case, because they are compared with a
// lower-cased copy of the text.
ModelDownloadFailureKind classifyDownloadFailure(const std::optional<ModelDownloadError>& error, const QString& text) {
    const QString lower = text.toLower();
    // Without an error this stays empty, and an empty optional equals no kind, so just the text
    // rules can match.
    const std::optional<ModelDownloadErrorKind> kind =
        error ? std::optional(error->kind) : std::optional<ModelDownloadErrorKind>();
    if (kind == ModelDownloadErrorKind::diskSpace) return ModelDownloadFailureKind::diskFull;
    if (kind == ModelDownloadErrorKind::file && isDiskFullCode(error->osError))
        return ModelDownloadFailureKind::diskFull;
    // This applies to typed errors too: a network error whose text says "No space left on device"
    // is sorted as diskFull because this rule stands before the network one.
    if (containsAny(lower, {QStringLiteral("not enough disk space"), QStringLiteral("not enough space on the disk"),
                            QStringLiteral("no space left on device")})) {
        return ModelDownloadFailureKind::diskFull;
    }
    // "sha256 mismatch" is the wording of the errored event from ModelDownloader::finish(),
    // "expected sha256=" that of the error from ModelDownloadJob::verify().
    if (kind == ModelDownloadErrorKind::checksum ||
        containsAny(lower, {QStringLiteral("sha256 mismatch"), QStringLiteral("expected sha256=")})) {
        return ModelDownloadFailureKind::checksum;
    }
    if (kind == ModelDownloadErrorKind::termsNotAccepted) return ModelDownloadFailureKind::terms;
    // Busy is recognised by its words even for a typed error: the refusal "Download already
    // running for x" matches once lower-cased.
    if (lower.contains(QStringLiteral("download already running"))) return ModelDownloadFailureKind::busy;
    if (lower.contains(QStringLiteral("blocked model download url"))) return ModelDownloadFailureKind::other;
    if (kind == ModelDownloadErrorKind::network || kind == ModelDownloadErrorKind::httpStatus ||
        kind == ModelDownloadErrorKind::stalled) {
        return ModelDownloadFailureKind::network;
    }
    if (containsAny(lower, {QStringLiteral("socketexception"), QStringLiteral("handshakeexception"),
                            QStringLiteral("httpexception"), QStringLiteral("timeoutexception"),
                            QStringLiteral("failed host lookup")})) {
        return ModelDownloadFailureKind::network;
    }
    return ModelDownloadFailureKind::other;
}

// Sorting sees the text as it came; trimming affects just the detail that is shown.
ModelDownloadFailure downloadFailureOf(const ModelDownloadError& error) {
    return {classifyDownloadFailure(error, error.text), error.text.trimmed()};
}

ModelDownloadFailure downloadFailureOfText(const QString& text) {
    return {classifyDownloadFailure(std::nullopt, text), text.trimmed()};
}

// Network and other share the general headline, so the hint is what tells them apart.
QString downloadFailureTitle(ModelDownloadFailureKind kind, const QString& displayName) {
    switch (kind) {
        case ModelDownloadFailureKind::diskFull:
            return QStringLiteral("Not enough disk space for ") + displayName;
        case ModelDownloadFailureKind::checksum:
            return displayName + QStringLiteral(" did not match its published checksum");
        case ModelDownloadFailureKind::terms:
            return displayName + QStringLiteral(" needs its terms accepted first");
        case ModelDownloadFailureKind::busy:
            return displayName + QStringLiteral(" is already downloading");
        case ModelDownloadFailureKind::network:
        case ModelDownloadFailureKind::other:
            break;
    }
    return QStringLiteral("Could not download ") + displayName;
}

QString downloadFailureHint(ModelDownloadFailureKind kind) {
    switch (kind) {
        case ModelDownloadFailureKind::diskFull:
            return QStringLiteral(
                "Free some space on that drive, then try again. What already arrived is kept, so the next try "
                "carries on from there.");
        // No resuming is promised here, unlike for a full disk or a lost connection, because
        // verify() deletes the partial file on a mismatch.
        case ModelDownloadFailureKind::checksum:
            return QStringLiteral("VLX deleted the file rather than use it. Download it again.");
        case ModelDownloadFailureKind::network:
            return QStringLiteral(
                "The download server could not be reached or stopped answering. Check your internet connection, "
                "then try again. What already arrived is kept, so the next try carries on from there.");
        case ModelDownloadFailureKind::terms:
            return QStringLiteral("Download it from Settings → AI Models, which shows its terms.");
        case ModelDownloadFailureKind::busy:
            return QStringLiteral("Wait for that download to finish, or cancel it, then try again.");
        case ModelDownloadFailureKind::other:
            break;
    }
    return QStringLiteral("Try again. If it keeps failing, copy the details below into a support message.");
}

}  // namespace vlx

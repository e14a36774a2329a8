#pragma once

#include "app/catalog/storage/storage_probe.h"

#include <QByteArray>

#include <chrono>

namespace vlx {

// Probes one folder here, on the calling thread: whether it can be opened and
// has an entry, or why not. Reads only the folder's first entry (and, after a
// not-found error, its anchor's). Can block for as long as the storage does:
// the probe program runs it, never the application.
ProbeReply probeFolderHere(const QString& path, std::chrono::milliseconds delay);

// The reply for a folder whose listing failed with errno `error`, given what
// is known of its network and anchor: the kind by classifyFileError, the
// message the system's own words followed by " (error <n>)".
ProbeReply replyToFolderError(int error, const QString& path, ProbeReply known);

// Whether the drive of `path` is gone rather than only the folder: the anchor
// is the path itself, cannot be listed for a reason other than access, or is
// an empty folder where no drive is mounted.
bool anchorIsMissing(const QString& anchor, const QString& path);

// The probe program's answer, one line of JSON: [1, answer, onNetwork, anchor, message].
QByteArray encodeProbeReply(const ProbeReply& reply);
// The answer read back; anything but a list of five values that begins with 1
// and an answer from 0 to 6 is a `failed` reply that says it could not be read.
ProbeReply decodeProbeReply(const QByteArray& line);

}  // namespace vlx

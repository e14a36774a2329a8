#pragma once

#include <QDateTime>
#include <QFuture>
#include <QString>

#include <optional>

class QThreadPool;

namespace vlx {

// The kind of a file that is not a video, for naming it from its own facts.
enum class FileParameterKind { photo, audio, other };

// "FileParameterKind.photo", "FileParameterKind.audio", "FileParameterKind.other".
QString fileParameterKindText(FileParameterKind kind);

// The last-modified time of a file, read on `pool` (the global pool when
// null); none when there is no file at the path or it cannot be looked at.
QFuture<std::optional<QDateTime>> readFileModifiedTime(const QString& path, QThreadPool* pool = nullptr);

}  // namespace vlx

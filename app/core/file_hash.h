#pragma once

#include "app/core/clock.h"
#include "app/base/result.h"

#include <QByteArray>
#include <QString>

namespace vlx {

namespace platform {
class RegularFileReader;
}

// Files of this size and above are hashed by samples of their two ends.
inline constexpr qint64 kSampledHashThreshold = 1'048'576;
inline constexpr qint64 kHashSampleSize = 16'384;

// The file identity hash: 64 lower-case hexadecimal digits of SHA-256. A file
// below 1 MiB is hashed whole; a larger one by its size in decimal digits
// followed by its first and last 16 KiB, so hashing costs two short reads
// whatever the size. Yields the empty text when there is no file at the path
// (also when it vanishes while being hashed) and "hash_error_<epoch ms>",
// which never equals another hash, when reading fails. Never fails itself.
QString computeFileHash(const QString& path, const Clock& clock = SystemClock::instance());
// The same of the file `file` opened at `path`.
QString computeFileHash(const platform::RegularFileReader& file, const QString& path,
                        const Clock& clock = SystemClock::instance());

// SHA-256 as 64 lower-case hexadecimal digits.
QString sha256HexDigest(const QByteArray& bytes);
// The same of a file's whole contents, read as a stream (never whole into
// memory). Blocks: called on a worker thread only.
Result<QString> sha256OfFile(const QString& path);

}  // namespace vlx

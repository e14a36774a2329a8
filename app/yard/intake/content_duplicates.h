#pragma once

#include "app/db/tables/media_items.h"

#include <QString>

#include <chrono>
#include <stop_token>

#include "app/base/result.h"

namespace vlx {

class LibraryDatabase;

// How long a byte-for-byte comparison of two files may take before it counts
// as unanswered.
inline constexpr std::chrono::milliseconds kContentCompareLimit = std::chrono::minutes(3);

// Whether a content hash can stand for a file's bytes: not empty (the file was
// gone) and not a read failure ("hash_error_..."), which equals nothing.
bool isComparableHash(const QString& hash);

enum class ContentMatch { Same, Different, Unreadable };

// Blocking. Reads both files to their ends in step and compares every byte;
// stops at the first difference. Unreadable when either file cannot be opened
// or read, or when `stop` is requested before the end.
ContentMatch compareFileContents(const QString& first, const QString& second, std::stop_token stop = {});

// compareFileContents on a one-off thread; Unreadable when it does not finish
// within `limit` (the late comparison stops at its next block).
ContentMatch compareFileContentsWithin(const QString& first, const QString& second,
                                       std::chrono::milliseconds limit = kContentCompareLimit);

// Blocking (worker thread). An item without a hash gets one; when another item
// whose file is still on disk holds the same content hash AND the same bytes
// (the hash of a large file only samples it, so a full comparison decides),
// `item` is marked "Duplicate" with "Exact binary duplicate of: <file name>",
// saved, and the result is true. False when it is not a duplicate (also when
// it already had a hash); the hash is then kept in `item` for the caller's save.
// Reads whole files: call it outside database work, so the database waits for no disk.
Result<bool> markExactBinaryDuplicate(LibraryDatabase& database, MediaItem& item);

}  // namespace vlx

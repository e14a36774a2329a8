#pragma once

#include "app/platform/file_ops/content_replacement.h"
#include "app/rename/journalled/journalled_file_op.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace vlx {

class LibraryDatabase;

// replaceFileContent with its step journalled first (a `content` step of
// `path` onto itself), so that the ".vlx-partial-…" file it writes beside
// `path` is found and removed at the next start if a crash cuts the rewrite
// off; the step is closed after. Nothing is written when the step cannot be
// journalled (Failed). Blocking (disk and database).
ContentReplacementResult replaceJournalledFileContent(LibraryDatabase& database, const QString& path,
                                                      const QByteArray& data, const FileIdentity& expected,
                                                      const QString& recordSource);

// The same, the step holding `details` and closing with `record` once the
// new content took the name, so that what the rewrite means lands with it
// (on failure the step stays open for the next start). Nothing is recorded
// when the content was not replaced.
ContentReplacementResult replaceJournalledFileContent(LibraryDatabase& database, const QString& path,
                                                      const QByteArray& data, const FileIdentity& expected,
                                                      const FileChangeOrigin& origin,
                                                      const std::optional<QString>& details,
                                                      const FileChangeRecord& record,
                                                      std::optional<QString>* recordError = nullptr);

}  // namespace vlx

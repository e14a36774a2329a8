#pragma once

#include "app/platform/file_ops/content_replacement.h"

#include <QByteArray>
#include <QString>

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

}  // namespace vlx

#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

#include <tl/expected.hpp>

namespace vlx {

// Writes a file the user asked for at a path they chose in the save dialog,
// through the file operations layer (`writeFileContent`): the bytes go to an
// exclusive temporary file beside the target, which takes the name only once
// it is whole and on disk, never through a link and never over a file that
// appeared meanwhile; a new file's mode follows the umask. On any failure the
// temporary file is removed and an existing target keeps its content. The
// error is a sentence.
tl::expected<void, QString> writeExportFileAtomically(const QString& path, const QByteArray& bytes);

// The text encoded as UTF-8 and written as above.
tl::expected<void, QString> writeTextFileAtomically(const QString& path, const QString& text);

// The date part of an export's file name: "2025-01-31".
QString fileNameTimestamp(const QDate& today);

}  // namespace vlx

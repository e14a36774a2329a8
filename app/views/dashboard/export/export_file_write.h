#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

#include <tl/expected.hpp>

namespace vlx {

// Writes a file the user asked for at a path they chose: the bytes go to a
// new file beside the target ("<path>.partial", or "<path>.partial-<random>"
// when that name is taken), which replaces the target only once it is whole
// and on disk. The temporary file is created exclusively and never through a
// link, so a file or link planted at its name is neither followed nor
// truncated; its mode follows the umask. On any failure the temporary file is
// removed and an existing target keeps its content. The error is a sentence.
tl::expected<void, QString> writeExportFileAtomically(const QString& path, const QByteArray& bytes);

// The text encoded as UTF-8 and written as above.
tl::expected<void, QString> writeTextFileAtomically(const QString& path, const QString& text);

// The date part of an export's file name: "2025-01-31".
QString fileNameTimestamp(const QDate& today);

}  // namespace vlx

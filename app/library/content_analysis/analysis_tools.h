#pragma once

#include <QString>
#include <QStringList>

#include <tl/expected.hpp>

namespace vlx {

// The media file as FFmpeg's input: "file:" and the absolute path, so a name
// with a colon never reads as a protocol and a leading "-" never as an option.
QString mediaInputArgument(const QString& path);

// The arguments of one FFmpeg run over a media file: no keyboard, no banner,
// only local files and pipes (a playlist among the media never opens a network
// address), then `beforeInput`, the input and `afterInput`.
QStringList ffmpegArgumentsFor(const QString& path, const QStringList& beforeInput, const QStringList& afterInput);

// The helper programs that content analysis starts (OCR, speech to text) come
// from the settings, which no screen writes: whoever can edit the settings
// file could otherwise choose what runs. A program is accepted only as an
// absolute path to a regular, executable file that neither its group nor
// others may write, in a folder they may not write either, and that lies
// outside `protectedFolders` (the library folders, the temporary folder, the
// application's data folder). Links are followed before the checks. Yields the
// resolved path, or why the program was refused. Looks at the disk.
tl::expected<QString, QString> vetAnalysisProgram(const QString& path, const QStringList& protectedFolders);

// The temporary folder and the application's data folder: downloaded or
// generated files land there, so no helper program is run from them.
QStringList alwaysProtectedFolders();

}  // namespace vlx

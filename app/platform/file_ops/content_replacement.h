#pragma once

#include "app/platform/file_ops/file_identity.h"

#include <QByteArray>
#include <QString>

#include "app/base/result.h"

namespace vlx {

enum class ContentReplacementOutcome {
    Replaced,  // `path` holds the new bytes
    Changed,   // what is at `path` is no longer the expected file; nothing was written over it
    Failed,    // `path` is as it was (see message)
};

struct ContentReplacementResult {
    ContentReplacementOutcome outcome;
    QString message;  // empty when replaced
};

// Gives the regular file at `path` new content, for a user's file that the
// program rewrites as a whole (a subtitle put back as it was). The bytes go
// to an exclusive temporary file in the same folder (".vlx-partial-…", which
// start-up clean-up knows), with the file's mode, synced; it takes the name
// only while `path` is still the file `expected` names, and the folder is
// synced. A reader sees the old or the new content, never a mix; on any
// failure the temporary file is removed. Blocking.
ContentReplacementResult replaceFileContent(const QString& path, const QByteArray& data, const FileIdentity& expected);

// Writes `data` as the whole file at `path`, for a file the user asked the
// program to write there (an export saved through a save dialog). A regular
// file already there is rewritten as replaceFileContent does, keeping its
// mode. Where nothing is, the new file appears in one step: an exclusive
// temporary file in the same folder, its mode from the process's umask, then
// a rename that never replaces, so a file that took the name meanwhile is
// left alone ("Changed"). Anything else at `path` (a folder, a link) fails
// and nothing is written. Blocking.
ContentReplacementResult writeFileContent(const QString& path, const QByteArray& data);

// Makes a new file of the program's own in `folder`, for bytes that take a
// user-visible name later (through JournalledFileOp) or for a tool to write
// into: "<folder>/.vlx-partial-<6 random characters><suffix>", created
// exclusively, holding `data` (empty for a tool to fill), its mode from the
// process's umask as writeFileContent gives a new file, synced and closed.
// The name stays short whatever the folder's files are called (`suffix`, such
// as ".srt", is at most 16 bytes), and start-up clean-up and the scanner know
// it; a leftover of a cut-off run is removed by removeLeftoverPartialCopies.
// The path, or why not (nothing is left behind then). Blocking.
Result<QString> createPartialFile(const QString& folder, const QByteArray& data, const QString& suffix = {});

// writeFileContent for the one path the user named in a save dialog (which
// asked before an existing file is replaced): the folder guard lets that path
// through for this write. The error says why the file could not be written.
// Exports reach it through the journalled `writeUserChosenFile`
// (app/file_changes/journalled/journalled_partial_file.h), whose step lets the
// start sweep the temporary file a kill leaves.
Result<void> writeUserChosenFileContent(const QString& path, const QByteArray& data);

}  // namespace vlx

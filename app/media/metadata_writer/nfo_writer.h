#pragma once

#include "app/base/result.h"
#include "app/media/metadata_writer/nfo_documents.h"

#include <QString>

namespace vlx {

class LibraryDatabase;

enum class NfoWriteOutcome {
    Unchanged,  // the NFO already held these bytes; nothing was written
    Created,    // there was no NFO; the new one is recorded as "nfo_write"
    Replaced,   // a different NFO was kept as a backup and rewritten ("nfo_replace")
};

// The Track Record source of every NFO file written here.
inline const QString kNfoRecordSource = QStringLiteral("Metadata writer");

// Gives the NFO at `path` the document `text` (UTF-8) without ever losing a
// different NFO already there: the first content ever replaced is kept as
// "<path>.bak" (never written over), the newest replaced one as
// "<path>.last.bak" when it differs from the ".bak". An NFO that cannot be
// read is never replaced. New files take their names through a journalled
// step that never replaces; a rewrite goes through the journalled content
// replacement, so a kill leaves the old or the new NFO, never a mix. Each
// change gets a Track Record entry the undo can take back. A failed backup
// stops the write before the NFO is touched. Blocking.
[[nodiscard]] Result<NfoWriteOutcome> writeNfoIfChanged(LibraryDatabase& database, const QString& path,
                                                        const QString& text);

// The film's or episode's document, written beside the media file.
[[nodiscard]] Result<NfoWriteOutcome> writeMovieNfo(LibraryDatabase& database, const QString& mediaPath,
                                                    const MovieNfo& movie);
[[nodiscard]] Result<NfoWriteOutcome> writeEpisodeNfo(LibraryDatabase& database, const QString& mediaPath,
                                                      const EpisodeNfo& episode);

}  // namespace vlx

#pragma once

#include "app/base/result.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

namespace vlx::tools {

// One regular file taken out of a tool package: its name (the last segment
// of its path in the archive) and the mode it is written with, 0755 when the
// archive marks it executable and 0644 otherwise.
struct ArchiveMember {
    QString name;
    unsigned mode = 0644;
    QByteArray content;
};

// Limits that bound what one package may make the program hold and write.
struct ExtractionLimits {
    qint64 perMember = 734'003'200;  // 700 MiB
    qint64 total = 1'572'864'000;    // 1,500 MiB
};

// Reads a zip package from memory. Only regular-file entries are taken:
// folders, symbolic and hard links and devices are skipped, and a path is
// reduced to its last segment, so nothing can point or land outside the
// install folder. `wanted` decides by name which entries are read at all; a
// wanted entry over the per-member limit is skipped with a log line, and the
// entry that would pass the total stops the reading (with a log line).
// Fails when the archive cannot be read.
Result<QList<ArchiveMember>> readToolArchive(const QByteArray& zip, const QString& key,
                                             const std::function<bool(const QString& name)>& wanted,
                                             const ExtractionLimits& limits = {});

// The last non-empty segment of an archive path ("\" counts as "/"); empty
// for "." and "..".
QString archiveMemberName(const QString& path);

}  // namespace vlx::tools

/*
 * Unpacks a zip held in memory into a list of named members with libarchive. readToolArchive walks
 * the entries in order, drops what is not a plain file or not wanted by name, and has readEntry
 * copy the rest. Sizes are checked first as the header declares them and then as the bytes arrive.
 * Nothing here writes to disk: names, modes and contents go back to the caller.
 */
#include "app/safety/tools/tool_archive.h"

#include <QDebug>

#include <archive.h>
#include <archive_entry.h>

#include <memory>
#include <optional>

namespace vlx::tools {

namespace {

using ArchiveHandle = std::unique_ptr<archive, decltype(&archive_read_free)>;

QString archiveError(archive* handle) {
    const char* text = archive_error_string(handle);
    return text ? QString::fromUtf8(text) : QStringLiteral("the archive could not be read");
}

// The whole content of the current entry, none when it grows past `limit`
// (checked while reading, so a header that lies about the size cannot make
// the read run past it), or the archive's error.
Result<std::optional<QByteArray>> readEntry(archive* handle, qint64 limit) {
    QByteArray content;
    char buffer[64 * 1024];
    for (;;) {
        const la_ssize_t n = archive_read_data(handle, buffer, sizeof buffer);
        // Zero is the end of the entry's data, so an empty file gives an empty array, which
        // differs from the nullopt of an entry over the limit.
        if (n == 0) return content;
        if (n < 0) return tl::make_unexpected(archiveError(handle));
        // Checked before the append, so the buffer never grows past the limit; an entry of exactly
        // `limit` bytes still passes.
        if (content.size() + n > limit) return std::nullopt;
        content.append(buffer, static_cast<qsizetype>(n));
    }
}

}  // namespace

QString archiveMemberName(const QString& path) {
    QString normal = path;
    normal.replace(u'\\', u'/');
    // With empty parts skipped, "bin//tool/" gives "tool", while "/" and an empty path give no
    // segment and so an empty name, which readToolArchive passes over.
    const QStringList segments = normal.split(u'/', Qt::SkipEmptyParts);
    if (segments.isEmpty()) return {};
    const QString& last = segments.last();
    return last == u"." || last == u".." ? QString() : last;
}

Result<QList<ArchiveMember>> readToolArchive(const QByteArray& zip, const QString& key,
                                             const std::function<bool(const QString& name)>& wanted,
                                             const ExtractionLimits& limits) {
    ArchiveHandle handle(archive_read_new(), &archive_read_free);
    if (!handle) return tl::make_unexpected(QStringLiteral("the archive reader could not start"));
    archive_read_support_format_zip_seekable(handle.get());
    if (archive_read_open_memory(handle.get(), zip.constData(), static_cast<size_t>(zip.size())) != ARCHIVE_OK) {
        return tl::make_unexpected(archiveError(handle.get()));
    }
    QList<ArchiveMember> members;
    qint64 total = 0;
    archive_entry* entry = nullptr;
    for (;;) {
        const int next = archive_read_next_header(handle.get(), &entry);
        if (next == ARCHIVE_EOF) break;
        // ARCHIVE_WARN still leaves a usable entry, so only the harder results end the read.
        if (next != ARCHIVE_OK && next != ARCHIVE_WARN) return tl::make_unexpected(archiveError(handle.get()));
        if (archive_entry_filetype(entry) != AE_IFREG || archive_entry_hardlink(entry) != nullptr) continue;
        const char* path = archive_entry_pathname_utf8(entry);
        if (!path) path = archive_entry_pathname(entry);
        const QString name = archiveMemberName(QString::fromUtf8(path ? path : ""));
        if (name.isEmpty() || !wanted(name)) continue;
        // A header may carry no size; 0 lets such an entry through to readEntry, which counts the
        // real bytes.
        const qint64 declared = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : 0;
        if (declared > limits.perMember) {
            qWarning().noquote() << QStringLiteral("[BinaryUpdate] %1: %2 is %3 bytes, over the per-file cap — skipping")
                                        .arg(key, name)
                                        .arg(declared);
            continue;
        }
        auto read = readEntry(handle.get(), limits.perMember);
        if (!read) return tl::make_unexpected(read.error());
        // The outer layer is an archive error and fails the whole read; an empty inner value only
        // means this entry was too big, so the loop goes on to the next header.
        if (!*read) {
            qWarning().noquote() << QStringLiteral("[BinaryUpdate] %1: %2 is over the per-file cap — skipping")
                                        .arg(key, name);
            continue;
        }
        QByteArray& content = **read;
        total += content.size();
        // Members already collected are still returned as a success. With the default limits, two
        // members of 700 MiB fit, and a third of 200 MiB would make 1,600 MiB, so it is dropped
        // and reading ends.
        if (total > limits.total) {
            qWarning().noquote() << QStringLiteral(
                                        "[BinaryUpdate] %1: total extraction passed %2 bytes — abandoning the rest "
                                        "of the archive")
                                        .arg(key)
                                        .arg(limits.total);
            break;
        }
        const bool executable = (archive_entry_perm(entry) & 0111) != 0;
        members.append({name, executable ? 0755u : 0644u, std::move(content)});
    }
    return members;
}

}  // namespace vlx::tools

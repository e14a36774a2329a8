#include "app/catalog/storage/folder_probe.h"

#include "app/catalog/storage/drive_facts.h"
#include "app/core/untrusted_json.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <dirent.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace vlx {
namespace {

// The outcome of reading a folder's first entry.
struct Listing {
    int error = 0;  // errno, 0 when the folder could be read
    bool hasEntry = false;
};

Listing listFirstEntry(const QString& path) {
    DIR* dir = ::opendir(QFile::encodeName(path).constData());
    if (!dir) return {errno, false};
    Listing listing;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            listing.error = errno;
            break;
        }
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            listing.hasEntry = true;
            break;
        }
    }
    ::closedir(dir);
    return listing;
}

QString errorText(int error) {
    return QString::fromLocal8Bit(std::strerror(error)).trimmed() + QStringLiteral(" (error %1)").arg(error);
}

QJsonValue jsonOfOptionalText(const std::optional<QString>& text) {
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

std::optional<QString> optionalTextOfJson(const QJsonValue& value) {
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

// Whether no drive is mounted where the anchor's drive belongs: the anchor is
// a mount folder with nothing mounted on it, and that folder is missing or
// empty (a folder the system keeps there for the drive). A plain folder with
// content under /mnt is a folder, not an unplugged drive.
bool noDriveAt(const QString& anchor) {
    if (driveKindOf(anchor) != DriveKind::notMounted) return false;
    const Listing listing = listFirstEntry(anchor);
    if (listing.error != 0) return classifyFileError(listing.error) == FileErrorKind::notFound;
    return !listing.hasEntry;
}

}  // namespace

bool anchorIsMissing(const QString& anchor, const QString& path) {
    if (QDir::cleanPath(anchor) == QDir::cleanPath(path)) return true;
    const Listing listing = listFirstEntry(anchor);
    if (listing.error != 0) return classifyFileError(listing.error) != FileErrorKind::denied;
    // A drive listed in fstab leaves its empty mount folder behind when it is
    // not mounted.
    return !listing.hasEntry && !isMountPointIn(anchor, currentMounts());
}

ProbeReply probeFolderHere(const QString& path, std::chrono::milliseconds delay) {
    ProbeReply reply;
    reply.onNetwork = isNetworkLocation(path);
    reply.anchor = anchorOf(path);
    // An unplugged drive is told before a folder on it is listed. The mount
    // folder itself, when empty, answers `empty`: the library then says
    // whether files were indexed there.
    if (reply.anchor && !isNetworkPath(*reply.anchor) && QDir::cleanPath(*reply.anchor) != QDir::cleanPath(path) &&
        noDriveAt(*reply.anchor)) {
        reply.kind = StorageProbeAnswer::anchorMissing;
        reply.message = QStringLiteral("No drive is connected at %1.").arg(*reply.anchor);
        return reply;
    }
    if (delay.count() > 0) std::this_thread::sleep_for(delay);

    const Listing listing = listFirstEntry(path);
    if (listing.error == 0) {
        reply.kind = listing.hasEntry ? StorageProbeAnswer::ok : StorageProbeAnswer::empty;
        return reply;
    }
    return replyToFolderError(listing.error, path, reply);
}

ProbeReply replyToFolderError(int error, const QString& path, ProbeReply reply) {
    reply.message = errorText(error);
    switch (classifyFileError(error)) {
        case FileErrorKind::notFound:
            reply.kind = reply.anchor && anchorIsMissing(*reply.anchor, path) ? StorageProbeAnswer::anchorMissing
                                                                              : StorageProbeAnswer::missing;
            break;
        case FileErrorKind::denied:
            reply.kind = StorageProbeAnswer::denied;
            break;
        case FileErrorKind::deviceGone:
            reply.kind = StorageProbeAnswer::anchorMissing;
            break;
        case FileErrorKind::network:
            reply.kind = StorageProbeAnswer::failed;
            reply.onNetwork = true;
            break;
        case FileErrorKind::other:
            reply.kind = StorageProbeAnswer::failed;
            break;
    }
    return reply;
}

QByteArray encodeProbeReply(const ProbeReply& reply) {
    const QJsonArray message{1, static_cast<int>(reply.kind), reply.onNetwork, jsonOfOptionalText(reply.anchor),
                             jsonOfOptionalText(reply.message)};
    return QJsonDocument(message).toJson(QJsonDocument::Compact);
}

ProbeReply decodeProbeReply(const QByteArray& line) {
    const ProbeReply unreadable{StorageProbeAnswer::failed, false, std::nullopt,
                                QStringLiteral("The check returned an answer VLX could not read.")};
    const QJsonDocument document = parseUntrustedJsonDocument(line.trimmed());
    if (!document.isArray()) return unreadable;
    const QJsonArray message = document.array();
    if (message.size() != 5 || !message[0].isDouble() || message[0].toDouble() != 1.0) return unreadable;
    const double code = message[1].isDouble() ? message[1].toDouble() : -1.0;
    if (code < 0 || code > static_cast<int>(StorageProbeAnswer::timedOut) || code != static_cast<int>(code)) {
        return unreadable;
    }
    return ProbeReply{static_cast<StorageProbeAnswer>(static_cast<int>(code)), message[2].toBool(false),
                      optionalTextOfJson(message[3]), optionalTextOfJson(message[4])};
}

}  // namespace vlx

#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace vlx::updates {

// One item of an appcast feed, as its enclosure describes it.
struct AppcastEntry {
    QString version;        // sparkle:version
    QString shortVersion;   // sparkle:shortVersionString, may be empty
    QString os;             // sparkle:os, may be empty
    QString url;
    qint64 length = -1;     // -1 when not given
    QString edSignature;    // base64 Ed25519 over the package, may be empty
};

// The items of an RSS appcast in document order. A document type
// declaration (and with it every entity) is refused, and element and
// attribute names are compared by namespace and local name exactly. None
// when the text is not a well-formed feed.
std::optional<QList<AppcastEntry>> parseAppcastEntries(const QByteArray& xml);

// The highest item for Linux that carries a version and a signature, newer
// than `running` and not the skipped version; none when there is none.
std::optional<AppcastEntry> pickUpdate(const QList<AppcastEntry>& entries, const QString& running,
                                       const QString& skipped);

}  // namespace vlx::updates

#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace vlx::updates {

// One enclosure of an appcast item (an item carries one per platform), its
// texts trimmed. The version is the enclosure's own sparkle:version, else the
// item's, else the short version string (the enclosure's, then the item's).
struct AppcastEntry {
    QString version;
    QString os;             // sparkle:os in lower case, may be empty
    QString url;            // never empty
    qint64 length = -1;     // -1 when not given
    QString edSignature;    // base64 Ed25519 over the package, may be empty
};

// The enclosures of an RSS appcast in document order; an enclosure without
// an address is left out. A document type declaration (and with it every
// entity) is refused, and element and attribute names are compared by
// namespace and local name exactly. None when the text is not a well-formed
// feed.
std::optional<QList<AppcastEntry>> parseAppcastEntries(const QByteArray& xml);

// Whether the entry is for Linux and carries a version and a signature: the
// only entries an update or a going back may take.
bool isSignedLinuxEntry(const AppcastEntry& entry);

// The highest signed Linux entry newer than `running` and not the skipped
// version; none when there is none.
std::optional<AppcastEntry> pickUpdate(const QList<AppcastEntry>& entries, const QString& running,
                                       const QString& skipped);

}  // namespace vlx::updates

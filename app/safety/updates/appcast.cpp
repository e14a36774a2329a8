/*
 * Reads an update feed into a flat list of packages and picks the one to update to. The parser
 * walks the XML once, gathers an item's enclosures and versions side by side, and joins them when
 * the item closes. The picker then filters that list by platform, signature and version order.
 * Nothing is kept between calls. A signature is only tested for presence here; verifySignedBytes
 * checks it once the package is downloaded.
 */
#include "app/safety/updates/appcast.h"

#include "app/safety/updates/version_order.h"

#include <QXmlStreamReader>

namespace vlx::updates {

namespace {

// An XML namespace is an identifier compared as text; parsing does not contact this address.
constexpr auto kSparkle = "http://www.andymatuschak.org/xml-namespaces/sparkle";

// A missing attribute gives an empty string, which the callers treat as not given.
QString sparkleAttribute(const QXmlStreamAttributes& attributes, const char* name) {
    return attributes.value(QLatin1String(kSparkle), QLatin1String(name)).toString();
}

}  // namespace

std::optional<QList<AppcastEntry>> parseAppcastEntries(const QByteArray& xml) {
    // An item's own version elements may follow its enclosures, so its
    // entries are completed when the item ends.
    struct Enclosure {
        AppcastEntry entry;
        QString shortVersion;
    };
    QXmlStreamReader reader(xml);
    QList<AppcastEntry> entries;
    bool inItem = false;
    QList<Enclosure> enclosures;
    QString itemVersion;
    QString itemShortVersion;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        // Leaving at the declaration means no entity can have been defined by the time element
        // text is read. Built-in escapes such as &amp; arrive as ordinary characters and still
        // work.
        if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference) return std::nullopt;
        const bool plain = reader.namespaceUri().isEmpty();
        const bool sparkle = reader.namespaceUri() == QLatin1String(kSparkle);
        if (token == QXmlStreamReader::StartElement) {
            if (plain && reader.name() == u"item") {
                inItem = true;
                enclosures.clear();
                itemVersion.clear();
                itemShortVersion.clear();
            } else if (inItem && plain && reader.name() == u"enclosure") {
                const QXmlStreamAttributes attributes = reader.attributes();
                Enclosure enclosure;
                enclosure.entry.url = attributes.value(QString(), QStringLiteral("url")).toString().trimmed();
                // Skips this enclosure alone; the item's other enclosures are still read.
                if (enclosure.entry.url.isEmpty()) continue;
                bool ok = false;
                const qint64 length = attributes.value(QString(), QStringLiteral("length")).toLongLong(&ok);
                enclosure.entry.length = ok ? length : -1;
                enclosure.entry.version = sparkleAttribute(attributes, "version").trimmed();
                enclosure.shortVersion = sparkleAttribute(attributes, "shortVersionString").trimmed();
                enclosure.entry.os = sparkleAttribute(attributes, "os").trimmed().toLower();
                enclosure.entry.edSignature = sparkleAttribute(attributes, "edSignature").trimmed();
                enclosures.append(enclosure);
            } else if (inItem && sparkle && reader.name() == u"version") {
                const QString text = reader.readElementText().trimmed();
                // The first non-empty element wins, so a repeated one cannot replace it.
                if (itemVersion.isEmpty()) itemVersion = text;
            } else if (inItem && sparkle && reader.name() == u"shortVersionString") {
                const QString text = reader.readElementText().trimmed();
                if (itemShortVersion.isEmpty()) itemShortVersion = text;
            }
        } else if (token == QXmlStreamReader::EndElement && plain && reader.name() == u"item" && inItem) {
            for (Enclosure& enclosure : enclosures) {
                // The order of this list is the order of preference, since a filled version is
                // left alone. With no version on the enclosure, an item version 210 and a short
                // version 1.5, the entry gets 210; without the item version it gets 1.5.
                for (const QString& fallback : {itemVersion, enclosure.shortVersion, itemShortVersion}) {
                    if (enclosure.entry.version.isEmpty()) enclosure.entry.version = fallback;
                }
                entries.append(enclosure.entry);
            }
            inItem = false;
        }
    }
    // The loop also ends on a parse error, so a feed cut off halfway is refused whole and its
    // entries so far are dropped.
    if (reader.hasError()) return std::nullopt;
    return entries;
}

bool isSignedLinuxEntry(const AppcastEntry& entry) {
    return entry.os == u"linux" && !entry.version.isEmpty() && !entry.edSignature.isEmpty();
}

std::optional<AppcastEntry> pickUpdate(const QList<AppcastEntry>& entries, const QString& running,
                                       const QString& skipped) {
    std::optional<AppcastEntry> best;
    for (const AppcastEntry& entry : entries) {
        if (!isSignedLinuxEntry(entry) || !isNewerVersion(entry.version, running)) continue;
        // The skip matches by text, not by version order: skipping 1.4 leaves 1.4.0 on offer. A
        // blank value skips nothing.
        if (!skipped.trimmed().isEmpty() && entry.version.trimmed() == skipped.trimmed()) continue;
        // With 1.2.0 running, 1.4.0 skipped and 1.3.0 also listed, 1.3.0 is chosen. Between equal
        // versions the earlier entry stays.
        if (!best || isNewerVersion(entry.version, best->version)) best = entry;
    }
    return best;
}

}  // namespace vlx::updates

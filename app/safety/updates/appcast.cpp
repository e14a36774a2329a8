#include "app/safety/updates/appcast.h"

#include "app/safety/updates/version_order.h"

#include <QXmlStreamReader>

namespace vlx::updates {

namespace {

constexpr auto kSparkle = "http://www.andymatuschak.org/xml-namespaces/sparkle";

QString sparkleAttribute(const QXmlStreamAttributes& attributes, const char* name) {
    return attributes.value(QLatin1String(kSparkle), QLatin1String(name)).toString();
}

}  // namespace

std::optional<QList<AppcastEntry>> parseAppcastEntries(const QByteArray& xml) {
    QXmlStreamReader reader(xml);
    QList<AppcastEntry> entries;
    std::optional<AppcastEntry> item;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference) return std::nullopt;
        if (token == QXmlStreamReader::StartElement) {
            const bool plain = reader.namespaceUri().isEmpty();
            if (plain && reader.name() == u"item") {
                item = AppcastEntry{};
            } else if (item && plain && reader.name() == u"enclosure") {
                const QXmlStreamAttributes attributes = reader.attributes();
                item->url = attributes.value(QString(), QStringLiteral("url")).toString();
                bool ok = false;
                const qint64 length = attributes.value(QString(), QStringLiteral("length")).toLongLong(&ok);
                item->length = ok ? length : -1;
                if (const QString v = sparkleAttribute(attributes, "version"); !v.isEmpty()) item->version = v;
                if (const QString v = sparkleAttribute(attributes, "shortVersionString"); !v.isEmpty()) {
                    item->shortVersion = v;
                }
                item->os = sparkleAttribute(attributes, "os");
                item->edSignature = sparkleAttribute(attributes, "edSignature");
            } else if (item && reader.namespaceUri() == QLatin1String(kSparkle) && reader.name() == u"version") {
                const QString text = reader.readElementText().trimmed();
                if (item->version.isEmpty()) item->version = text;
            } else if (item && reader.namespaceUri() == QLatin1String(kSparkle) &&
                       reader.name() == u"shortVersionString") {
                const QString text = reader.readElementText().trimmed();
                if (item->shortVersion.isEmpty()) item->shortVersion = text;
            }
        } else if (token == QXmlStreamReader::EndElement && reader.namespaceUri().isEmpty() &&
                   reader.name() == u"item" && item) {
            entries.append(*item);
            item.reset();
        }
    }
    if (reader.hasError()) return std::nullopt;
    return entries;
}

std::optional<AppcastEntry> pickUpdate(const QList<AppcastEntry>& entries, const QString& running,
                                       const QString& skipped) {
    std::optional<AppcastEntry> best;
    for (const AppcastEntry& entry : entries) {
        if (entry.os != u"linux" || entry.version.isEmpty() || entry.edSignature.isEmpty() || entry.url.isEmpty()) {
            continue;
        }
        if (!isNewerVersion(entry.version, running)) continue;
        if (!skipped.trimmed().isEmpty() && entry.version.trimmed() == skipped.trimmed()) continue;
        if (!best || isNewerVersion(entry.version, best->version)) best = entry;
    }
    return best;
}

}  // namespace vlx::updates

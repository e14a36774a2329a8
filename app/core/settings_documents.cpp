#include "app/core/settings_documents.h"

#include "app/core/clock.h"
#include "app/core/file_io.h"
#include "app/core/file_name_split.h"
#include "app/core/untrusted_json.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace vlx::settings_documents {

void Changes::put(const std::string& key, std::optional<Json> value) {
    values[key] = std::move(value);
}

void Changes::clear() {
    cleared = true;
    values.clear();
}

void Changes::append(const Changes& later) {
    if (later.cleared) clear();
    for (const auto& [key, value] : later.values) values[key] = value;
}

void Changes::applyTo(Json& document) const {
    if (cleared) document = Json::object();
    for (const auto& [key, value] : values) {
        if (value) {
            document[key] = *value;
        } else {
            document.erase(key);
        }
    }
}

void Document::refreshView() {
    view = disk;
    writing.applyTo(view);
    waiting.applyTo(view);
}

void Document::put(const std::string& key, std::optional<Json> value) {
    if (value) {
        view[key] = *value;
    } else {
        view.erase(key);
    }
    waiting.put(key, std::move(value));
}

void Document::clear() {
    view = Json::object();
    waiting.clear();
}

void Document::takeBackWriting() {
    Changes merged = std::move(writing);
    merged.append(waiting);
    waiting = std::move(merged);
    writing = {};
}

bool isDocumentName(const QString& name) {
    static const QRegularExpression pattern(QStringLiteral("^[a-z0-9_]+$"));
    return pattern.match(name).hasMatch();
}

QString apartDocumentFile(const QString& mainFile, const QString& name) {
    const QFileInfo info(mainFile);
    return info.dir().filePath(fileStemOf(info.fileName()) + QLatin1Char('-') + name +
                               dottedExtensionOf(info.fileName()));
}

std::map<QString, QString> apartDocumentsOnDisk(const QString& mainFile) {
    const QFileInfo info(mainFile);
    const QString prefix = fileStemOf(info.fileName()) + QLatin1Char('-');
    const QString suffix = dottedExtensionOf(info.fileName());
    std::map<QString, QString> found;
    const QStringList names = info.dir().entryList({prefix + QLatin1Char('*') + suffix}, QDir::Files);
    for (const QString& fileName : names) {
        const QString name = fileName.mid(prefix.size(), fileName.size() - prefix.size() - suffix.size());
        if (isDocumentName(name)) found.emplace(name, info.dir().filePath(fileName));
    }
    return found;
}

Result<DocumentRead> readDocument(const QString& file, const Clock& clock) {
    auto bytes = readFileIfPresent(file);
    if (!bytes) return tl::make_unexpected(bytes.error());
    if (!*bytes || (*bytes)->trimmed().isEmpty()) return DocumentRead{};
    // The file is the user's to edit, and a document nested too deep would
    // exhaust the stack the first time it is copied.
    Json parsed = parseUntrustedJson<Json>(**bytes);
    if (parsed.is_object()) return DocumentRead{std::move(parsed), std::nullopt};
    auto moved = setAsideUnreadable(file, clock.now());
    if (!moved) {
        qWarning().noquote() << "SettingsStore: the settings could not be read or set aside:" << moved.error();
        return DocumentRead{};
    }
    qWarning().noquote() << "SettingsStore: the settings could not be read; kept as" << *moved
                         << "and started with defaults";
    return DocumentRead{Json::object(), *moved};
}

}  // namespace vlx::settings_documents

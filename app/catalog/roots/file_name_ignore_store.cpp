#include "app/catalog/roots/file_name_ignore_store.h"

#include "app/core/clock.h"
#include "app/core/file_io.h"
#include "app/core/json.h"
#include "app/core/untrusted_json.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace vlx {

namespace {

constexpr const char* kIgnoresSchema = "vlx-filename-ignores";
constexpr int kIgnoresVersion = 1;

}  // namespace

FileNameIgnoreStore::FileNameIgnoreStore(const QString& appDataFolder, const Clock& clock)
    : file_(QDir(appDataFolder).filePath(QStringLiteral("filename_ignores.json"))), clock_(clock) {}

QString FileNameIgnoreStore::pathKey(const QString& path) {
    if (path.isEmpty()) return {};
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QSet<QString> FileNameIgnoreStore::load() {
    std::lock_guard lock(mutex_);
    return loadLocked().value_or(QSet<QString>());
}

std::optional<QSet<QString>> FileNameIgnoreStore::loadLocked() {
    if (cached_) return cached_;
    auto bytes = readFileIfPresent(file_);
    if (!bytes) {
        // Not a missing file: what it holds is unknown, so nothing is cached
        // and nothing may be written over it.
        qWarning().noquote() << QStringLiteral("FileNameIgnoreStore: could not read: ") + bytes.error();
        return std::nullopt;
    }
    QSet<QString> paths;
    if (*bytes && (*bytes)->size() <= kMaxFileBytes) {
        try {
            const Json document = parseUntrustedJson<Json>(**bytes);
            if (document.is_discarded())
                qWarning().noquote() << QStringLiteral("FileNameIgnoreStore: unreadable: not JSON, or nested too deep");
            const bool usable = document.is_object() && document.value("schema", Json()) == kIgnoresSchema &&
                                document.contains("version") && document["version"].is_number_integer() &&
                                document["version"].get<qint64>() <= kIgnoresVersion && document.contains("paths") &&
                                document["paths"].is_array();
            if (usable) {
                for (const Json& element : document["paths"]) {
                    if (!element.is_string()) continue;
                    const QString path = QString::fromStdString(element.get<std::string>());
                    if (!path.isEmpty()) paths.insert(pathKey(path));
                }
            }
        } catch (const std::exception& error) {
            qWarning().noquote() << QStringLiteral("FileNameIgnoreStore: unreadable: ") +
                                        QString::fromUtf8(error.what());
        }
    }
    cached_ = paths;
    return paths;
}

void FileNameIgnoreStore::add(const QStringList& paths) {
    std::lock_guard lock(mutex_);
    auto loaded = loadLocked();
    if (!loaded) return;
    QSet<QString> next = std::move(*loaded);
    for (const QString& path : paths) {
        if (!path.isEmpty()) next.insert(pathKey(path));
    }
    write(next);
}

void FileNameIgnoreStore::remove(const QStringList& paths) {
    std::lock_guard lock(mutex_);
    auto loaded = loadLocked();
    if (!loaded) return;
    QSet<QString> next = std::move(*loaded);
    for (const QString& path : paths) next.remove(pathKey(path));
    write(next);
}

void FileNameIgnoreStore::write(const QSet<QString>& paths) {
    cached_ = paths;
    QStringList sorted(paths.begin(), paths.end());
    std::sort(sorted.begin(), sorted.end());
    Json list = Json::array();
    for (const QString& path : sorted) list.push_back(path.toStdString());
    const Json document{
        {"schema", kIgnoresSchema},
        {"version", kIgnoresVersion},
        {"exportedAt", clock_.now().toUTC().toString(Qt::ISODateWithMs).toStdString()},
        {"paths", list},
    };
    const std::string text = document.dump(2);
    if (auto written = writeFileAtomically(file_, QByteArray::fromStdString(text)); !written) {
        qWarning().noquote() << QStringLiteral("FileNameIgnoreStore: write failed: ") + written.error();
    }
}

}  // namespace vlx

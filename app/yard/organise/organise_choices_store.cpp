/*
 * Reads, holds and rewrites one JSON document of organise choices. The first load parses it entry
 * by entry and keeps the result in cached_; later loads and changes work from that copy. A change
 * takes the copy, edits it and hands it on to be cached and written, all under one hold of mutex_.
 * The Locked methods expect that mutex to be held already, while the background calls go through
 * the public ones on a single-threaded pool.
 */
#include "app/yard/organise/organise_choices_store.h"

#include "app/core/clock.h"
#include "app/core/file_io.h"
#include "app/core/text_sanitizer.h"
#include "app/core/untrusted_json.h"
#include "app/yard/organise/organise_items.h"

#include <nlohmann/json.hpp>

#include <QDebug>
#include <QDir>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace vlx {
namespace {

using UnorderedJson = nlohmann::json;

constexpr const char* kChoicesSchema = "vlx-organize-choices";
constexpr int kChoicesVersion = 1;
constexpr int kMaxEntries = 20000;
constexpr int kMaxGenreOrder = 100;
constexpr int kMaxKeyLength = 4096;
constexpr int kMaxGenreLength = 64;

// Callers test is_string first, because get throws a type error on any other JSON type.
QString stringValueOf(const UnorderedJson& value) {
    return QString::fromStdString(value.get<std::string>());
}

// A wrong schema or a version above kChoicesVersion rejects the document as a whole, while inside
// an accepted one a bad entry is skipped and its neighbours are kept.
OrganiseChoices choicesFromDocument(const UnorderedJson& document) {
    OrganiseChoices choices;
    // The order of the tests matters: value throws on anything but an object, and the const
    // operator[] needs the key to exist, so contains comes before it.
    const bool usable = document.is_object() && document.value("schema", UnorderedJson()) == kChoicesSchema &&
                        document.contains("version") && document["version"].is_number_integer() &&
                        document["version"].get<qint64>() <= kChoicesVersion;
    if (!usable) return choices;
    if (const auto it = document.find("ignored"); it != document.end() && it->is_array()) {
        int seen = 0;
        for (const UnorderedJson& entry : *it) {
            // Skipped entries count too, so the cap bounds the work and not just the result: entry
            // 20000 is still read, with seen at 19999, and entry 20001 ends the loop.
            if (seen++ >= kMaxEntries) break;
            if (!entry.is_string()) continue;
            const QString key = stripInvisibleCharacters(stringValueOf(entry), kMaxKeyLength);
            if (!key.isEmpty()) choices.ignored.insert(key);
        }
    }
    if (const auto it = document.find("genreOverrides"); it != document.end() && it->is_object()) {
        int seen = 0;
        for (const auto& [name, value] : it->items()) {
            if (seen++ >= kMaxEntries) break;
            if (!value.is_string()) continue;
            const QString key = stripInvisibleCharacters(QString::fromStdString(name), kMaxKeyLength);
            const QString genre = sanitizeDisplayText(stringValueOf(value), kMaxGenreLength);
            if (!key.isEmpty() && !genre.isEmpty()) choices.genreOverrides.insert(key, genre);
        }
    }
    if (const auto it = document.find("genreOrder"); it != document.end() && it->is_array()) {
        int seen = 0;
        for (const UnorderedJson& entry : *it) {
            if (seen++ >= kMaxGenreOrder) break;
            if (!entry.is_string()) continue;
            const QString genre = sanitizeDisplayText(stringValueOf(entry), kMaxGenreLength);
            // The first position of a repeated genre wins: Drama, Comedy, Drama is read as Drama,
            // Comedy.
            if (!genre.isEmpty() && !choices.genreOrder.contains(genre)) choices.genreOrder.append(genre);
        }
    }
    return choices;
}

}  // namespace

OrganiseChoicesStore::OrganiseChoicesStore(const QString& appDataFolder, const Clock& clock)
    : file_(QDir(appDataFolder).filePath(QStringLiteral("organize_choices.json"))),
      clock_(clock),
      worker_(std::make_unique<QThreadPool>()) {
    // One thread: the calls run in the order they were queued.
    worker_->setMaxThreadCount(1);
}

OrganiseChoicesStore::~OrganiseChoicesStore() {
    // Queued calls hold a bare this, so they must finish before the members go.
    worker_->waitForDone();
}

OrganiseChoices OrganiseChoicesStore::load() {
    std::lock_guard lock(mutex_);
    return loadLocked();
}

OrganiseChoices OrganiseChoicesStore::save(const OrganiseChoices& choices) {
    std::lock_guard lock(mutex_);
    return saveLocked(choices);
}

OrganiseChoices OrganiseChoicesStore::loadLocked() {
    // The outcome of a failed read is cached as well, so the disk is not tried again and writable_
    // stays false for the life of the store.
    if (cached_) return *cached_;
    OrganiseChoices choices;
    auto bytes = readFileIfPresent(file_);
    // The outer result tells of a read error, the inner one whether there is a file at all; a
    // missing file leaves writable_ true.
    if (!bytes) {
        qWarning().noquote() << QStringLiteral("OrganiseChoicesStore: unreadable: ") + bytes.error();
        writable_ = false;
    } else if (*bytes && (*bytes)->size() <= kMaxFileBytes) {
        const UnorderedJson document = parseUntrustedJson(**bytes);
        if (document.is_discarded()) {
            qWarning().noquote() << QStringLiteral("OrganiseChoicesStore: unreadable: not a JSON document: ") + file_;
        } else {
            choices = choicesFromDocument(document);
        }
    }
    cached_ = choices;
    return choices;
}

OrganiseChoices OrganiseChoicesStore::saveLocked(const OrganiseChoices& choices) {
    // Cached before the write, so memory holds the change even when the disk does not take it.
    cached_ = choices;
    if (!writable_) {
        qWarning().noquote() << QStringLiteral("OrganiseChoicesStore: write failed: ") + file_ +
                                    QStringLiteral(" could not be read, so it is not written over");
        return choices;
    }
    QStringList ignored(choices.ignored.begin(), choices.ignored.end());
    // A QSet has no fixed order; sorting writes the same set as the same list each time.
    std::sort(ignored.begin(), ignored.end());
    UnorderedJson ignoredList = UnorderedJson::array();
    for (const QString& key : ignored) ignoredList.push_back(key.toStdString());
    UnorderedJson overrides = UnorderedJson::object();
    for (auto it = choices.genreOverrides.begin(); it != choices.genreOverrides.end(); ++it)
        overrides[it.key().toStdString()] = it.value().toStdString();
    UnorderedJson order = UnorderedJson::array();
    for (const QString& genre : choices.genreOrder) order.push_back(genre.toStdString());
    const UnorderedJson document{
        {"schema", kChoicesSchema},
        {"version", kChoicesVersion},
        {"exportedAt", clock_.now().toUTC().toString(Qt::ISODateWithMs).toStdString()},
        {"ignored", ignoredList},
        {"genreOverrides", overrides},
        {"genreOrder", order},
    };
    if (auto written = writeFileAtomically(file_, QByteArray::fromStdString(document.dump(2))); !written) {
        qWarning().noquote() << QStringLiteral("OrganiseChoicesStore: write failed: ") + written.error();
    }
    return choices;
}

OrganiseChoices OrganiseChoicesStore::ignoreFiles(const QStringList& paths) {
    std::lock_guard lock(mutex_);
    // Calls loadLocked, since load would lock the non-recursive mutex_ a second time. Holding it
    // from read to save keeps two simultaneous changes from losing one.
    OrganiseChoices next = loadLocked();
    for (const QString& path : paths) {
        if (!path.isEmpty()) next.ignored.insert(organisePathKey(path));
    }
    return saveLocked(next);
}

OrganiseChoices OrganiseChoicesStore::unignoreFiles(const QStringList& paths) {
    std::lock_guard lock(mutex_);
    OrganiseChoices next = loadLocked();
    for (const QString& path : paths) next.ignored.remove(organisePathKey(path));
    return saveLocked(next);
}

QFuture<OrganiseChoices> OrganiseChoicesStore::loadInBackground() {
    return QtConcurrent::run(worker_.get(), [this] { return load(); });
}

QFuture<OrganiseChoices> OrganiseChoicesStore::ignoreFilesInBackground(const QStringList& paths, bool ignore) {
    // paths is captured by value, so the caller's list may be gone by the time the call runs.
    return QtConcurrent::run(worker_.get(),
                             [this, paths, ignore] { return ignore ? ignoreFiles(paths) : unignoreFiles(paths); });
}

}  // namespace vlx

#include "app/core/settings_store.h"

#include "app/core/clock.h"
#include "app/core/file_io.h"
#include "app/platform/file_lock.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <nlohmann/json.hpp>

#include <mutex>

namespace vlx {

using Json = nlohmann::ordered_json;

namespace {

constexpr auto kLockTimeout = std::chrono::seconds(10);

std::unique_ptr<SettingsStore>& sharedSlot() {
    static std::unique_ptr<SettingsStore> store;
    return store;
}

}  // namespace

struct SettingsStore::Impl {
    QString path;
    const Clock* clock;
    mutable std::mutex mutex;
    Json document = Json::object();

    // Reads the document from disk; an unreadable one is set aside. Only a
    // missing file means "no settings": a file that could not be looked at
    // keeps what we know, and no write may replace it meanwhile.
    tl::expected<Json, QString> readFromDisk() const {
        auto bytes = readFileIfPresent(path);
        if (!bytes) return tl::make_unexpected(bytes.error());
        if (!*bytes || (*bytes)->trimmed().isEmpty()) return Json::object();
        const QByteArray& text = **bytes;
        Json parsed = Json::parse(text.constData(), text.constData() + text.size(), nullptr, false);
        if (!parsed.is_discarded() && parsed.is_object()) return parsed;
        auto moved = setAsideUnreadable(path, clock->now());
        if (moved) {
            qWarning().noquote() << "SettingsStore: the settings could not be read; kept as" << *moved
                                 << "and started with defaults";
        } else {
            qWarning().noquote() << "SettingsStore: the settings could not be read or set aside:" << moved.error();
        }
        return Json::object();
    }

    template <typename Change>
    bool mutate(Change&& change) {
        std::lock_guard guard(mutex);
        QDir().mkpath(QFileInfo(path).absolutePath());
        auto lock = platform::FileLock::acquire(path + QStringLiteral(".lock"), kLockTimeout);
        if (!lock) {
            qWarning().noquote() << "SettingsStore: could not lock the settings:" << lock.error().message;
            return false;
        }
        auto read = readFromDisk();
        if (!read) {
            qWarning().noquote() << "SettingsStore: could not read the settings, so nothing was saved:" << read.error();
            return false;
        }
        Json next = std::move(*read);
        change(next);
        const std::string text = next.dump(2);
        auto written = writeFileAtomically(path, QByteArray::fromStdString(text));
        if (!written) {
            qWarning().noquote() << "SettingsStore: could not save the settings:" << written.error();
            return false;
        }
        document = std::move(next);
        return true;
    }

    template <typename T, typename Check>
    std::optional<T> get(const QString& key, Check&& isType) const {
        std::lock_guard guard(mutex);
        auto it = document.find(key.toStdString());
        if (it == document.end() || !isType(*it)) return std::nullopt;
        return it->template get<T>();
    }
};

SettingsStore::SettingsStore(QString filePath, const Clock* clock)
    : impl_(std::make_unique<Impl>()) {
    impl_->path = std::move(filePath);
    impl_->clock = clock ? clock : &SystemClock::instance();
    reload();
}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::filePath() const { return impl_->path; }

void SettingsStore::reload() {
    std::lock_guard guard(impl_->mutex);
    auto read = impl_->readFromDisk();
    if (!read) {
        qWarning().noquote() << "SettingsStore: could not read the settings; keeping those in memory:" << read.error();
        return;
    }
    impl_->document = std::move(*read);
}

std::optional<bool> SettingsStore::getBool(const QString& key) const {
    return impl_->get<bool>(key, [](const Json& v) { return v.is_boolean(); });
}

std::optional<qint64> SettingsStore::getInt(const QString& key) const {
    return impl_->get<qint64>(key, [](const Json& v) { return v.is_number_integer(); });
}

std::optional<double> SettingsStore::getDouble(const QString& key) const {
    return impl_->get<double>(key, [](const Json& v) { return v.is_number(); });
}

std::optional<QString> SettingsStore::getString(const QString& key) const {
    auto s = impl_->get<std::string>(key, [](const Json& v) { return v.is_string(); });
    if (!s) return std::nullopt;
    return QString::fromStdString(*s);
}

std::optional<QStringList> SettingsStore::getStringList(const QString& key) const {
    std::lock_guard guard(impl_->mutex);
    auto it = impl_->document.find(key.toStdString());
    if (it == impl_->document.end() || !it->is_array()) return std::nullopt;
    QStringList out;
    for (const Json& v : *it) {
        if (!v.is_string()) return std::nullopt;
        out << QString::fromStdString(v.get<std::string>());
    }
    return out;
}

bool SettingsStore::contains(const QString& key) const {
    std::lock_guard guard(impl_->mutex);
    return impl_->document.contains(key.toStdString());
}

QStringList SettingsStore::keys() const {
    std::lock_guard guard(impl_->mutex);
    QStringList out;
    for (const auto& [k, v] : impl_->document.items()) out << QString::fromStdString(k);
    return out;
}

bool SettingsStore::setBool(const QString& key, bool value) {
    return impl_->mutate([&](Json& d) { d[key.toStdString()] = value; });
}

bool SettingsStore::setInt(const QString& key, qint64 value) {
    return impl_->mutate([&](Json& d) { d[key.toStdString()] = value; });
}

bool SettingsStore::setDouble(const QString& key, double value) {
    return impl_->mutate([&](Json& d) { d[key.toStdString()] = value; });
}

bool SettingsStore::setString(const QString& key, const QString& value) {
    return impl_->mutate([&](Json& d) { d[key.toStdString()] = value.toStdString(); });
}

bool SettingsStore::setStringList(const QString& key, const QStringList& value) {
    return impl_->mutate([&](Json& d) {
        Json list = Json::array();
        for (const QString& s : value) list.push_back(s.toStdString());
        d[key.toStdString()] = std::move(list);
    });
}

bool SettingsStore::remove(const QString& key) {
    return impl_->mutate([&](Json& d) { d.erase(key.toStdString()); });
}

bool SettingsStore::clear() {
    return impl_->mutate([](Json& d) { d = Json::object(); });
}

void SettingsStore::installShared(std::unique_ptr<SettingsStore> store) { sharedSlot() = std::move(store); }

SettingsStore& SettingsStore::shared() {
    Q_ASSERT_X(sharedSlot(), "SettingsStore::shared", "installShared() was not called");
    return *sharedSlot();
}

bool SettingsStore::hasShared() { return sharedSlot() != nullptr; }

}  // namespace vlx

#include "app/core/secure_storage.h"

#include "app/core/clock.h"
#include "app/core/file_io.h"
#include "app/core/json.h"
#include "app/core/untrusted_json.h"
#include "app/platform/data_protection.h"
#include "app/platform/file_lock.h"
#include "app/platform/keyring_qtkeychain.h"
#include "app/platform/owner_only.h"
#include "app/platform/system_error_text.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <array>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace vlx {

namespace {

using std::chrono::milliseconds;

constexpr std::array<milliseconds, 5> kRetryDelays = {milliseconds(40), milliseconds(80), milliseconds(160),
                                                      milliseconds(320), milliseconds(640)};
constexpr int kStoreAttempts = 6;
const QString kEmptyStoreText = QStringLiteral("the store is empty");
const QString kNotObjectText = QStringLiteral("not a JSON object");

tl::unexpected<SecureStoreError> fail(SecureStoreErrorKind kind, QString message, QString path = {}) {
    return tl::make_unexpected(SecureStoreError{kind, std::move(message), std::move(path)});
}

// The name of a decoding failure as the error journal shows it.
QString kindName(SecureStoreErrorKind kind) {
    switch (kind) {
        case SecureStoreErrorKind::Decryption:
            return QStringLiteral("decryption failure");
        case SecureStoreErrorKind::TextDecoding:
            return QStringLiteral("text decoding failure");
        case SecureStoreErrorKind::Format:
            return QStringLiteral("format failure");
        case SecureStoreErrorKind::FileSystem:
            return QStringLiteral("file-system failure");
        case SecureStoreErrorKind::KeyUnavailable:
            return QStringLiteral("master key failure");
        case SecureStoreErrorKind::Protection:
            return QStringLiteral("protection failure");
    }
    return QStringLiteral("failure");
}

// Failures that mean the file was read and cannot be decoded, as opposed to
// failures that may pass (file system, keyring).
bool isDecodingFailure(SecureStoreErrorKind kind) {
    return kind == SecureStoreErrorKind::Decryption || kind == SecureStoreErrorKind::TextDecoding ||
           kind == SecureStoreErrorKind::Format;
}

SecureStoreErrorKind kindOf(platform::ProtectionFailure failure) {
    switch (failure) {
        case platform::ProtectionFailure::KeyUnavailable:
            return SecureStoreErrorKind::KeyUnavailable;
        case platform::ProtectionFailure::Decryption:
            return SecureStoreErrorKind::Decryption;
        case platform::ProtectionFailure::Encryption:
            return SecureStoreErrorKind::Protection;
        case platform::ProtectionFailure::FileSystem:
            return SecureStoreErrorKind::FileSystem;
    }
    return SecureStoreErrorKind::Protection;
}

// Decodes the unprotected bytes into the entries whose name and value are texts.
Result<Json, SecureStoreError> decodeDocument(const QByteArray& plain) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)QString(utf8.decode(plain));
    if (utf8.hasError()) return fail(SecureStoreErrorKind::TextDecoding, QStringLiteral("the store is not UTF-8 text"));
    const Json parsed = parseUntrustedJson<Json>(plain);
    if (parsed.is_discarded()) return fail(SecureStoreErrorKind::Format, QStringLiteral("not valid JSON"));
    if (!parsed.is_object()) return fail(SecureStoreErrorKind::Format, kNotObjectText);
    Json entries = Json::object();
    for (const auto& [name, value] : parsed.items()) {
        if (value.is_string()) entries[name] = value;
    }
    return entries;
}

QString toQString(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

SecureStoreTransforms userProtectionTransforms(std::shared_ptr<platform::UserDataProtection> protection) {
    const auto adapt =
        [](Result<QByteArray, platform::ProtectionError> result) -> Result<QByteArray, SecureStoreError> {
        if (!result) return fail(kindOf(result.error().failure), result.error().message);
        return std::move(*result);
    };
    return SecureStoreTransforms{
        [protection, adapt](const QByteArray& plain) { return adapt(protection->protect(plain)); },
        [protection, adapt](const QByteArray& sealed) { return adapt(protection->unprotect(sealed)); },
        [protection] { return protection->keyKeptInFile(); },
        [protection]() -> Result<void, SecureStoreError> {
            if (auto destroyed = protection->destroyKey(); !destroyed) {
                return fail(kindOf(destroyed.error().failure), destroyed.error().message);
            }
            return {};
        },
    };
}

struct VlxSecureStorage::Impl {
    QString folder;
    QString storePath;
    SecureStoreTransforms transforms;
    SecureStoreErrorReporter reportError;
    const Clock& clock;
    SecureStoreTiming timing;

    // Operations take a ticket and run when it is served, in request order.
    std::mutex queueMutex;
    std::condition_variable turnChanged;
    quint64 nextTicket = 0;
    quint64 servingTicket = 0;

    Impl(QString supportFolder, SecureStoreTransforms t, SecureStoreErrorReporter reporter, const Clock* c,
         SecureStoreTiming tm)
        : folder(std::move(supportFolder)),
          storePath(QDir(folder).filePath(storeFileName())),
          transforms(std::move(t)),
          reportError(std::move(reporter)),
          clock(c ? *c : SystemClock::instance()),
          timing(std::move(tm)) {}

    void wait(milliseconds delay) const {
        if (timing.wait) {
            timing.wait(delay);
        } else {
            std::this_thread::sleep_for(delay);
        }
    }

    template <typename Operation>
    auto withStoreLock(Operation operation) -> decltype(operation()) {
        using Returned = decltype(operation());
        quint64 ticket = 0;
        {
            std::unique_lock lock(queueMutex);
            ticket = nextTicket++;
            turnChanged.wait(lock, [&] { return servingTicket == ticket; });
        }
        struct TurnEnd {
            Impl& impl;
            ~TurnEnd() {
                {
                    std::lock_guard lock(impl.queueMutex);
                    ++impl.servingTicket;
                }
                impl.turnChanged.notify_all();
            }
        } turnEnd{*this};

        if (!platform::makePrivateFolder(folder)) {
            return Returned(fail(SecureStoreErrorKind::FileSystem,
                               QStringLiteral("Could not create the folder %1").arg(folder), storePath));
        }
        auto fileLock = platform::FileLock::acquire(storePath + QStringLiteral(".lock"), timing.lockDeadline);
        if (!fileLock) {
            if (fileLock.error().failure == platform::FileLock::Failure::TimedOut) {
                return Returned(fail(SecureStoreErrorKind::FileSystem,
                                   QStringLiteral("Another program has held the secure store locked for 10 seconds; "
                                                  "try again in a moment"),
                                   storePath));
            }
            return Returned(fail(SecureStoreErrorKind::FileSystem,
                               QStringLiteral("Could not lock the secure store: %1").arg(fileLock.error().message),
                               storePath));
        }
        return operation();
    }

    Result<Json, SecureStoreError> readDocument() {
        std::optional<SecureStoreError> lastError;
        for (int attempt = 0; attempt < kStoreAttempts; ++attempt) {
            if (attempt > 0) wait(kRetryDelays[static_cast<size_t>(attempt - 1)]);
            // Only a name that is not there at all means "no store yet". Any
            // other failure (a link whose target cannot be reached, a network
            // folder that stopped answering) may hide every secret, and a
            // write on top of it would replace them all.
            struct stat entry {};
            if (::lstat(QFile::encodeName(storePath).constData(), &entry) != 0) {
                if (errno == ENOENT) return Json::object();
                lastError = SecureStoreError{
                    SecureStoreErrorKind::FileSystem,
                    QStringLiteral("Could not look at %1: %2").arg(storePath, lastSystemErrorText()), storePath};
                continue;
            }
            const auto bytes = readWholeFile(storePath);
            if (!bytes) {
                lastError = SecureStoreError{SecureStoreErrorKind::FileSystem, bytes.error(), storePath};
                continue;
            }
            if (bytes->isEmpty()) {
                lastError.reset();
                continue;
            }
            auto plain = transforms.unprotect(*bytes);
            if (!plain) {
                // The key may come back later; only the file's own content is retried and set aside.
                if (!isDecodingFailure(plain.error().kind))
                    return fail(plain.error().kind, plain.error().message, storePath);
                lastError = plain.error();
                continue;
            }
            auto document = decodeDocument(*plain);
            if (document) return document;
            lastError = document.error();
        }
        if (lastError && lastError->kind == SecureStoreErrorKind::FileSystem) return tl::make_unexpected(*lastError);
        return setAside(lastError);
    }

    // Renames the unreadable store out of the way; `lastError` is empty when the store was empty.
    Result<Json, SecureStoreError> setAside(const std::optional<SecureStoreError>& lastError) {
        const QString errorText = lastError ? lastError->message : kEmptyStoreText;
        // The journal names the store's own findings ("the store is empty",
        // "not a JSON object") as they are and any other failure by its kind.
        const QString kind = !lastError                             ? kEmptyStoreText
                             : lastError->message == kNotObjectText ? kNotObjectText
                                                                    : kindName(lastError->kind);
        const auto moved = setAsideUnreadable(storePath, clock.now());
        if (!moved) {
            return fail(SecureStoreErrorKind::FileSystem,
                        QStringLiteral("The secure store could not be read (%1) or set aside (%2)")
                            .arg(errorText, moved.error()),
                        storePath);
        }
        qWarning().noquote() << QStringLiteral(
                                    "VlxSecureStorage: the secure store could not be read (%1); it was kept as %2 "
                                    "and a new one started")
                                    .arg(errorText, *moved);
        if (reportError) {
            reportError(QStringLiteral("The secure store could not be read (%1); it was set aside as an .unreadable "
                                       "file and a new one started.")
                            .arg(kind),
                        QStringLiteral("secure_store"), QStringLiteral("set_aside"));
        }
        return Json::object();
    }

    Result<void, SecureStoreError> writeDocument(const Json& document) {
        const std::string text = document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        const auto sealed = transforms.protect(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
        if (!sealed) return fail(sealed.error().kind, sealed.error().message, storePath);

        // A passing fault of the file system is tried again, each time with a
        // whole new copy written beside the store and put in its place.
        QString writeError;
        for (int attempt = 0; attempt < kStoreAttempts; ++attempt) {
            if (attempt > 0) wait(kRetryDelays[static_cast<size_t>(attempt - 1)]);
            const auto written = writeFileAtomically(storePath, *sealed);
            if (written) return {};
            writeError = written.error();
        }
        return fail(SecureStoreErrorKind::FileSystem, writeError, storePath);
    }
};

VlxSecureStorage::VlxSecureStorage(QString supportFolder, SecureStoreTransforms transforms,
                                   SecureStoreErrorReporter reportError, const Clock* clock, SecureStoreTiming timing)
    : impl_(std::make_unique<Impl>(std::move(supportFolder), std::move(transforms), std::move(reportError), clock,
                                   std::move(timing))) {}

VlxSecureStorage::~VlxSecureStorage() = default;

QString VlxSecureStorage::storeFileName() {
    return QStringLiteral("vlx_secure_store.dat");
}

QString VlxSecureStorage::storeFilePath() const {
    return impl_->storePath;
}

bool VlxSecureStorage::masterKeyKeptInFile() const {
    return impl_->transforms.keyKeptInFile && impl_->transforms.keyKeptInFile();
}

Result<std::optional<QString>, SecureStoreError> VlxSecureStorage::readSecret(const QString& key) {
    return impl_->withStoreLock([&]() -> Result<std::optional<QString>, SecureStoreError> {
        const auto document = impl_->readDocument();
        if (!document) return tl::make_unexpected(document.error());
        const auto found = document->find(key.toStdString());
        if (found == document->end()) return std::optional<QString>();
        return std::optional<QString>(toQString(found->get<std::string>()));
    });
}

Result<QMap<QString, QString>, SecureStoreError> VlxSecureStorage::readAllSecrets() {
    return impl_->withStoreLock([&]() -> Result<QMap<QString, QString>, SecureStoreError> {
        const auto document = impl_->readDocument();
        if (!document) return tl::make_unexpected(document.error());
        QMap<QString, QString> secrets;
        for (const auto& [name, value] : document->items())
            secrets.insert(toQString(name), toQString(value.get<std::string>()));
        return secrets;
    });
}

Result<void, SecureStoreError> VlxSecureStorage::writeSecret(const QString& key, const QString& value) {
    return impl_->withStoreLock([&]() -> Result<void, SecureStoreError> {
        auto document = impl_->readDocument();
        if (!document) return tl::make_unexpected(document.error());
        (*document)[key.toStdString()] = value.toStdString();
        return impl_->writeDocument(*document);
    });
}

Result<void, SecureStoreError> VlxSecureStorage::deleteSecret(const QString& key) {
    return impl_->withStoreLock([&]() -> Result<void, SecureStoreError> {
        auto document = impl_->readDocument();
        if (!document) return tl::make_unexpected(document.error());
        if (document->erase(key.toStdString()) == 0) return {};
        return impl_->writeDocument(*document);
    });
}

Result<void, SecureStoreError> VlxSecureStorage::deleteAllSecrets() {
    return impl_->withStoreLock([&]() -> Result<void, SecureStoreError> {
        if (::unlink(QFile::encodeName(impl_->storePath).constData()) != 0 && errno != ENOENT) {
            return fail(SecureStoreErrorKind::FileSystem,
                        QStringLiteral("Could not delete %1: %2").arg(impl_->storePath, lastSystemErrorText()),
                        impl_->storePath);
        }
        return {};
    });
}

Result<void, SecureStoreError> VlxSecureStorage::deleteStoreAndMasterKey() {
    return impl_->withStoreLock([&]() -> Result<void, SecureStoreError> {
        if (::unlink(QFile::encodeName(impl_->storePath).constData()) != 0 && errno != ENOENT) {
            return fail(SecureStoreErrorKind::FileSystem,
                        QStringLiteral("Could not delete %1: %2").arg(impl_->storePath, lastSystemErrorText()),
                        impl_->storePath);
        }
        if (!impl_->transforms.destroyKey) return {};
        return impl_->transforms.destroyKey();
    });
}

std::unique_ptr<VlxSecureStorage> VlxSecureStorage::createForCurrentUser(const QString& supportFolder,
                                                                         const QString& configFolder,
                                                                         SecureStoreErrorReporter reportError) {
    struct UserKeys {
        platform::QtKeychainKeyring keyring;
        platform::UserDataProtection protection;
        UserKeys(const QString& keyFile, const QString& marker) : protection(keyring, keyFile, marker) {}
    };
    const QString storePath = QDir(supportFolder).filePath(storeFileName());
    auto keys = std::make_shared<UserKeys>(QDir(configFolder).filePath(QStringLiteral("vlx_master.key")),
                                           storePath + QStringLiteral(".keysource"));
    std::shared_ptr<platform::UserDataProtection> protection(keys, &keys->protection);
    return std::make_unique<VlxSecureStorage>(supportFolder, userProtectionTransforms(std::move(protection)),
                                              std::move(reportError));
}

namespace {
std::mutex sharedMutex;
// Never destroyed at exit: a key read that outlived its time limit may still
// be running on its own thread then, holding its own reference.
std::shared_ptr<VlxSecureStorage>& sharedStorageSlot() {
    static auto* slot = new std::shared_ptr<VlxSecureStorage>();
    return *slot;
}
}  // namespace

void VlxSecureStorage::installShared(std::shared_ptr<VlxSecureStorage> storage) {
    std::shared_ptr<VlxSecureStorage> previous;
    std::lock_guard lock(sharedMutex);
    previous = std::exchange(sharedStorageSlot(), std::move(storage));
}

std::shared_ptr<VlxSecureStorage> VlxSecureStorage::shared() {
    std::lock_guard lock(sharedMutex);
    Q_ASSERT_X(sharedStorageSlot(), "VlxSecureStorage::shared", "no secure store installed");
    return sharedStorageSlot();
}

bool VlxSecureStorage::hasShared() {
    std::lock_guard lock(sharedMutex);
    return sharedStorageSlot() != nullptr;
}

}  // namespace vlx

/*
 * Checks what was typed for a new storage tier or remote source and, once it passes, stores it
 * through the database. Both sorts of entry share one check of name, kind and mount path, and
 * differ only in the list their kind must come from. The add methods run that check themselves
 * before they touch the database, so a caller need not have done it first. A refused entry and a
 * failed write both come back as a plain string. Storing a tier also collects the allowed folders
 * again, a step whose failure is logged and does not undo the stored tier.
 */
#include "app/catalog/storage/storage_destination_quick_add.h"

#include "app/db/library_database.h"

#include <QDebug>

#include <algorithm>

namespace vlx {
namespace {

// Compares the stored value, not the label, and case counts: "ssd" is found among the tier kinds,
// "SSD" is not.
bool offers(const std::vector<StorageKindChoice>& kinds, const QString& value) {
    return std::any_of(kinds.begin(), kinds.end(), [&](const StorageKindChoice& kind) { return kind.value == value; });
}

// The first rule that fails decides the sentence, so an entry with neither name nor path is told
// about the name only. The caller works out `kindOffered`, because the two lists of kinds differ.
Result<void> checkDestinationEntry(const QString& name, const QString& mountPath, bool kindOffered) {
    using Refused = tl::unexpected<QString>;
    if (name.trimmed().isEmpty()) return Refused(QStringLiteral("Enter a name."));
    if (!kindOffered) return Refused(QStringLiteral("Choose one of the listed types."));
    if (mountPath.trimmed().isEmpty()) return Refused(QStringLiteral("Enter the mount path."));
    // The folder is checked in its trimmed form, the same form the add methods store, so the path
    // that passed is the path that is kept.
    if (const Result<void> checked = checkConfiguredFolder(mountPath.trimmed()); !checked) {
        return Refused(QStringLiteral("The mount path can't be used: %1").arg(checked.error()));
    }
    return {};
}

}  // namespace

const std::vector<StorageKindChoice>& storageTierKinds() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<StorageKindChoice> kinds{{QStringLiteral("ssd"), QStringLiteral("SSD")},
                                                      {QStringLiteral("hdd"), QStringLiteral("HDD")},
                                                      {QStringLiteral("network"), QStringLiteral("Network")},
                                                      {QStringLiteral("jfs"), QStringLiteral("JuiceFS")}};
    return kinds;
}

const std::vector<StorageKindChoice>& remoteSourceKinds() {
    static const std::vector<StorageKindChoice> kinds{{QStringLiteral("smb"), QStringLiteral("SMB")},
                                                      {QStringLiteral("nfs"), QStringLiteral("NFS")},
                                                      {QStringLiteral("webdav"), QStringLiteral("WebDAV")},
                                                      {QStringLiteral("jfs"), QStringLiteral("JuiceFS")}};
    return kinds;
}

Result<void> checkStorageTierEntry(const StorageTierEntry& entry) {
    return checkDestinationEntry(entry.name, entry.mountPath, offers(storageTierKinds(), entry.tierType));
}

// The lists are not interchangeable: "smb" passes here but is refused for a tier, which offers
// "network" instead, while "jfs" passes in both.
Result<void> checkRemoteSourceEntry(const RemoteSourceEntry& entry) {
    return checkDestinationEntry(entry.name, entry.mountPath, offers(remoteSourceKinds(), entry.sourceType));
}

Result<StorageTier> StorageDestinationQuickAdd::addStorageTier(const StorageTierEntry& entry) {
    if (auto check = checkStorageTierEntry(entry); !check) return tl::make_unexpected(check.error());
    auto stored = services_.database.run([&](DbSession& session) {
        return vlx::addStorageTier(session, entry.name.trimmed(), entry.mountPath.trimmed(), entry.tierType);
    });
    if (!stored) return tl::make_unexpected(stored.error().message);
    // By now the tier is stored. Returning this error would tell the caller that nothing was added
    // and invite a second, duplicate entry, so it only goes to the log.
    if (auto collected = collectAllowedRoots(services_.guard, services_.database, services_.settings, services_.own);
        !collected) {
        qWarning().noquote() << QStringLiteral("addStorageTierFromDialog: allowed folders not refreshed — %1")
                                    .arg(collected.error().message);
    }
    return *stored;
}

Result<StorageSourceConfig> StorageDestinationQuickAdd::addRemoteSource(const RemoteSourceEntry& entry) {
    if (auto check = checkRemoteSourceEntry(entry); !check) return tl::make_unexpected(check.error());
    auto stored = services_.database.run([&](DbSession& session) {
        // The kind is passed on as it is: the check matched it exactly, so it has no spaces to
        // trim.
        return addStorageSource(session, entry.name.trimmed(), entry.sourceType, entry.mountPath.trimmed(),
                                entry.connectionString.trimmed());
    });
    if (!stored) return tl::make_unexpected(stored.error().message);
    return *stored;
}

}  // namespace vlx

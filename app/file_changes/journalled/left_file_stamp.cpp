/*
 * Keeps a stamp of the file a change left at its target (identity, size and modification time) in
 * the JSON details of Track Record entries, and later tells whether the file at a path is still
 * that one. Stamps are written as fixed text and looked up in SQL by a piece of that text, so
 * writer and look-ups have to agree on its form. When a step gives a file a new identity, the
 * entries naming it are gathered before the step and their stamps renewed after it, or during
 * recovery from what the journal kept.
 */
#include "app/file_changes/journalled/left_file_stamp.h"

#include "app/db/file_op_journal.h"
#include "app/db/library_database.h"
#include "app/db/tables/table_helpers.h"
#include "app/file_changes/later_changes_index.h"

#include <nlohmann/json.hpp>

#include <QFileInfo>

namespace vlx {
namespace {

// Gives nothing for an absent member and for one of another type: 12 is read, while 12.0 and "12"
// are not.
std::optional<qint64> integerIn(const nlohmann::ordered_json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number_integer()) return std::nullopt;
    return found->get<qint64>();
}

// The conversions whose undo takes their result away (to the trash).
bool takesAwayWhatItMade(const QString& changeType) {
    static const QStringList kinds = {QStringLiteral("transcode-replace"), QStringLiteral("transcode-create"),
                                      QStringLiteral("metadata_embed"), QStringLiteral("photo_convert"),
                                      QStringLiteral("photo_shrink")};
    return kinds.contains(changeType);
}

}  // namespace

// The one text form of a stamp. "inode" is never its last member: the
// look-ups of the entries naming a file match `"inode":<n>,` in the text.
QString leftFileStampJson(const FileStamp& stamp) {
    // The unsigned numbers are written as signed 64-bit ones and cast back in `leftFileStampOf`,
    // so a file system identifier with all its bits set is written as -1 and still reads back the
    // same.
    return QStringLiteral("{\"device\":%1,\"fileSystem\":%2,\"inode\":%3,\"size\":%4,\"modifiedNs\":%5}")
        .arg(static_cast<qint64>(stamp.identity.device))
        .arg(static_cast<qint64>(stamp.identity.fileSystem))
        .arg(static_cast<qint64>(stamp.identity.inode))
        .arg(stamp.size)
        .arg(stamp.modifiedNs);
}

namespace {

// Adds the stamp of what is at the entry's target (by `stampOf`) to its
// details.
template <typename StampOf>
void stampLeftFileBy(TrackRecordEntry& entry, StampOf&& stampOf) {
    const QString key = QLatin1Char('"') + QLatin1String(kLeftFileDetailsKey) + QLatin1Char('"');
    // A run records tens of thousands of entries in the database's
    // transaction: the member joins the details' text, which is only
    // checked to be an object, instead of a parse and a new dump each.
    const QString details = entry.details.value_or(QStringLiteral("{}")).trimmed();
    // Details that already contain the key keep the stamp they have. This check also guarantees at
    // least the two braces, so the slice below never gets a negative length.
    if (!details.startsWith(u'{') || !details.endsWith(u'}') || details.contains(key)) return;
    const std::optional<FileStamp> stamp = stampOf(entry.targetPath);
    // With nothing at the target to stamp, the entry keeps its details unchanged.
    if (!stamp) return;
    const QString member = key + u':' + leftFileStampJson(*stamp);
    const bool empty = QStringView(details).sliced(1, details.size() - 2).trimmed().isEmpty();
    // The closing brace is cut off and put back after the member. {} becomes { member }, and
    // {"a":1} becomes {"a":1, member }; without the test for an empty object the first would get a
    // stray comma and no longer parse.
    entry.details = details.first(details.size() - 1) + (empty ? QString() : QStringLiteral(",")) + member + u'}';
}

}  // namespace

void stampLeftFile(TrackRecordEntry& entry) {
    stampLeftFileBy(entry, [](const QString& path) { return fileStamp(path); });
}

void stampLeftFiles(std::vector<TrackRecordEntry>& entries) {
    // One pass serves all the entries of the call and ends with it.
    FileStampPass pass;
    for (TrackRecordEntry& entry : entries) {
        // Only an undo that finds the file again by its name reads the stamp.
        if (movesAFile(entry.changeType) || takesAwayWhatItMade(entry.changeType))
            stampLeftFileBy(entry, [&](const QString& path) { return pass.stampOf(path); });
    }
}

std::optional<FileStamp> leftFileStampOf(const std::optional<QString>& details) {
    if (!details) return std::nullopt;
    // With exceptions turned off, broken JSON gives a discarded value, which is not an object, so
    // unreadable details count as having no stamp.
    const auto parsed = nlohmann::ordered_json::parse(details->toStdString(), nullptr, false);
    if (!parsed.is_object()) return std::nullopt;
    const auto left = parsed.find(kLeftFileDetailsKey);
    if (left == parsed.end() || !left->is_object()) return std::nullopt;
    const auto device = integerIn(*left, "device");
    const auto inode = integerIn(*left, "inode");
    const auto size = integerIn(*left, "size");
    const auto modified = integerIn(*left, "modifiedNs");
    if (!device || !inode || !size || !modified) return std::nullopt;
    // A stamp written before stamps kept the file system's identifier is
    // told by its device number, as `FileIdentity` does with an unknown one.
    const quint64 fileSystem = static_cast<quint64>(integerIn(*left, "fileSystem").value_or(0));
    return FileStamp{{static_cast<dev_t>(*device), static_cast<ino_t>(*inode), fileSystem}, *size, *modified};
}

// The answer is the reason the file does not match, as a sentence to show; no value means that it
// matches.
std::optional<QString> unlikeLeftFile(const QString& path, const FileStamp& stamp) {
    const std::optional<FileStamp> now = fileStamp(path);
    const QString name = QFileInfo(path).fileName();
    if (!now) return QStringLiteral("nothing is at \"%1\" any more").arg(path);
    const bool sameLook = now->size == stamp.size && now->modifiedNs == stamp.modifiedNs;
    // Inode numbers only mean something within one file system. There the identity must match as
    // well as the look; on another volume size and modification time are all that can be compared,
    // so a copy that kept both still passes.
    if (FileIdentity::onSameFileSystem(now->identity, stamp.identity)) {
        if (now->identity != stamp.identity) {
            return QStringLiteral("\"%1\" is another file than the one this change left there").arg(name);
        }
        // The identity alone is not enough, because a file system may give a deleted file's inode
        // number to a new file.
        if (!sameLook) {
            return QStringLiteral(
                       "\"%1\" is not as this change left it: its size or modification time differ, "
                       "and it may be another file")
                .arg(name);
        }
        return std::nullopt;
    }
    if (!sameLook) {
        return QStringLiteral(
                   "\"%1\" is on another volume now, and its size or modification time differ from the "
                   "file this change left there")
            .arg(name);
    }
    return std::nullopt;
}

DbResult<std::vector<qint64>> entriesNamingFile(DbSession& session, const QString& path) {
    std::vector<qint64> ids;
    const std::optional<FileStamp> now = fileStamp(path);
    if (!now) return ids;
    // The inode narrows the look to the few stamps that can tell this file;
    // each is then judged whole.
    const QString inode = QStringLiteral("%\"inode\":%1,%").arg(static_cast<qint64>(now->identity.inode));
    auto candidates =
        selectWhere<TrackRecordEntries>(session, "WHERE reverted_at IS NULL AND details LIKE ?", {inode});
    if (!candidates) return tl::make_unexpected(candidates.error());
    for (const TrackRecordEntry& entry : *candidates) {
        const std::optional<FileStamp> stamp = leftFileStampOf(entry.details);
        // The pattern may match on the inode number alone, so the stamp is parsed and compared
        // with the file on the disk before the entry counts.
        if (stamp && !unlikeLeftFile(path, *stamp)) ids.push_back(entry.id);
    }
    return ids;
}

// Has to run once the new file is at `path`, since the stamp is taken from the disk now. With no
// file there it succeeds and writes nothing. An error stops the loop after earlier entries may
// have been updated, so those updates stand or fall with the caller's transaction.
DbResult<void> renewLeftFileStampsIn(DbSession& session, const std::vector<qint64>& ids, const QString& path) {
    if (ids.empty()) return {};
    const std::optional<FileStamp> now = fileStamp(path);
    if (!now) return {};
    const std::vector<TableChange> changes{TableChange{QStringLiteral("track_record_entries")}};
    for (const qint64 id : ids) {
        auto found = selectWhere<TrackRecordEntries>(session, "WHERE id = ? AND reverted_at IS NULL", {id});
        if (!found) return tl::make_unexpected(found.error());
        // An entry reverted since its id was gathered is passed over, as its stamp has no undo
        // left to serve.
        if (found->empty()) continue;
        auto details =
            nlohmann::ordered_json::parse(found->front().details.value_or(QString()).toStdString(), nullptr, false);
        if (!details.is_object()) continue;
        // The ordered JSON type keeps the members in the order written, and `dump` without
        // indentation adds no spaces, so the inode look-ups still match a renewed stamp.
        details[kLeftFileDetailsKey] = nlohmann::ordered_json::parse(leftFileStampJson(*now).toStdString());
        if (auto written = session.execute("UPDATE track_record_entries SET details = ? WHERE id = ?",
                                           {QString::fromStdString(details.dump()), id}, changes);
            !written)
            return written;
    }
    return {};
}

// Ids 7 and 9 are kept as the list [7,9] beside the step's other details. Absent details start a
// new object; details that are not a JSON object come back unchanged.
std::optional<QString> detailsRenewingStamps(const std::optional<QString>& details, const std::vector<qint64>& ids) {
    if (ids.empty()) return details;
    auto object = nlohmann::ordered_json::parse(details.value_or(QStringLiteral("{}")).toStdString(), nullptr, false);
    if (!object.is_object()) return details;
    object[kRenewsStampsDetailsKey] = ids;
    return QString::fromStdString(object.dump());
}

namespace {

// The entries a step's details say its record renews.
std::vector<qint64> stampsRenewedBy(const std::optional<QString>& details) {
    // An empty result covers both no list and an unreadable one, and sends
    // `renewStampsOfRecoveredStepIn` on to its other way of finding the entries.
    std::vector<qint64> ids;
    if (!details) return ids;
    const auto object = nlohmann::ordered_json::parse(details->toStdString(), nullptr, false);
    if (!object.is_object()) return ids;
    const auto listed = object.find(kRenewsStampsDetailsKey);
    if (listed == object.end() || !listed->is_array()) return ids;
    for (const auto& id : *listed) {
        if (id.is_number_integer()) ids.push_back(id.get<qint64>());
    }
    return ids;
}

DbResult<std::vector<qint64>> entriesStampedAsSourceOf(DbSession& session, const FileOpJournalEntry& step) {
    std::vector<qint64> ids;
    // The source may be gone by the time of recovery, so the identity and size the journal holds
    // stand in for a look at the disk. The modification time is not compared.
    const std::optional<FileIdentity> source = journalledSource(step);
    if (!source || !step.sourceSize) return ids;
    const QString inode = QStringLiteral("%\"inode\":%1,%").arg(static_cast<qint64>(source->inode));
    auto candidates =
        selectWhere<TrackRecordEntries>(session, "WHERE reverted_at IS NULL AND details LIKE ?", {inode});
    if (!candidates) return tl::make_unexpected(candidates.error());
    for (const TrackRecordEntry& entry : *candidates) {
        const std::optional<FileStamp> stamp = leftFileStampOf(entry.details);
        if (stamp && stamp->identity == *source && stamp->size == *step.sourceSize) ids.push_back(entry.id);
    }
    return ids;
}

}  // namespace

DbResult<void> renewStampsOfRecoveredStepIn(DbSession& session, const FileOpJournalEntry& step) {
    // The list written before the step comes first, because it names the entries exactly.
    if (const std::vector<qint64> listed = stampsRenewedBy(step.details); !listed.empty())
        return renewLeftFileStampsIn(session, listed, step.targetPath);
    // Without a list, only a step with a noted copy goes on: the copy has a new inode, whereas a
    // plain rename keeps the file's identity and leaves its stamps valid.
    if (!step.copyDevice || !step.copyInode) return {};
    auto naming = entriesStampedAsSourceOf(session, step);
    if (!naming) return tl::make_unexpected(naming.error());
    return renewLeftFileStampsIn(session, *naming, step.targetPath);
}

}  // namespace vlx

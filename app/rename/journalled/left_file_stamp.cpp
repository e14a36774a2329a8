#include "app/rename/journalled/left_file_stamp.h"

#include "app/rename/track_record/later_changes_index.h"

#include <nlohmann/json.hpp>

#include <QFileInfo>

namespace vlx {
namespace {

std::optional<qint64> integerIn(const nlohmann::ordered_json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number_integer()) return std::nullopt;
    return found->get<qint64>();
}

}  // namespace

void stampLeftFiles(std::vector<TrackRecordEntry>& entries) {
    for (TrackRecordEntry& entry : entries) {
        // Only an undo that moves the file back looks for it again by the stamp.
        if (!movesAFile(entry.changeType)) continue;
        nlohmann::ordered_json details =
            entry.details ? nlohmann::ordered_json::parse(entry.details->toStdString(), nullptr, false)
                          : nlohmann::ordered_json::object();
        if (!details.is_object() || details.contains(kLeftFileDetailsKey)) continue;
        const std::optional<FileStamp> stamp = fileStamp(entry.targetPath);
        if (!stamp) continue;
        details[kLeftFileDetailsKey] = {{"device", static_cast<qint64>(stamp->identity.device)},
                                        {"inode", static_cast<qint64>(stamp->identity.inode)},
                                        {"size", stamp->size},
                                        {"modifiedNs", stamp->modifiedNs}};
        entry.details = QString::fromStdString(details.dump());
    }
}

std::optional<FileStamp> leftFileStampOf(const std::optional<QString>& details) {
    if (!details) return std::nullopt;
    const auto parsed = nlohmann::ordered_json::parse(details->toStdString(), nullptr, false);
    if (!parsed.is_object()) return std::nullopt;
    const auto left = parsed.find(kLeftFileDetailsKey);
    if (left == parsed.end() || !left->is_object()) return std::nullopt;
    const auto device = integerIn(*left, "device");
    const auto inode = integerIn(*left, "inode");
    const auto size = integerIn(*left, "size");
    const auto modified = integerIn(*left, "modifiedNs");
    if (!device || !inode || !size || !modified) return std::nullopt;
    return FileStamp{{static_cast<dev_t>(*device), static_cast<ino_t>(*inode)}, *size, *modified};
}

std::optional<QString> unlikeLeftFile(const QString& path, const FileStamp& stamp) {
    const std::optional<FileStamp> now = fileStamp(path);
    const QString name = QFileInfo(path).fileName();
    if (!now) return QStringLiteral("nothing is at \"%1\" any more").arg(path);
    const bool sameLook = now->size == stamp.size && now->modifiedNs == stamp.modifiedNs;
    if (now->identity.device == stamp.identity.device) {
        if (now->identity.inode != stamp.identity.inode) {
            return QStringLiteral("\"%1\" is another file than the one this change left there").arg(name);
        }
        if (!sameLook) {
            return QStringLiteral("\"%1\" is not as this change left it: its size or modification time differ, "
                                  "and it may be another file")
                .arg(name);
        }
        return std::nullopt;
    }
    if (!sameLook) {
        return QStringLiteral("\"%1\" is on another volume now, and its size or modification time differ from the "
                              "file this change left there")
            .arg(name);
    }
    return std::nullopt;
}

}  // namespace vlx

#pragma once

// The library export document as a restore meets it: the payload (gzip or
// plain JSON text) and what one streaming pass over it found. The document is
// never held as a JSON tree: a library of a hundred thousand files would take
// several times its text in memory that way. Readers go through its lists
// entry by entry instead, each entry a small tree of its own.

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "app/base/result.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vlx {

inline constexpr char kLibraryExportSchema[] = "vlx-library-export";
inline constexpr int kLibraryExportVersion = 5;
// Validation refuses documents with more pipelines or conversion profiles.
inline constexpr int kRestorableTemplateLimit = 1000;

// Why a backup could not be opened; each has its sentence for the user.
enum class BackupOpenProblem : quint8 {
    NotABackup,     // not JSON, not an object, or missing what every backup holds
    OtherKind,      // another kind of the program's documents
    Newer,          // made by a newer version
    TooManyTemplates,
    Damaged,        // a backup whose bytes are broken or cut short
    WrongKey,       // the recovery key does not open the container
    TooLarge,       // decompresses past the limit
};

struct BackupOpenError {
    BackupOpenProblem problem = BackupOpenProblem::NotABackup;
    QString message;
    // The container needs a key that was not given.
    bool needsKey = false;
};

[[nodiscard]] BackupOpenError backupOpenError(BackupOpenProblem problem, const QString& kindWords = {});

// The words for another kind of document in the wrong-schema sentence
// ("a naming profile"); "another kind of Velmora file" for anything unknown.
[[nodiscard]] QString describeExportKind(const nlohmann::ordered_json& schema);

// How a top-level member of the document was written.
enum class ExportMemberKind : quint8 { List, Null, Other };

class LibraryExportDocument {
public:
    // The version the restore goes by: `version` when it is a whole number, else 1.
    int version() const { return version_; }
    // Missing members are not in the map.
    std::optional<ExportMemberKind> memberKind(const std::string& key) const;
    // The number of entries of a list member (0 for any other).
    qint64 listLength(const std::string& key) const;
    // When the backup was made, as its "exportedAt" says; none when it is
    // missing or not a time.
    std::optional<QDateTime> exportedAt() const { return exportedAt_; }
    // Bytes of the payload as the restore reads it (compressed, when it is).
    qsizetype payloadBytes() const { return payload_.size(); }

    // Calls `visit` with each entry of each top-level list, in document order;
    // `visit` may move the entry out. A false answer stops the walk, which
    // then gives false too; so does a payload that no longer reads as it did.
    using EntryVisitor = std::function<bool(const std::string& list, nlohmann::ordered_json& entry)>;
    [[nodiscard]] bool forEachEntry(const EntryVisitor& visit) const;

    // Takes the object entries of one list member by member, as the parser
    // meets them, so that none becomes a tree; a member whose value is a list
    // or an object is handed over whole.
    class EntryMembers {
    public:
        virtual ~EntryMembers() = default;
        virtual void start() = 0;
        virtual void member(const std::string& key, const nlohmann::ordered_json& value) = 0;
        // The entry has ended; a false answer stops the walk.
        virtual bool end() = 0;
    };
    // The same walk, with the object entries of the lists named here handed
    // to their readers instead of `visit` (their other entries still go to it).
    [[nodiscard]] bool forEachEntry(const EntryVisitor& visit,
                                    const std::map<std::string, EntryMembers*>& streamed) const;

private:
    friend Result<LibraryExportDocument, BackupOpenError> readLibraryExport(QByteArray payload,
                                                                                 bool lookedLikeBackup);
    QByteArray payload_;
    bool compressed_ = false;
    int version_ = 1;
    std::optional<QDateTime> exportedAt_;
    std::map<std::string, ExportMemberKind> kinds_;
    std::map<std::string, qint64> lengths_;
};

// One member of the entries of one top-level list.
struct ExportMemberPick {
    std::string list;
    std::string member;
};
// Called once for each object entry of a picked list, in document order, with
// the index of its pick and the member's value (null when the entry has none).
using PickedMemberVisitor = std::function<void(std::size_t pick, const nlohmann::ordered_json& value)>;

// Reads and validates a decoded payload: gzip (by its signature; decompressed
// in slices and refused past 2 GiB) or plain JSON text, strict UTF-8, nesting
// at most kUntrustedJsonDepthLimit deep, one object whose members appear
// once. Then the checks of a library export: the schema (missing is
// accepted), a whole-number version not above this program's, the lists of
// roots, episodes and films, and at most 1,000 pipelines and conversion
// profiles. A broken payload is Damaged when `lookedLikeBackup`, else NotABackup.
[[nodiscard]] Result<LibraryExportDocument, BackupOpenError> readLibraryExport(QByteArray payload,
                                                                                   bool lookedLikeBackup);

// The same reading and checks in the same one pass, handing over the picked
// members on the way and keeping nothing else: no entry becomes a tree, so a
// walk for a few members of a large document costs little more than the
// parse. What it handed over before a failure is not to be used.
[[nodiscard]] Result<void, BackupOpenError> pickExportMembers(const QByteArray& payload, bool lookedLikeBackup,
                                                              const std::vector<ExportMemberPick>& picks,
                                                              const PickedMemberVisitor& visit);

}  // namespace vlx

/*
 * Keeps a promise to dispose of a set-aside file, to the trash or for good, across an
 * interruption. The promise is an object inside the Track Record entry's details:
 * detailsAwaitingDisposal adds it to the text, and markDisposalDone takes it out once the file is
 * dealt with. carryOutAwaitedDisposals looks for entries that still hold it, disposes of each file
 * and then clears the promise. The file is handled before the entry is settled, so a stop in
 * between leaves a promise that the next pass can clear.
 */
#include "app/trash/aside_disposal.h"

#include "app/catalog/scan/scan_rows.h"
#include "app/db/library_database.h"
#include "app/db/tables/table_helpers.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/file_changes/journalled/journalled_file_op.h"
#include "app/platform/file_ops/file_identity.h"
#include "app/trash/permanent_delete.h"
#include "app/trash/trash_records.h"
#include "app/trash/trash_service.h"

#include <nlohmann/json.hpp>

#include <QDebug>
#include <QFileInfo>

#include <functional>

namespace vlx {
namespace {

// The search in carryOutAwaitedDisposals spells this key out again in its LIKE pattern, with the
// colon directly after the closing quote as dump() writes it. Key, pattern and output format have
// to change together.
constexpr char kAwaitedKey[] = "disposeAside";

struct Awaited {
    qint64 entryId = 0;
    QString source;  // the entry's "source", for the disposal's own records
    QString aside;
    QString original;
    AsideDisposal disposal = AsideDisposal::trash;
};

// Reads the promise back from an entry. Missing details, malformed JSON or a field that is not a
// string all count as nothing awaited, so a damaged promise never leads to a file being touched.
std::optional<Awaited> awaitedOf(const TrackRecordEntry& entry) {
    const auto details = nlohmann::ordered_json::parse(entry.details.value_or(QString()).toStdString(), nullptr, false);
    if (!details.is_object()) return std::nullopt;
    const auto awaited = details.find(kAwaitedKey);
    if (awaited == details.end() || !awaited->is_object()) return std::nullopt;
    const auto text = [&](const char* key) -> std::optional<QString> {
        const auto found = awaited->find(key);
        if (found == awaited->end() || !found->is_string()) return std::nullopt;
        return QString::fromStdString(found->get<std::string>());
    };
    const auto aside = text("aside");
    const auto original = text("original");
    const auto choice = text("choice");
    // An unknown choice has to be refused here, because the conditional below takes everything
    // other than "trash" as deletion for good.
    if (!aside || !original || !choice || (*choice != u"trash" && *choice != u"delete")) return std::nullopt;
    return Awaited{entry.id, entry.source, *aside, *original,
                   *choice == u"trash" ? AsideDisposal::trash : AsideDisposal::deleteForGood};
}

// The entry's details rewritten by `change`, in its own statement.
DbResult<void> rewriteDetailsIn(DbSession& session, qint64 entryId,
                                const std::function<void(nlohmann::ordered_json&)>& change) {
    // The details are read afresh instead of taken from the caller's copy, since the disposal
    // itself may have changed the entry in the meantime. An entry that is gone, or whose details
    // are not an object, is left alone and counts as success.
    auto entry = selectById<TrackRecordEntries>(session, entryId);
    if (!entry) return tl::make_unexpected(entry.error());
    if (!*entry) return {};
    auto details = nlohmann::ordered_json::parse((*entry)->details.value_or(QString()).toStdString(), nullptr, false);
    if (!details.is_object()) return {};
    change(details);
    const std::vector<TableChange> changes{TableChange{QStringLiteral("track_record_entries")}};
    return session.execute("UPDATE track_record_entries SET details = ? WHERE id = ?",
                           {QString::fromStdString(details.dump()), entryId}, changes);
}

QStringList rootPathsOf(LibraryDatabase& database) {
    const auto roots = database.run([](DbSession& session) { return loadLibraryRoots(session); });
    QStringList paths;
    // A failed read gives an empty list, the same as a library without roots.
    if (roots) {
        for (const LibraryRoot& root : *roots) paths << root.path;
    }
    return paths;
}

// The set-aside file goes where the user chose. What the entry says of the
// original afterwards (its "keptIn" and "kept", where it has them); none
// when it could not go.
std::optional<std::function<void(nlohmann::ordered_json&)>> carryOut(LibraryDatabase& database,
                                                                     const Awaited& awaited) {
    if (awaited.disposal == AsideDisposal::trash) {
        // The trash move points the entry at the trashed file in its own record.
        auto trashed = writeTrashSidecar(database, awaited.aside, rootPathsOf(database), awaited.original, std::nullopt,
                                         nullptr, awaited.entryId);
        if (!trashed) {
            qWarning().noquote() << "Recovery: the trash could not take" << awaited.aside << ':' << trashed.error();
            return std::nullopt;
        }
        const QString place = trashed->value_or(QString());
        return [place](nlohmann::ordered_json& details) {
            // Only an entry that still says "aside" is pointed at the trash; any other value
            // stays, as does the entry when no place was reported.
            if (details.value("keptIn", std::string()) != "aside" || place.isEmpty()) return;
            details["keptIn"] = "trash";
            details["kept"] = place.toStdString();
        };
    }
    DeleteStepFacts facts;
    facts.finishAfterKill = true;
    const PermanentDeleteResult deleted =
        deleteForGood(database, awaited.aside, facts, FileChangeOrigin{awaited.source, std::nullopt, std::nullopt});
    // Any outcome but Removed counts as not done, so the promise stays in the entry for a later
    // pass.
    if (deleted.removal.outcome != RemovalOutcome::Removed) {
        qWarning().noquote() << "Recovery: could not delete" << awaited.aside << ':' << deleted.removal.message;
        return std::nullopt;
    }
    return [](nlohmann::ordered_json& details) {
        // An entry that never said where the original was kept gains no such field. Otherwise
        // "kept" goes, as no file is left for it to name.
        if (!details.contains("keptIn")) return;
        details["keptIn"] = "deleted";
        details.erase("kept");
    };
}

// The entry no longer asks for its disposal, and says what `said` tells.
void settle(LibraryDatabase& database, qint64 entryId, const std::function<void(nlohmann::ordered_json&)>& said) {
    // Removing the promise and applying `said` go into one UPDATE, so the entry cannot show one
    // without the other. A failure is only logged: the promise then remains, and a later pass that
    // finds the file gone clears it.
    auto done = database.run([&](DbSession& session) {
        return rewriteDetailsIn(session, entryId, [&](nlohmann::ordered_json& details) {
            details.erase(kAwaitedKey);
            if (said) said(details);
        });
    });
    if (!done) qWarning().noquote() << "Disposal: entry" << entryId << "still asks for it:" << done.error().message;
}

}  // namespace

QString detailsAwaitingDisposal(const QString& details, const QString& aside, const QString& original,
                                AsideDisposal disposal) {
    auto object = nlohmann::ordered_json::parse(details.toStdString(), nullptr, false);
    // Details that are not a JSON object come back unchanged, with no promise in them. Otherwise
    // {"keptIn":"aside"} keeps its field and gains "disposeAside" with the two paths and the
    // choice; an earlier promise is replaced.
    if (!object.is_object()) return details;
    object[kAwaitedKey] = nlohmann::ordered_json{{"aside", aside.toStdString()},
                                                 {"original", original.toStdString()},
                                                 {"choice", disposal == AsideDisposal::trash ? "trash" : "delete"}};
    return QString::fromStdString(object.dump());
}

void markDisposalDone(LibraryDatabase& database, std::optional<qint64> entryId) {
    if (entryId) settle(database, *entryId, {});
}

// Returns how many files this pass disposed of. With three promises, one file already gone, one
// refused by the trash and one deleted, the result is 1, and only the refused one is still
// promised.
int carryOutAwaitedDisposals(LibraryDatabase& database) {
    const auto entries = database.run([](DbSession& session) {
        return selectWhere<TrackRecordEntries>(session, "WHERE reverted_at IS NULL AND details LIKE ?",
                                               {QStringLiteral("%\"disposeAside\":%")});
    });
    if (!entries) {
        qWarning().noquote() << "Recovery: the disposals still to do could not be read:" << entries.error().message;
        return 0;
    }
    int carried = 0;
    for (const TrackRecordEntry& entry : *entries) {
        // The LIKE search is only a first sieve, as it also matches the key deeper in the JSON or
        // with unusable contents; awaitedOf decides.
        const std::optional<Awaited> awaited = awaitedOf(entry);
        if (!awaited) continue;
        // A set-aside file no longer there was disposed of by the step the
        // start settled, or by the user: nothing is left to do.
        const bool there = QFileInfo(awaited->aside).isFile() && !QFileInfo(awaited->aside).isSymLink();
        // isFile follows links, hence the separate link test: a link now standing at that path is
        // not the file set aside, so it is left in place and the promise dropped.
        if (!there) {
            settle(database, awaited->entryId, {});
            continue;
        }
        const auto said = carryOut(database, *awaited);
        if (!said) continue;
        settle(database, awaited->entryId, *said);
        ++carried;
    }
    return carried;
}

}  // namespace vlx

#pragma once

#include "app/core/json.h"

#include <QString>

#include <map>
#include <optional>
#include <string>

#include "app/base/result.h"

namespace vlx {

class Clock;

// The parts of the settings store that know documents and files; the store
// adds the memory, the locking and the writer thread.
namespace settings_documents {

// Changes to one document that are not on disk yet: a key without a value is
// removed, and `cleared` drops every key before the others apply. Keys keep
// the order they were first changed in, as new keys do in the document.
struct Changes {
    bool cleared = false;
    nlohmann::ordered_map<std::string, std::optional<Json>> values;

    bool empty() const { return !cleared && values.empty(); }
    void put(const std::string& key, std::optional<Json> value);
    void clear();
    // Adds changes made after these ones.
    void append(const Changes& later);
    void applyTo(Json& document) const;
};

// One document: what its file held when last read or written, the changes
// still waiting, those being written, and what readers see (all three on top
// of each other).
struct Document {
    QString file;
    Json disk = Json::object();
    Changes waiting;
    Changes writing;
    Json view = Json::object();

    void refreshView();
    // A change made now: waiting, and seen at once.
    void put(const std::string& key, std::optional<Json> value);
    void clear();
    // The changes being written go back in front of those that came since.
    void takeBackWriting();
};

// Whether a name is usable for a document kept apart: lower-case letters,
// digits and "_".
bool isDocumentName(const QString& name);
// The file of a document kept apart: "settings.json" and "error_journal" give
// "settings-error_journal.json" in the same folder.
QString apartDocumentFile(const QString& mainFile, const QString& name);
// The documents kept apart found beside the main file, by name.
std::map<QString, QString> apartDocumentsOnDisk(const QString& mainFile);

// What a read of a document's file found.
struct DocumentRead {
    Json content = Json::object();
    // The name the file was set aside under when it could not be read.
    std::optional<QString> setAsideAs;
};

// A document's content. A missing or blank file is an empty document; a file
// that is not a JSON object, or nests deeper than untrusted JSON may, is set
// aside and read as empty. Only a file that could not be opened or read is an
// error.
Result<DocumentRead> readDocument(const QString& file, const Clock& clock);

}  // namespace settings_documents
}  // namespace vlx

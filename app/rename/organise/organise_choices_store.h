#pragma once

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace vlx {

class Clock;

// The files the user told Organise to leave alone, plus per-file genre choices
// and a preferred genre order that are kept as they were read.
struct OrganiseChoices {
    QSet<QString> ignored;  // organisePathKey of each file
    QMap<QString, QString> genreOverrides;
    QStringList genreOrder;
    bool operator==(const OrganiseChoices&) const = default;
};

// Keeps OrganiseChoices in "organize_choices.json" in the application-data
// folder: read once, then served from memory; every change rewrites the whole
// document through a temporary file, so a crash never leaves half a list.
// A missing, oversized, foreign or malformed document reads as empty and is
// replaced by the next change. A document that could not be read at all (an
// I/O error) also reads as empty but is not written over, so a passing fault
// never wipes the user's list; such a change is logged and kept in memory only.
// For the UI thread.
class OrganiseChoicesStore {
public:
    static constexpr qint64 kMaxFileBytes = 8 * 1024 * 1024;

    OrganiseChoicesStore(const QString& appDataFolder, const Clock& clock);

    OrganiseChoices load();
    OrganiseChoices save(const OrganiseChoices& choices);
    OrganiseChoices ignoreFiles(const QStringList& paths);
    OrganiseChoices unignoreFiles(const QStringList& paths);

    QString documentPath() const { return file_; }

private:
    QString file_;
    const Clock& clock_;
    std::optional<OrganiseChoices> cached_;
    bool writable_ = true;
};

}  // namespace vlx

#pragma once

#include <QString>

#include <vector>

namespace vlx {

class Clock;
class SettingsStore;

// The settings key that holds the journal: a JSON array of entries, oldest
// first. The key is kept in a settings document of its own.
inline constexpr auto kErrorJournalKey = "vlx_error_journal_v1";

// One recorded error. `code`, `incident` and `where` are empty when not given
// (and are then absent from the stored object).
struct ErrorJournalEntry {
    QString ts;  // ISO-8601 in UTC, ending in "Z"
    QString source;
    QString code;
    QString incident;
    QString message;
    QString where;

    bool operator==(const ErrorJournalEntry&) const = default;
};

// The last 50 unexpected errors of the program, kept in the settings store so
// that the diagnostics bundle can show what went wrong without a log file.
// Messages are cleaned before they are stored: no control or invisible
// characters, no secrets, no file paths, at most 300 characters.
class ErrorJournal {
public:
    static constexpr int kCapacity = 50;
    static constexpr int kMessageLimit = 300;

    ErrorJournal(SettingsStore& store, const Clock& clock);

    // Appends one entry, dropping the oldest beyond the capacity. Never fails:
    // an entry that cannot be stored is lost silently.
    void record(const QString& message, const QString& source, const QString& code = {}, const QString& incident = {},
                const QString& where = {}) noexcept;

    // The stored entries, oldest first; empty when the journal is missing or
    // damaged. Array elements that are not objects are skipped.
    std::vector<ErrorJournalEntry> entries() const;

private:
    SettingsStore& store_;
    const Clock& clock_;
};

// The message as the journal stores it: sanitised, secrets redacted, paths
// (drive, UNC and Unix-style) replaced by "<path>", cut to 300 code points.
QString cleanErrorMessage(const QString& message);
// The same without the length limit, for texts that leave the program whole
// (the diagnostics file).
QString redactPaths(const QString& message);

// The process-wide journal over SettingsStore::shared(). Before start-up has
// installed the shared store, recordError drops the entry and readErrorJournal
// yields nothing.
void recordError(const QString& message, const QString& source, const QString& code = {}, const QString& incident = {},
                 const QString& where = {}) noexcept;
std::vector<ErrorJournalEntry> readErrorJournal();

}  // namespace vlx

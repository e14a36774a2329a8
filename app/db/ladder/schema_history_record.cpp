/*
 * Loads the stored history as a list, updates or appends one entry, trims the list from the front
 * and writes it back whole as one JSON object. The order of the list carries the age of the
 * entries, so each stage has to keep it. A history that cannot be read is first copied to another
 * settings key.
 */
#include "app/db/ladder/schema_history_record.h"

#include "app/core/clock.h"
#include "app/core/file_io.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/db/schema_history.h"

#include <nlohmann/json.hpp>

#include <QDebug>

namespace vlx {

namespace {

// Keeps an unreadable history aside so that recording can start again.
bool setAsideUnreadableHistory(SettingsStore& settings, const QString& key, const QString& reason, const Clock& clock) {
    const QString stored = settings.getString(key).value_or(QString());
    const QString asideKey = key + QStringLiteral(".unreadable-") + setAsideStamp(clock.now());
    if (!settings.setString(asideKey, stored)) {
        qWarning().noquote() << "[SchemaHistory] record failed —" << reason;
        return false;
    }
    qWarning().noquote() << "[SchemaHistory]" << reason << "Kept aside as" << asideKey << "and started again.";
    return true;
}

}  // namespace

void recordSchemaHistory(SettingsStore& settings, const QString& appVersion, const Clock& clock) {
    const QString key = QString::fromLatin1(kSchemaHistoryKey);
    auto history = readSchemaHistory(settings);
    if (!history) {
        // Without a stored copy the run ends here, because the write below would replace the only
        // text there is.
        if (!setAsideUnreadableHistory(settings, key, history.error(), clock)) return;
        history = std::vector<SchemaHistoryEntry>{};
    }
    const auto known = std::find_if(history->begin(), history->end(),
                                    [&](const SchemaHistoryEntry& entry) { return entry.appVersion == appVersion; });
    if (known != history->end()) {
        known->schemaVersion = kSchemaVersion;
    } else {
        history->push_back({appVersion, kSchemaVersion});
    }
    // The cast makes the sum signed: 41 entries give 1 and the front one goes, while 3 entries
    // give -37 and nothing is erased.
    const auto excess = static_cast<std::ptrdiff_t>(history->size()) - kSchemaHistoryLimit;
    if (excess > 0) history->erase(history->begin(), history->begin() + excess);

    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    // The ordered type keeps insertion order. A plain JSON object would sort by text, with "1.10"
    // before "1.9", and later trims would drop the wrong entries.
    for (const SchemaHistoryEntry& entry : *history) object[entry.appVersion.toStdString()] = entry.schemaVersion;
    if (!settings.setString(key, QString::fromStdString(object.dump()))) {
        qWarning().noquote() << "[SchemaHistory] record failed — the settings could not be written";
    }
}

}  // namespace vlx

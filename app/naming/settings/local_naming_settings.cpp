/*
 * Reads and writes naming choices in the settings store. Each getter supplies a fallback, so
 * callers never handle a missing setting, and each setter passes on the store's bool result. The
 * date format is stored by name, not by number.
 */
#include "app/naming/settings/local_naming_settings.h"

#include "app/core/settings_store.h"

namespace vlx::local_naming_settings {

namespace {

QString rulesKey(const QString& kind) {
    return QStringLiteral("naming_rules_") + kind;
}

}  // namespace

QStringList ruleIds(const SettingsStore& settings, const QString& kind) {
    return settings.getStringList(rulesKey(kind)).value_or(QStringList());
}

// Changes its own copy of the list, with ids held as decimal text. From "3", "7", ticking 5 gives
// "3", "7", "5", ticking 7 changes nothing, and clearing 7 leaves "3".
QStringList ruleIdsWith(QStringList ids, qint64 profileId, bool ticked) {
    const QString id = QString::number(profileId);
    if (!ticked) {
        ids.removeAll(id);
    } else if (!ids.contains(id)) {
        ids.append(id);
    }
    return ids;
}

bool setRule(SettingsStore& settings, const QString& kind, qint64 profileId, bool ticked) {
    return settings.setStringList(rulesKey(kind), ruleIdsWith(ruleIds(settings, kind), profileId, ticked));
}

QString appendText(const SettingsStore& settings) {
    return settings.getString(QStringLiteral("naming_append_text")).value_or(QString());
}

bool setAppendText(SettingsStore& settings, const QString& text) {
    // Only the ends are trimmed; a text of nothing but white space is stored as empty.
    return settings.setString(QStringLiteral("naming_append_text"), text.trimmed());
}

// The labels show one and the same moment in each style. A name must be one that
// dateStampStyleFromName knows, or captureDateFormatName cannot find its style.
const std::vector<std::pair<QString, QString>>& captureDateFormatChoices() {
    static const std::vector<std::pair<QString, QString>> choices{
        {QStringLiteral("iso"), QStringLiteral("2026-08-04_18-30-12")},
        {QStringLiteral("compact"), QStringLiteral("20260804_183012")},
        {QStringLiteral("dotted"), QStringLiteral("2026.08.04_18.30.12")},
        {QStringLiteral("dateOnly"), QStringLiteral("2026-08-04")},
    };
    return choices;
}

QString captureDateFormatName(DateStampStyle style) {
    for (const auto& [name, label] : captureDateFormatChoices()) {
        // A name that is not recognised gives an empty optional, which equals no style, so it is
        // passed over.
        if (dateStampStyleFromName(name) == style) return name;
    }
    return QStringLiteral("iso");
}

DateStampStyle captureDateFormat(const SettingsStore& settings) {
    const auto stored = settings.getString(QStringLiteral("capture_date_format"));
    // Iso covers two cases: nothing stored, and a stored name that is not recognised.
    return stored ? dateStampStyleFromName(*stored).value_or(DateStampStyle::Iso) : DateStampStyle::Iso;
}

bool setCaptureDateFormat(SettingsStore& settings, DateStampStyle style) {
    return settings.setString(QStringLiteral("capture_date_format"), captureDateFormatName(style));
}

bool photoAppendDimensions(const SettingsStore& settings) {
    // An unset value counts as on; only a stored false turns it off.
    return settings.getBool(QStringLiteral("photo_append_dimensions")).value_or(true);
}

bool setPhotoAppendDimensions(SettingsStore& settings, bool on) {
    return settings.setBool(QStringLiteral("photo_append_dimensions"), on);
}

}  // namespace vlx::local_naming_settings

/*
 * Reads and writes the two subtitle choices in the settings store and supplies the option lists
 * and texts shown around them. Reading replaces a missing value with the default of a freshly
 * built choices struct, so the defaults live in that struct alone. Saving goes through one change
 * set and a flush, and the flush's answer is what the notice function expects as its argument.
 */
#include "app/catalog/corvanta_subtitle_settings.h"

#include "app/core/settings_store.h"

namespace vlx {

namespace {

const QString kLanguageKey = QStringLiteral("cvn_subtitle_language");
const QString kTargetKey = QStringLiteral("cvn_target_server");

// Folds "no such key" and "stored but empty" into one case, so both end in the fallback. Other
// text is returned as it stands, without a look at the lists offered.
QString storedOr(const SettingsStore& settings, const QString& key, const QString& fallback) {
    const QString value = settings.getString(key).value_or(QString());
    return value.isEmpty() ? fallback : value;
}

}  // namespace

const std::vector<std::pair<QString, QString>>& corvantaSubtitleLanguages() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference. The first half of a pair is the code that is stored, the second the name to show.
    static const std::vector<std::pair<QString, QString>> languages = {
        {QStringLiteral("en"), QStringLiteral("English")},    {QStringLiteral("es"), QStringLiteral("Spanish")},
        {QStringLiteral("fr"), QStringLiteral("French")},     {QStringLiteral("de"), QStringLiteral("German")},
        {QStringLiteral("pt"), QStringLiteral("Portuguese")}, {QStringLiteral("it"), QStringLiteral("Italian")},
        {QStringLiteral("ja"), QStringLiteral("Japanese")},   {QStringLiteral("ko"), QStringLiteral("Korean")},
        {QStringLiteral("zh"), QStringLiteral("Chinese")},    {QStringLiteral("ar"), QStringLiteral("Arabic")},
        {QStringLiteral("nl"), QStringLiteral("Dutch")},      {QStringLiteral("sv"), QStringLiteral("Swedish")},
    };
    return languages;
}

const std::vector<std::pair<QString, QString>>& corvantaTargetServers() {
    // The codes must match what the settings hold: "plex" is also the default target in the
    // choices struct.
    static const std::vector<std::pair<QString, QString>> servers = {
        {QStringLiteral("plex"), QStringLiteral("Plex")},
        {QStringLiteral("jellyfin"), QStringLiteral("Jellyfin")},
        {QStringLiteral("generic"), QStringLiteral("Generic")},
    };
    return servers;
}

CorvantaSubtitleChoices readCorvantaSubtitleChoices(const SettingsStore& settings) {
    const CorvantaSubtitleChoices defaults;
    // With "fr" stored for the language and nothing for the server, this gives "fr" and "plex".
    return {storedOr(settings, kLanguageKey, defaults.language), storedOr(settings, kTargetKey, defaults.targetServer)};
}

bool saveCorvantaSubtitleChoices(SettingsStore& settings, const CorvantaSubtitleChoices& choices) {
    SettingsChanges changes;
    // Both keys go into the same change set, so a single apply carries the pair.
    changes.setString(kLanguageKey, choices.language).setString(kTargetKey, choices.targetServer);
    // A change the file cannot take yet is still kept; the flush says whether it is on disk.
    (void)settings.apply(changes);
    return settings.flush();
}

// Success carries a level and a title only; the body, the error text and the duration are set for
// a failure alone.
LibraryNoticeText subtitleChoicesSavedNotice(bool saved) {
    LibraryNoticeText notice;
    if (saved) {
        notice.level = LibraryNoticeLevel::success;
        notice.title = QStringLiteral("Subtitle settings saved");
        return notice;
    }
    notice.level = LibraryNoticeLevel::error;
    notice.title = QStringLiteral("Could not save the subtitle settings");
    notice.body = QStringLiteral(
        "They stay chosen here and are saved once the settings file can be written. Try "
        "again; if it keeps failing, copy the details into a support message.");
    notice.errorText = QStringLiteral("The settings file could not be written.");
    // Eight seconds, as the failure text is longer and asks the user to act.
    notice.duration = std::chrono::milliseconds(8000);
    return notice;
}

QString plexDefaultSubtitlesHelpTitle() {
    return QStringLiteral("Enable default subtitles in Plex");
}

QString plexDefaultSubtitlesHelp() {
    return QStringLiteral(
        "To have Plex automatically show subtitles:\n"
        "1. Go to Plex Settings > Account > Audio & Subtitle Settings\n"
        "2. Enable \"Automatically Select Audio and Subtitle Tracks\"\n"
        "3. Set \"Preferred Subtitle Language\" to your language\n"
        "4. Set \"Auto-Select Subtitle Mode\" to \"Always Enabled\"\n"
        "\n"
        "For Jellyfin: Dashboard > Users > [User] > Subtitle mode > Always");
}

}  // namespace vlx

/*
 * Gathers what the step summaries need from the settings and the database into one struct. The
 * settings decide first why look-ups are off, if they are, then a single database call reads three
 * lists. Each list is checked separately, so one that fails does not stop the others.
 */
#include "app/automation/pipelines/step_summary_sources.h"

#include "app/core/online_mode.h"
#include "app/db/library_database.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/db/tables/rename_profiles.h"
#include "app/db/tables/table_helpers.h"
#include "app/media/transcode/transcode_profile.h"
#include "app/naming/rules/rule_json.h"
#include "app/naming/settings/naming_settings.h"

#include <QDebug>

namespace vlx {

StepSummarySources readStepSummarySources(LibraryDatabase& database, const SettingsStore& settings) {
    StepSummarySources sources;
    using LookupsOff = StepSummarySources::LookupsOff;
    // Online mode is tested first and hides the other reason: with both switched off, only
    // onlineMode is reported.
    if (!readUseOnlineMode(settings)) {
        sources.lookupsOff = LookupsOff::onlineMode;
    } else if (!naming_settings::useTvdb(settings)) {
        sources.lookupsOff = LookupsOff::tvdbLookups;
    }
    auto read = database.run([&sources](DbSession& session) -> DbResult<void> {
        if (const auto profiles = allRenameProfiles(session)) {
            for (const RenameProfile& profile : *profiles) {
                const QList<RenameRule> rules = parseRenameRules(profile.rulesJson);
                sources.renameProfiles.push_back({profile.id, profile.name, static_cast<int>(rules.size()), rules});
            }
        }
        if (const auto roots = selectWhere<LibraryRoots>(session)) {
            for (const LibraryRoot& root : *roots) sources.libraryRoots.push_back({root.id, root.path, root.type});
        } else {
            sources.libraryRootsError = roots.error().message;
        }
        if (const auto transcodes = transcodeProfilesWithBuiltIns(session)) {
            // Filled aside and moved in only after a successful read, so a failure leaves the
            // field as it was constructed.
            std::vector<StepSummarySources::TranscodeProfileFacts> names;
            for (const TranscodeProfile& profile : *transcodes) names.push_back({profile.id, profile.name});
            sources.transcodeProfiles = std::move(names);
        }
        return {};
    });
    // The callback itself returns success even when a list fails, so this branch is for the
    // database call failing as a whole.
    if (!read) {
        qWarning().noquote() << QStringLiteral("PipelinesPanel: could not read the step names: ") +
                                    read.error().message;
        sources.libraryRootsError = read.error().message;
    }
    return sources;
}

}  // namespace vlx

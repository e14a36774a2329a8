/*
 * Joins the settings and the database into the two checks that firstPromptableFeature needs to
 * pick the feature to ask about.
 */
#include "app/trash/originals/retention_prompt_feature.h"

#include "app/db/library_database.h"
#include "app/db/tables/preserved_originals.h"
#include "app/trash/originals/preserved_originals_service.h"
#include "app/trash/originals/preserved_originals_texts.h"

#include <QDebug>

namespace vlx {

std::optional<QString> pendingRetentionPromptFeature(LibraryDatabase& database, const SettingsStore& settings) {
    return firstPromptableFeature(
        preservedOriginalFeatures(),
        [&](const QString& feature) { return isRetentionPromptAnswered(settings, feature); },
        [&](const QString& feature) {
            const DbResult<bool> has =
                database.run([&](DbSession& session) { return hasPreservedOriginalsFrom(session, feature); });
            if (!has) {
                qWarning().noquote() << QStringLiteral(
                                            "PreservedOriginals: could not tell whether %1 kept originals: %2")
                                            .arg(feature, has.error().message);
            }
            // A failed query counts as having no rows, so the search goes on to the next feature.
            // Nothing is marked as answered, so a later call can ask again.
            return has && *has;
        });
}

}  // namespace vlx

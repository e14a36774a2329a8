#pragma once

#include "app/db/tables/rename_profiles.h"
#include "app/naming/date_stamp.h"
#include "app/naming/templates/item_facts.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// The local naming options of one media kind (files that are not looked up
// online), as the caller reads them from the settings.
struct LocalNamingOptions {
    // "photo_append_dimensions"; the caller's own naming of photos reads it.
    bool photoAppendDimensions = true;
    // "capture_date_format"; the caller's date stamps read it.
    DateStampStyle captureDateFormat = DateStampStyle::Iso;
    // "naming_append_text".
    QString appendText;
    // The profiles "naming_rules_<kind>" lists, in its order.
    std::vector<RenameProfile> profiles;
};

// The stored rules of a profile (an unreadable list counts as none) run in
// order over the name with applyRenameRules.
QString applyRenameProfileRules(const RenameProfile& profile, const QString& fileName, qint64 counter = 1,
                                const std::optional<QString>& filePath = std::nullopt,
                                const std::optional<QDateTime>& fileDate = std::nullopt, const ItemFacts& facts = {});

// The name a kind's local naming options give: the append text (trimmed)
// after the stem, then each profile's rules in turn with counter 1 and the
// file's facts over the name the one before gave. A profile that would leave
// no name, or only an extension, keeps the name it was given. Extension
// filters and auto-apply flags are not consulted here.
QString applyRenameProfile(const QString& fileName, const LocalNamingOptions& options, const ItemFacts& facts = {});

// Whether a rule of the options' profiles reads the file's facts
// (rulesReadItemFacts).
bool localNamingReadsItemFacts(const LocalNamingOptions& options);

}  // namespace vlx

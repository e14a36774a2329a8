#include "app/rename/engine/profile_naming.h"

#include "app/rename/engine/generated_name.h"
#include "app/rename/engine/rename_rule_engine.h"
#include "app/rename/rules/rule_json.h"

namespace vlx {

QString applyRenameProfileRules(const RenameProfile& profile, const QString& fileName, qint64 counter,
                                const std::optional<QString>& filePath, const std::optional<QDateTime>& fileDate) {
    return applyRenameRules(parseRenameRules(profile.rulesJson), fileName, counter, filePath, fileDate);
}

QString applyRenameProfile(const QString& fileName, const LocalNamingOptions& options) {
    QString name = fileName;
    const QString append = options.appendText.trimmed();
    if (!append.isEmpty())
        name = finishGeneratedName(fileNameStem(name) + u' ' + append + fileNameExtension(name), name);
    // finishGeneratedName gives back the name it was handed for an empty or
    // extension-only result, so such a profile leaves the name as it was.
    for (const RenameProfile& profile : options.profiles) name = applyRenameProfileRules(profile, name);
    return name;
}

}  // namespace vlx

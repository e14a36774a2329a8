/*
 * Binds the query for all rename profiles to the generic table watch, naming `rename_profiles` as
 * the table whose changes run it again.
 */
#include "app/naming/profiles/rename_profiles_stream.h"

namespace vlx {

RenameProfilesWatch* renameProfilesStream(QObject* owner, std::shared_ptr<LibraryDatabase> database,
                                          std::function<void(const DbResult<RenameProfileRows>&)> sink) {
    return watchQuery<RenameProfileRows>(
        owner, std::move(database), {QStringLiteral("rename_profiles")},
        [](DbSession& session) { return allRenameProfiles(session); }, std::move(sink));
}

}  // namespace vlx

/*
 * Connects the last scan's groups with the rest of the application: an index from path to copy
 * count, a one-slot request that is set by one side and taken once by the other, and the removal
 * of stored acknowledgements.
 */
#include "app/trash/duplicates/duplicate_focus.h"

#include "app/core/settings_store.h"
#include "app/trash/duplicates/duplicate_detection.h"

namespace vlx {

QHash<QString, int> duplicatePathIndex(const DuplicatesState& state) {
    QHash<QString, int> index;
    if (!state.groups) return index;
    for (const DuplicateGroup& group : *state.groups) {
        // Hard links don't raise the count: two members, one with three other paths, index five
        // paths, each with the value 2.
        const int copies = int(group.members.size());
        for (const DuplicateGroupMember& member : group.members) {
            index.insert(member.path, copies);
            for (const QString& other : member.otherPaths) index.insert(other, copies);
        }
    }
    return index;
}

void DuplicateFocus::setRequest(std::optional<DuplicateFocusRequest> request) {
    request_ = std::move(request);
    Q_EMIT changed();
}

std::optional<DuplicateFocusRequest> DuplicateFocus::take() {
    // The slot is emptied before the signal, so a listener already sees no request.
    std::optional<DuplicateFocusRequest> taken = std::exchange(request_, std::nullopt);
    if (taken) Q_EMIT changed();
    return taken;
}

void openDuplicatesFor(DuplicateFocus& focus, const QString& label, const QStringList& paths,
                       const std::function<void()>& showPage) {
    // The request is set before the page is shown, so the page can find it on opening.
    focus.setRequest(DuplicateFocusRequest{label, QSet<QString>(paths.begin(), paths.end())});
    if (showPage) showPage();
}

bool clearDuplicateAcks(SettingsStore& settings) {
    return settings.remove(QString::fromLatin1(kDuplicateGroupAcksKey));
}

}  // namespace vlx

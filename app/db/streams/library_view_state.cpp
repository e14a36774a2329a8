/*
 * Holds the shared selections and emits changed() without saying which value moved, so listeners
 * read the values back.
 */
#include "app/db/streams/library_view_state.h"

namespace vlx {

void LibraryViewState::update(int& field, int value) {
    if (field == value) return;
    field = value;
    Q_EMIT changed();
}

void LibraryViewState::setShellPage(int page) {
    update(shellPage_, page);
}

void LibraryViewState::setMaintenanceSection(int section) {
    update(maintenanceSection_, section);
}

void LibraryViewState::setOrganizationSection(int section) {
    update(organizationSection_, section);
}

void LibraryViewState::setShrinkConvertSection(int section) {
    update(shrinkConvertSection_, section);
}

void LibraryViewState::setSubtitleToolRequest(std::optional<QString> request) {
    // Setting an equal request before the first is cleared emits nothing; clearing a request emits
    // changed() as well.
    if (subtitleToolRequest_ == request) return;
    subtitleToolRequest_ = std::move(request);
    Q_EMIT changed();
}

}  // namespace vlx

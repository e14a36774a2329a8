/*
 * Copies a progress record and overwrites only the fields the change set carries, so the source
 * record stays as it was.
 */
#include "app/identify/library_identify_state.h"

namespace vlx {

LibraryIdentifyState LibraryIdentifyState::with(const Changes& changes) const {
    LibraryIdentifyState next = *this;
    if (changes.running) next.running = *changes.running;
    if (changes.matched) next.matched = *changes.matched;
    if (changes.checked) next.checked = *changes.checked;
    if (changes.phase) next.phase = *changes.phase;
    if (changes.message) next.message = *changes.message;
    // Unwraps one level only: a given but empty notice clears the old one.
    if (changes.notice) next.notice = *changes.notice;
    return next;
}

}  // namespace vlx

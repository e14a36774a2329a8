#pragma once

#include "app/db/tables/library_roots_ignored_files.h"

#include <QString>

#include <functional>

class QWidget;

namespace vlx {

class LibraryRootsState;
struct LibraryRootQuestions;

// What a row of the roots screens starts: removing a root, changing its kind
// and scanning. Each goes on after a wait (a question, the work) only while
// `view` is still shown, and says how it ended in a notice. `state` belongs
// to `view`. The removals ask "keep or clean" first, then the app lock's PIN
// or password. The root is taken by value: the row that asked may be gone
// once a question has been answered.

// The Library settings page's delete button: "Remove library root?".
void removeRootFromLibraryPage(QWidget* view, LibraryRootsState& state, const LibraryRootQuestions& questions,
                               LibraryRoot root);
// The Corvanta roots section's delete button: "Remove library folder?".
void removeRootFromSettingsSection(QWidget* view, LibraryRootsState& state, const LibraryRootQuestions& questions,
                                   LibraryRoot root);

// The kind drop-down: choosing the stored kind does nothing; making a root
// Home media first asks when films or episodes would move out of the library
// views. `declined` is called when the user says no, so the row can show the
// stored kind again.
void changeRootKindFromSettingsSection(QWidget* view, LibraryRootsState& state, const LibraryRootQuestions& questions,
                                       LibraryRoot root, RootKind newKind, std::function<void()> declined);

// The rescan button of a row, and "Scan all"; each ends with its notice.
void rescanRootFromSettingsSection(QWidget* view, LibraryRootsState& state, LibraryRoot root);
void scanAllRootsFromSettingsSection(QWidget* view, LibraryRootsState& state);

}  // namespace vlx

#pragma once

class QWidget;

namespace vlx {

class LibraryRootsState;
struct LibraryFolderQuestions;

// The ways a user adds a library root: pick a folder, say what it holds, and
// read the outcome in notices. Each goes on after a wait (the picker, the
// dialog, the add, the scan) only while `view` is still shown; work already
// started runs on. `state` belongs to `view`.

// "Add folder" of the Corvanta settings page's roots section: a folder that
// is a root already is only named; after the add, the added notice, the
// network-share warning where it applies, and the result of the first scan.
void addRootFromSettingsSection(QWidget* view, LibraryRootsState& state, const LibraryFolderQuestions& questions);

// "Add library root" of the Corvanta Storage page's empty state: the same up
// to the add, then only the added notice.
void addRootFromStoragePage(QWidget* view, LibraryRootsState& state, const LibraryFolderQuestions& questions);

// "Add library root" of the Library settings page: no notice on success (the
// list shows the new root), only the network-share warning where it applies.
void addRootFromLibraryPage(QWidget* view, LibraryRootsState& state, const LibraryFolderQuestions& questions);

}  // namespace vlx

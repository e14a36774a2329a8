#pragma once

#include "app/db/stored_word.h"

#include <QtGlobal>

#include <utility>

namespace vlx {

// The kinds of a library root (library_roots.type). What each one means to
// the user, its label and what its files are, is the library's
// (app/catalog/roots/root_kinds.h, app/catalog/scan/episode_or_film.h).
enum class RootKind : quint8 {
    Tv,
    Movie,
    Home,
    Mixed,
    // A text none of the others is, written by another version or by hand:
    // shown as it is, covered by neither page's scan button, and its files
    // sorted as a Mixed root's.
    Unrecognised,
};

// "All" is the word older versions stored for Mixed: it reads as Mixed and is
// written back as "All" until the user picks another kind.
inline constexpr std::pair<RootKind, const char*> kRootKindWords[] = {
    {RootKind::Tv, "TV"},       {RootKind::Movie, "Movie"}, {RootKind::Home, "Home"},
    {RootKind::Mixed, "Media"}, {RootKind::Mixed, "All"},
};

constexpr StoredWords<RootKind> storedWords(RootKind) {
    return kRootKindWords;
}

using StoredRootKind = StoredWord<RootKind>;

}  // namespace vlx

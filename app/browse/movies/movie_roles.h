#pragma once

#include <Qt>

namespace vlx {

// The data roles of the films model, read by the card, row and header
// delegates and by the page. A model entry is either a film or, in the
// grouped list, a genre header.
namespace movie_roles {
enum Role : int {
    Movie = Qt::UserRole + 1,  // LibraryMovie (QVariant::fromValue); films only
    DisplayTitle,              // QString: override, else title, else file name
    IsGenreHeader,             // bool: a genre header entry of the grouped list
    GenreName,                 // QString: the header's genre, or the film's group
    GenreCount,                // int: films in the header's group
    GenreCollapsed,            // bool: the header's group is folded
    Selected,                  // bool: the film's path is in the selection
    Poster,                    // QImage: the loaded poster, null until loaded
    DuplicateCopies,           // int: copies in the film's duplicate group, 0 when none
    AudioFlagged,              // bool: the file has an audio-balance finding
    ShrinkCandidate,           // bool: the file could be made smaller
};
}  // namespace movie_roles

}  // namespace vlx

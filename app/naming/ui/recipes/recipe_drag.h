#pragma once

#include "app/naming/recipes/recipe_pieces.h"

#include <QString>

#include <optional>

class QMimeData;

namespace vlx {

// Drags inside the recipe builder carry this application-private type, so
// nothing dropped from outside (text, files) is taken for a piece.
inline constexpr auto kRecipePieceMimeType = "application/x-vlx-recipe-piece";

// What a drag carries: a palette tile's new piece, or the index of a placed piece.
struct RecipeDragPayload {
    std::optional<RecipePiece> tile;
    std::optional<int> placedIndex;
};

QMimeData* recipeTileMimeData(const RecipePiece& piece);
QMimeData* placedPieceMimeData(int index);
// Nothing when the data is not a builder drag or does not read.
std::optional<RecipeDragPayload> readRecipeDrag(const QMimeData* data);

}  // namespace vlx

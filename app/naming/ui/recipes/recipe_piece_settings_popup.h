#pragma once

#include "app/naming/recipes/recipe_pieces.h"

#include <QWidget>

#include <functional>

namespace vlx {

// What the popup of a placed piece holds: the piece as last edited, shown in
// a RenamePieceEditor. Each change is held first, so the next one builds on
// it, and then handed to `onChanged`; closing the popup has nothing to save.
class RecipePieceSettingsPopup : public QWidget {
    Q_OBJECT
public:
    RecipePieceSettingsPopup(const RecipePiece& piece, std::function<void(const RecipePiece&)> onChanged,
                             QWidget* parent = nullptr);

    const RecipePiece& piece() const { return piece_; }

private:
    RecipePiece piece_;
    std::function<void(const RecipePiece&)> onChanged_;
};

}  // namespace vlx

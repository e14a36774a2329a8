/*
 * Puts a RenamePieceEditor into a layout without margins, stores the piece from each edit in the
 * popup's own copy and passes that copy on to the callback, which must not be empty.
 */
#include "app/naming/ui/recipes/recipe_piece_settings_popup.h"

#include "app/naming/ui/recipes/rename_piece_editor.h"

#include <QVBoxLayout>

namespace vlx {

RecipePieceSettingsPopup::RecipePieceSettingsPopup(const RecipePiece& piece,
                                                   std::function<void(const RecipePiece&)> onChanged, QWidget* parent)
    : QWidget(parent), piece_(piece), onChanged_(std::move(onChanged)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new RenamePieceEditor(piece_, [this](const RecipePiece& edited) {
        piece_ = edited;
        onChanged_(piece_);
    }));
}

}  // namespace vlx

#pragma once

#include "app/naming/recipes/recipe_pieces.h"

#include <QWidget>

#include <functional>

class QGridLayout;
class QSpinBox;

namespace vlx {

// The fields of one placed piece. Every change builds a new piece from the
// current one with that value replaced and hands it on; the limits are the
// ones a recipe document accepts, so every piece made here saves and opens.
class RenamePieceEditor : public QWidget {
    Q_OBJECT
public:
    RenamePieceEditor(const RecipePiece& piece, std::function<void(const RecipePiece&)> onChange,
                      QWidget* parent = nullptr);

private:
    void change(const RecipePiece& piece);
    void addField(const QString& caption, QWidget* control);
    void addNote(const QString& text);
    // A number box of [minimum, maximum] stepping by 1 (by 10 with Page Up and
    // Down); a cleared box passes `whenCleared`.
    QSpinBox* numberBox(const QString& name, int value, int minimum, int maximum, int whenCleared,
                        std::function<void(int)> onValue);

    void buildText(const RecipeTextPiece& text);
    void buildNamePart(const RecipeNamePartPiece& part);
    void buildCounter(const RecipeCounterPiece& counter);
    void buildDate(const RecipeDatePiece& date);
    void buildVersion(const RecipeVersionPiece& version);

    RecipePiece piece_;
    std::function<void(const RecipePiece&)> onChange_;
    QGridLayout* grid_;
};

}  // namespace vlx

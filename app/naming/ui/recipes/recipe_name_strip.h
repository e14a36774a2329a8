#pragma once

#include "app/naming/recipes/recipe_pieces.h"

#include <QFrame>
#include <QList>

#include <functional>

class QLabel;

namespace vlx {

class RecipePlacedChip;
class WrappingRowLayout;

// A spot in the name strip that takes dropped pieces: zone k lies before
// placed piece k, the trailing zone after the last one.
class RecipeDropZone : public QFrame {
    Q_OBJECT
public:
    // `ownStrip` is the strip whose placed pieces this zone may move.
    RecipeDropZone(int zone, const QWidget* ownStrip, QWidget* parent = nullptr);

    int zone() const { return zone_; }

Q_SIGNALS:
    void tileDropped(const vlx::RecipePiece& piece, int zone);
    void placedPieceDropped(int from, int zone);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool accepts(const QDropEvent* event) const;
    void setHighlighted(bool highlighted);

    int zone_;
    const QWidget* ownStrip_;
};

// The name being built: a bordered box holding, for every placed piece, a
// drop zone and the piece's chip, then a trailing zone that reads "Drop
// pieces here" while the name is empty.
class RecipeNameStrip : public QFrame {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const RecipePiece& piece, int zone)> dropTile;
        std::function<void(int from, int zone)> dropPlaced;
        std::function<void(int from, int to)> move;
        std::function<void(int index)> remove;
        std::function<void(int index)> edit;
    };

    explicit RecipeNameStrip(Actions actions, QWidget* parent = nullptr);

    // Shows these pieces, `selected` marked as the one being edited.
    void showPieces(const QList<RecipePiece>& pieces, std::optional<int> selected);
    QList<RecipeDropZone*> zones() const;
    QList<RecipePlacedChip*> chips() const;

private:
    void restyle();

    Actions actions_;
    WrappingRowLayout* row_;
};

}  // namespace vlx

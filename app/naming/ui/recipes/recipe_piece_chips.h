#pragma once

#include "app/naming/recipes/recipe_pieces.h"

#include <QFrame>
#include <QIcon>
#include <QPoint>

#include <functional>

class QMimeData;
class QToolButton;

namespace vlx {

// A box that is clicked or dragged: a press and release without moving calls
// `clicked`, a press and move past the drag distance starts a drag of
// `dragData`.
class RecipeDragChip : public QFrame {
    Q_OBJECT
public:
    explicit RecipeDragChip(QWidget* parent = nullptr);

protected:
    virtual QMimeData* dragData() const = 0;
    virtual QPixmap dragPicture();
    virtual void clicked() = 0;
    // Called just before the drag starts and after it ends.
    virtual void dragStarted() {}
    virtual void dragEnded() {}

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    void restyleFrame(bool accent);

private:
    std::optional<QPoint> pressedAt_;
};

// A palette tile: the piece's icon and label; a click adds its piece at the
// end of the name, a drag carries the piece into the name.
class RecipePaletteChip : public RecipeDragChip {
    Q_OBJECT
public:
    RecipePaletteChip(const RecipePaletteTile& tile, const QIcon& icon, std::function<void()> onAdd,
                      QWidget* parent = nullptr);

protected:
    QMimeData* dragData() const override;
    void clicked() override;

private:
    RecipePiece piece_;
    std::function<void()> onAdd_;
};

// A piece placed in the name: its title in bold over its description, then
// "Move left", "Move right" and "Remove". A click opens its editor; a drag
// carries its index to another spot, leaving the chip faded meanwhile.
class RecipePlacedChip : public RecipeDragChip {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(int to)> moveTo;
        std::function<void()> remove;
        std::function<void()> edit;
    };

    RecipePlacedChip(const RecipePiece& piece, int index, int pieceCount, Actions actions, QWidget* parent = nullptr);

    QToolButton* moveLeftButton() const { return left_; }
    QToolButton* moveRightButton() const { return right_; }
    QToolButton* removeButton() const { return remove_; }
    void setSelected(bool selected);

protected:
    QMimeData* dragData() const override;
    QPixmap dragPicture() override;
    void clicked() override;
    void dragStarted() override;
    void dragEnded() override;

private:
    RecipePiece piece_;
    int index_;
    Actions actions_;
    QToolButton* left_;
    QToolButton* right_;
    QToolButton* remove_;
};

// The object name of a placed chip: "recipe-chip-<index>-<kind tag>".
QString placedChipName(int index, const RecipePiece& piece);

}  // namespace vlx

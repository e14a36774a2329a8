#pragma once

#include "app/naming/recipes/recipe_pieces.h"

#include <QRect>
#include <QWidget>

#include <functional>

namespace vlx {

class PaintedPanel;

// The settings of one placed piece: the piece as last edited, shown in a
// RenamePieceEditor. Each change is kept here first, so the next one builds
// on it, and then handed to `onChanged`.
class RecipePieceSettingsPopup : public QWidget {
    Q_OBJECT
public:
    RecipePieceSettingsPopup(const RecipePiece& piece, std::function<void(const RecipePiece&)> onChanged,
                             QWidget* parent = nullptr);

    const RecipePiece& piece() const { return piece_; }

private:
    void change(const RecipePiece& piece);

    RecipePiece piece_;
    std::function<void(const RecipePiece&)> onChanged_;
};

// A placed piece's popup over the whole window: a panel holding its
// RecipePieceSettingsPopup next to the chip it was opened from, below it (or
// above when there is no room). A press outside the panel or Escape closes
// it; Tab stays within its fields. It deletes itself once closed.
class RecipePieceFlyout : public QWidget {
    Q_OBJECT
public:
    // `chip` is where the chip is in the window now; `currentChip` finds the
    // chip again once the window changes size (none while it is not laid out).
    RecipePieceFlyout(const RecipePiece& piece, std::function<void(const RecipePiece&)> onChanged, QRect chip,
                      std::function<QWidget*()> currentChip, QWidget* window);

    RecipePieceSettingsPopup* content() const { return content_; }
    void dismiss();

Q_SIGNALS:
    // The user closed it (a press outside or Escape).
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void place();
    void restyle();
    // The field that Tab (or Shift+Tab) reaches from `from`; none without fields.
    QWidget* nextField(QWidget* from, bool next) const;

    QRect chip_;
    std::function<QWidget*()> currentChip_;
    PaintedPanel* panel_;
    RecipePieceSettingsPopup* content_;
};

}  // namespace vlx

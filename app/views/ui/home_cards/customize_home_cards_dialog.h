#pragma once

#include "app/views/dashboard/home_cards/home_card_layout.h"

#include <QDialog>
#include <QIcon>

#include <functional>

class QVBoxLayout;

namespace vlx {

class HomeCardLayoutState;

// The icon of a home card by its id, the same as on the home screen.
using HomeCardIcon = std::function<QIcon(const QString& id)>;

// "Customize dashboard": which home cards show, in which order and at which
// size. It edits a copy of the layout; only Save hands it to the state, which
// holds it at once and writes it behind.
class CustomizeHomeCardsDialog : public QDialog {
    Q_OBJECT
public:
    CustomizeHomeCardsDialog(HomeCardLayoutState& state, HomeCardIcon icon, QWidget* parent = nullptr);

    const HomeCardLayout& layoutCopy() const { return copy_; }

    // Moves the row at `from` to the gap before `to`, as a drag drops it.
    void moveRow(int from, int to);
    // Row `row` under the point `y` of the rows' own coordinates; the nearest end when outside.
    int rowAt(int y) const;

private:
    void redrawRows();
    QWidget* row(int position);
    void setEntry(int position, const HomeCardLayoutEntry& entry);

    HomeCardLayoutState& state_;
    HomeCardIcon icon_;
    HomeCardLayout copy_;
    QWidget* rowsHolder_;
    QVBoxLayout* rows_;
};

// Opens the dialog over `parent`; it deletes itself when closed.
void openCustomizeHomeCardsDialog(QWidget* parent, HomeCardLayoutState& state, HomeCardIcon icon);

}  // namespace vlx

#pragma once

#include "app/views/ui/home_cards/customize_home_cards_dialog.h"

#include <QIcon>
#include <QWidget>

#include <functional>
#include <map>

class QHBoxLayout;

namespace vlx {

class HomeCardLayoutState;

// What a home card shows and does; the shell gives one per card id.
struct HomeToolCard {
    QIcon icon;
    QString description;
    QString objectName;
    std::function<void()> open;
};

// The home screen's tool cards as the layout state says: the visible ones by
// their order, all drawn alike, and the command that customises them. With
// every card hidden it says so and offers the same dialog.
class HomeToolCards : public QWidget {
    Q_OBJECT
public:
    HomeToolCards(HomeCardLayoutState& state, std::map<QString, HomeToolCard> cards, QWidget* parent = nullptr);

    // Opens "Customize dashboard" over the home screen.
    void customize();

private:
    void redraw();

    HomeCardLayoutState& state_;
    std::map<QString, HomeToolCard> cards_;
    QWidget* body_ = nullptr;
};

}  // namespace vlx

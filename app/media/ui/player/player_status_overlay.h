#pragma once

#include <QWidget>

namespace vlx {

class PlayerLoadTracker;
class VlxPlayerSurface;

// Lies over one source's picture and says what the player is doing while the
// file opens: a ring while it loads (and while a playing picture buffers),
// a line for sound without picture, and a card for a missing, unplayable or
// slow file with its hint and copyable details. Only the card takes the
// pointer; everything else lets clicks reach the picture.
class PlayerStatusOverlay : public QWidget {
    Q_OBJECT

public:
    PlayerStatusOverlay(VlxPlayerSurface& surface, int sourceIndex, QWidget* parent = nullptr);

private:
    void rebuild();

    VlxPlayerSurface& surface_;
    int sourceIndex_;
    QWidget* content_ = nullptr;
};

}  // namespace vlx

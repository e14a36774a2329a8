#pragma once

#include "app/browse/attention_chip_text.h"
#include "app/ui_kit/app_palette.h"

#include <QColor>
#include <QWidget>

#include <vector>

namespace vlx {

// The icon and colour a chip of this kind is drawn in.
struct AttentionChipLook {
    AttentionChipText text;
    QColor colour;
};
std::vector<AttentionChipLook> attentionChipLooks(const AttentionFlags& sums, int episodeCount,
                                                  const AppPalette& palette);

// The attention chips of a file, a show or a card: one icon per non-zero
// count, its tooltip saying what it means and where to act on it. Shows
// nothing when every count is 0.
class AttentionChips : public QWidget {
    Q_OBJECT
public:
    AttentionChips(const AttentionFlags& sums, int episodeCount, QWidget* parent = nullptr);

    // The tooltips of the icons shown, in order.
    QStringList tooltips() const;

private:
    void restyle();

    AttentionFlags sums_;
    int episodeCount_;
};

// Paints the chips side by side from `topLeft`, `side` square each with a
// quarter of a side between them; returns the width taken.
double paintAttentionChips(QPainter& painter, QPointF topLeft, double side, const AttentionFlags& sums,
                           const AppPalette& palette);

}  // namespace vlx

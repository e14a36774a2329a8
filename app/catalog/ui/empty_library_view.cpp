/*
 * Shows a centred message with an add button while the state reports an empty library, and hides
 * itself otherwise. The constructor lays out the texts, leaves both icons to a restyle hook, and
 * ties the state's change signal to the method that shows or hides the view.
 */
#include "app/catalog/ui/empty_library_view.h"

#include "app/catalog/roots/empty_library_state.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/color_math.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/ui_scope.h"

#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>

namespace vlx {
namespace {

// The add icon: a plus in the button's text colour.
QIcon plusIcon(const QColor& colour, int size, qreal ratio) {
    // The pixmap is sized in device pixels, and the ratio set on it lets the painter work in
    // logical units. A size of 16 at ratio 2 gives 32 by 32 pixels, while the strokes are still
    // laid out in 16 by 16: 2 wide, running from 3.2 to 12.8.
    QPixmap pixmap(qRound(size * ratio), qRound(size * ratio));
    pixmap.setDevicePixelRatio(ratio);
    // A new QPixmap starts with undefined content, so it has to be cleared before anything is
    // drawn.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, size / 8.0, Qt::SolidLine, Qt::RoundCap));
    const qreal margin = size * 0.2;
    const qreal middle = size / 2.0;
    painter.drawLine(QPointF(middle, margin), QPointF(middle, size - margin));
    painter.drawLine(QPointF(margin, middle), QPointF(size - margin, middle));
    return QIcon(pixmap);
}

}  // namespace

EmptyLibraryView::EmptyLibraryView(EmptyLibraryState& state, std::function<void()> addLibraryRoot, QWidget* parent)
    : QWidget(parent), state_(state), add_(new PrimaryButton(QStringLiteral("Add library root"))) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 40, 24, 40);
    column->setSpacing(12);
    // Shares the spare height equally with the stretch at the end, which centres the content
    // vertically.
    column->addStretch(1);
    auto* icon = new QLabel;
    icon->setAlignment(Qt::AlignHCenter);
    column->addWidget(icon);
    QLabel* title = toneLabel(QStringLiteral("Your library is empty"), 20, TextTone::Primary, 600);
    QLabel* text = toneLabel(QStringLiteral("Corvanta tracks media inside folders you tell it about (library roots). "
                                            "Add one to start."),
                             13, TextTone::Secondary);
    QLabel* unchanged = toneLabel(QStringLiteral("Your media servers, backup folder, and other settings are unchanged "
                                                 "— they're ready to use as soon as you add a root."),
                                  11, TextTone::Muted);
    // The texts take the column's width and wrap within it, centred: placed
    // at their size hint instead, they were cut off after the first words.
    for (QLabel* label : {title, text, unchanged}) {
        label->setAlignment(Qt::AlignHCenter);
        label->setWordWrap(true);
    }
    column->addWidget(title);
    column->addWidget(text);
    column->addSpacing(8);
    column->addWidget(add_, 0, Qt::AlignHCenter);
    column->addWidget(unchanged);
    column->addStretch(1);
    // Both icons are pixmaps with their colour and pixel ratio fixed when drawn, so they cannot
    // follow a palette change unless they are made again.
    new RestyleHook(this, [this, icon] {
        const AppPalette palette = paletteOf(this);
        const qreal ratio = devicePixelRatioF();
        icon->setPixmap(tintedPixmap(style()->standardIcon(QStyle::SP_DirIcon), palette.textMutedColor(), 48, ratio));
        add_->setIcon(plusIcon(textColorOn(palette.accentColor()), 16, ratio));
    });
    connect(add_, &QPushButton::clicked, this, [addLibraryRoot = std::move(addLibraryRoot)] { addLibraryRoot(); });
    connect(&state_, &EmptyLibraryState::changed, this, &EmptyLibraryView::showForState);
    // The signal reports later changes only, so the state at construction has to be applied by
    // hand.
    showForState();
}

void EmptyLibraryView::showForState() {
    // Shown with its parent; never as a window of its own before it is placed.
    if (state_.body() != StoragePageBody::emptyLibrary) {
        // An explicit hide outlasts the showing of the parent, and a layout gives a hidden widget
        // no room.
        hide();
    } else if (parentWidget() != nullptr) {
        // Under a parent that is itself hidden, this just lifts the explicit hide, and the view
        // appears together with the parent.
        show();
    }
}

}  // namespace vlx

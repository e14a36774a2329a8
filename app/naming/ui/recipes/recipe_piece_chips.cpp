/*
 * Tells clicks from drags for both kinds of chip and builds their looks. The base class remembers
 * where the left button went down; a move past the drag distance uses that point up and runs a
 * drag, and a release with the point still set counts as a click. Subclasses supply the drag data,
 * the picture and what a click does. A palette chip carries its whole piece, a placed chip only
 * its index, and both report clicks through the callbacks given at construction.
 */
#include "app/naming/ui/recipes/recipe_piece_chips.h"

#include "app/naming/recipes/recipe_piece_texts.h"
#include "app/naming/ui/recipes/recipe_drag.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"

#include <QApplication>
#include <QDrag>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vlx {

namespace {

// The title in bold over the description: the chip's face, also shown alone
// under the pointer while the chip is dragged.
QWidget* chipFace(const RecipePiece& piece, QWidget* parent) {
    auto* face = new QWidget(parent);
    auto* column = new QVBoxLayout(face);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);
    QLabel* title = toneLabel(recipePieceTitle(piece), 12, TextTone::Primary, 600, face, false);
    title->setObjectName(QStringLiteral("recipe-chip-title"));
    QLabel* description = toneLabel(recipePieceDescription(piece), 11, TextTone::Secondary, 400, face, false);
    description->setObjectName(QStringLiteral("recipe-chip-description"));
    column->addWidget(title);
    column->addWidget(description);
    return face;
}

QToolButton* smallButton(const QString& glyph, const QString& label, std::function<void()> onPressed, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setText(glyph);
    button->setToolTip(label);
    button->setAccessibleName(label);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    // The button is also the context object, so the connection ends with it.
    QObject::connect(button, &QToolButton::clicked, button, std::move(onPressed));
    return button;
}

}  // namespace

RecipeDragChip::RecipeDragChip(QWidget* parent) : QFrame(parent) {}

QPixmap RecipeDragChip::dragPicture() {
    return grab();
}

void RecipeDragChip::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) pressedAt_ = event->position().toPoint();
    QFrame::mousePressEvent(event);
}

void RecipeDragChip::mouseMoveEvent(QMouseEvent* event) {
    // Manhattan length adds both axes: with a drag distance of 10, a move of 4 across and 5 down
    // gives 9 and starts nothing, while 5 and 5 starts the drag.
    if (!pressedAt_ || !(event->buttons() & Qt::LeftButton) ||
        (event->position().toPoint() - *pressedAt_).manhattanLength() < QApplication::startDragDistance()) {
        QFrame::mouseMoveEvent(event);
        return;
    }
    const QPoint hotSpot = *pressedAt_;
    // Reset before the drag runs, so that later moves do not start a second one and a later
    // release does not count as a click. The hot spot is copied first for the same reason.
    pressedAt_.reset();
    auto* drag = new QDrag(this);
    drag->setMimeData(dragData());
    drag->setPixmap(dragPicture());
    drag->setHotSpot(hotSpot);
    // The drop may rebuild the name strip; the strip defers that until the
    // drag is over, but this chip checks that it still exists all the same.
    const QPointer<RecipeDragChip> self(this);
    // Runs after the picture is taken, so a change of look made here does not show under the
    // pointer.
    dragStarted();
    drag->exec(Qt::MoveAction | Qt::CopyAction);
    if (self) dragEnded();
}

void RecipeDragChip::mouseReleaseEvent(QMouseEvent* event) {
    // Worked out before the reset below, which would lose the answer.
    const bool wasPress = pressedAt_.has_value() && event->button() == Qt::LeftButton;
    pressedAt_.reset();
    QFrame::mouseReleaseEvent(event);
    // A release outside the chip cancels the click. This call comes last because its action may
    // have the chip replaced; nothing here uses the chip afterwards.
    if (wasPress && rect().contains(event->position().toPoint())) clicked();
}

void RecipeDragChip::restyleFrame(bool accent) {
    const AppPalette palette = paletteOf(this);
    // Naming the chip types confines the background and border to the chip; a rule without a
    // selector would also reach its labels and buttons.
    setStyleSheet(
        QStringLiteral("vlx--RecipeDragChip, vlx--RecipePaletteChip, vlx--RecipePlacedChip "
                       "{ background: %1; border: 1px solid %2; border-radius: 6px; }")
            .arg(cssColor(palette.surfaceColor()), cssColor(accent ? palette.accentColor() : palette.borderColor())));
}

RecipePaletteChip::RecipePaletteChip(const RecipePaletteTile& tile, const QIcon& icon, std::function<void()> onAdd,
                                     QWidget* parent)
    : RecipeDragChip(parent), piece_(tile.piece), onAdd_(std::move(onAdd)) {
    setToolTip(QStringLiteral("Drag into the name, or click to add at the end"));
    setCursor(Qt::OpenHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 5, 10, 5);
    row->setSpacing(6);
    auto* picture = new QLabel(this);
    picture->setPixmap(icon.pixmap(16, 16));
    row->addWidget(picture);
    row->addWidget(toneLabel(tile.label, 12, TextTone::Primary, 500, this, false));
    new RestyleHook(this, [this] { restyleFrame(false); });
}

QMimeData* RecipePaletteChip::dragData() const {
    return recipeTileMimeData(piece_);
}

void RecipePaletteChip::clicked() {
    onAdd_();
}

RecipePlacedChip::RecipePlacedChip(const RecipePiece& piece, int index, int pieceCount, Actions actions,
                                   QWidget* parent)
    : RecipeDragChip(parent), piece_(piece), index_(index), actions_(std::move(actions)) {
    setObjectName(placedChipName(index, piece));
    setToolTip(QStringLiteral("Click to change, drag to move"));
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 4, 4);
    row->setSpacing(2);
    row->addWidget(chipFace(piece, this));
    left_ = smallButton(
        QStringLiteral("‹"), QStringLiteral("Move left"), [this] { actions_.moveTo(index_ - 1); }, this);
    // Together with the check on the right button, this keeps the requested index between 0 and
    // pieceCount - 1. With three pieces, the chip at 2 can ask for 1 but not 3, since 2 < 2 is
    // false.
    left_->setEnabled(index > 0);
    right_ = smallButton(
        QStringLiteral("›"), QStringLiteral("Move right"), [this] { actions_.moveTo(index_ + 1); }, this);
    right_->setEnabled(index < pieceCount - 1);
    remove_ = smallButton(
        QStringLiteral("×"), QStringLiteral("Remove"), [this] { actions_.remove(); }, this);
    row->addWidget(left_);
    row->addWidget(right_);
    row->addWidget(remove_);
    // Reads the selection back from the property, so a later restyle keeps the accent border.
    // Until setSelected() is called the property is unset and reads as false.
    new RestyleHook(this, [this] { restyleFrame(property("selected").toBool()); });
}

void RecipePlacedChip::setSelected(bool selected) {
    setProperty("selected", selected);
    restyleFrame(selected);
}

QMimeData* RecipePlacedChip::dragData() const {
    // The index is the one given at construction, so it is meaningful only while the strip still
    // shows the order this chip was built for.
    return placedPieceMimeData(index_);
}

// Draws the face in a temporary frame, without the move and remove buttons. The frame is on the
// stack and owns its layout and labels, so all of them go when this returns.
QPixmap RecipePlacedChip::dragPicture() {
    QFrame bare;
    bare.setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(&bare);
    row->setContentsMargins(8, 4, 8, 4);
    row->addWidget(chipFace(piece_, &bare));
    // The frame has no parent to take a palette from, so it gets the chip's.
    bare.setPalette(palette());
    // The frame is never shown, so it is given its size here before it is grabbed.
    bare.adjustSize();
    return bare.grab();
}

void RecipePlacedChip::clicked() {
    actions_.edit();
}

void RecipePlacedChip::dragStarted() {
    auto* fade = new QGraphicsOpacityEffect(this);
    fade->setOpacity(0.35);
    // The widget takes ownership of the effect.
    setGraphicsEffect(fade);
}

void RecipePlacedChip::dragEnded() {
    // Setting null deletes the installed effect, which brings back full opacity.
    setGraphicsEffect(nullptr);
}

// The index is part of the name, so the same piece gets a different name once it is shown at
// another position.
QString placedChipName(int index, const RecipePiece& piece) {
    return QStringLiteral("recipe-chip-%1-%2").arg(index).arg(recipePieceTag(recipePieceKind(piece)));
}

}  // namespace vlx

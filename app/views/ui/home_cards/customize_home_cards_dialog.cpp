/*
 * Lets the user reorder, resize and hide the home cards on a private copy of the layout, which
 * reaches `HomeCardLayoutState` only through Save. Position i in `copy_` and item i in `rows_`
 * must describe the same card. `moveRow` therefore changes both, and a row's callbacks ask for
 * their present position instead of remembering one. Size and visibility changes write to the copy
 * alone, while a reset replaces the copy and rebuilds the rows.
 */
#include "app/views/ui/home_cards/customize_home_cards_dialog.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/choice_controls.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/painted_panel.h"
#include "app/ui_kit/ui_scope.h"
#include "app/views/dashboard/home_cards/home_card_layout_state.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlx {
namespace {

// The grip of a row, the one place a drag starts. It reports where the
// pointer is, in its dialog's row coordinates, while the button is held; with
// the keyboard, Alt+Up and Alt+Down move its row one place.
class DragHandle : public QLabel {
public:
    DragHandle(std::function<void(QPoint globalPosition)> dragged, std::function<void(int step)> stepped)
        : dragged_(std::move(dragged)), stepped_(std::move(stepped)) {
        setText(QStringLiteral("⠿"));
        setCursor(Qt::OpenHandCursor);
        // A label takes no keyboard focus by default, and without it the Alt+Up and Alt+Down keys
        // would not arrive here.
        setFocusPolicy(Qt::StrongFocus);
        setToolTip(QStringLiteral("Drag to reorder (Alt+Up, Alt+Down)"));
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) setCursor(Qt::ClosedHandCursor);
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        // `buttons()` gives the buttons being held; `button()` is always `NoButton` in a move
        // event. The position is global because the handle itself shifts when its row moves.
        if (event->buttons() & Qt::LeftButton) dragged_(event->globalPosition().toPoint());
    }
    void mouseReleaseEvent(QMouseEvent*) override { setCursor(Qt::OpenHandCursor); }
    void keyPressEvent(QKeyEvent* event) override {
        if (event->modifiers() == Qt::AltModifier && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
            stepped_(event->key() == Qt::Key_Up ? -1 : 1);
            return;
        }
        // Other keys go on to the base class, so Escape can still reach the dialog.
        QLabel::keyPressEvent(event);
    }

private:
    std::function<void(QPoint)> dragged_;
    std::function<void(int)> stepped_;
};

}  // namespace

// `rowsHolder_` must be declared before `rows_`, as members are initialised in order of
// declaration and the layout is built on that widget.
CustomizeHomeCardsDialog::CustomizeHomeCardsDialog(HomeCardLayoutState& state, HomeCardIcon icon, QWidget* parent)
    : QDialog(parent),
      state_(state),
      icon_(std::move(icon)),
      copy_(state.layout()),
      rowsHolder_(new QWidget),
      rows_(new QVBoxLayout(rowsHolder_)) {
    setWindowTitle(QStringLiteral("Customize dashboard"));
    setMaximumSize(px(480), px(560));
    setMinimumWidth(px(440));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 16);
    column->setSpacing(12);
    column->addWidget(toneLabel(QStringLiteral("Customize dashboard"), 16, TextTone::Primary, 600));
    QLabel* hint = toneLabel(QStringLiteral("Drag to reorder, toggle visibility, and pick a size for each card."), 13,
                             TextTone::Secondary);
    hint->setWordWrap(true);
    column->addWidget(hint);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(6);
    column->addWidget(rowsHolder_);

    QPushButton* reset = secondaryButton(QStringLiteral("Reset to defaults"));
    connect(reset, &QPushButton::clicked, this, [this] {
        // Only the copy is reset, so Cancel still discards it.
        copy_ = defaultHomeCardLayout();
        redrawRows();
    });
    column->addWidget(reset, 0, Qt::AlignRight);
    column->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* cancel = secondaryButton(QStringLiteral("Cancel"));
    auto* save = new PrimaryButton(QStringLiteral("Save"));
    save->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    column->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(save, &QPushButton::clicked, this, [this] {
        // The state holds the layout at once; the write finishes behind, and
        // a failed one leaves the screen as saved until the next start.
        (void)state_.saveHomeCardLayout(copy_);
        accept();
    });
    redrawRows();
}

// `to` names a gap between rows, counted before the card is taken out: 0 is above the first row
// and the row count is below the last.
void CustomizeHomeCardsDialog::moveRow(int from, int to) {
    const HomeCardLayout moved = movedHomeCard(copy_, from, to);
    // An unchanged layout must leave the widgets alone too, or rows and copy would fall out of
    // step.
    if (moved == copy_) return;
    copy_ = moved;
    // The row widgets move with their cards, so a drag in progress keeps its
    // handle and the keyboard stays on the row it moved.
    QLayoutItem* item = rows_->takeAt(from);
    // Taking the item out shifts the later rows up by one. Moving row 0 to gap 2 therefore inserts
    // at 1, while moving row 3 to gap 1 inserts at 1 as given.
    rows_->insertItem(from < to ? to - 1 : to, item);
}

// `y` is in the coordinates of `rowsHolder_`. The space between two rows counts as the lower one:
// with rows 40 high and 6 apart, y = 42 gives row 1. Above the first row the result is 0, below
// the last it is the last row, and with no rows it is -1.
int CustomizeHomeCardsDialog::rowAt(int y) const {
    const int count = rows_->count();
    for (int position = 0; position < count; ++position) {
        if (y < rows_->itemAt(position)->geometry().bottom()) return position;
    }
    return count - 1;
}

void CustomizeHomeCardsDialog::redrawRows() {
    // `takeAt` gives up the layout item but not its widget, which remains a child of
    // `rowsHolder_`, so each is released separately. Until the event loop deletes an old row, its
    // `positionOf` returns -1 and its callbacks do nothing.
    while (QLayoutItem* item = rows_->takeAt(0)) {
        if (QWidget* widget = item->widget()) widget->deleteLater();
        delete item;
    }
    for (int position = 0; position < static_cast<int>(copy_.size()); ++position) rows_->addWidget(row(position));
}

QWidget* CustomizeHomeCardsDialog::row(int position) {
    // Refers into `copy_`, whose entries are replaced later, so it is used only while the row is
    // built; `restyle` keeps its own copy of the id.
    const HomeCardLayoutEntry& entry = copy_[static_cast<std::size_t>(position)];
    auto* frame = new PaintedPanel;
    frame->setRadius(8);
    frame->setObjectName(QStringLiteral("home-card-row-") + entry.id);
    auto* line = new QHBoxLayout(frame);
    line->setContentsMargins(10, 8, 10, 8);
    line->setSpacing(10);
    // Where this row stands now: its position changes as rows are dragged.
    auto positionOf = [this, frame] { return rows_->indexOf(frame); };

    auto* handle = new DragHandle(
        [this, positionOf](QPoint global) {
            const int from = positionOf();
            const int over = rowAt(rowsHolder_->mapFromGlobal(global).y());
            if (from < 0 || over == from) return;
            // Going down, the card lands behind the row under the pointer, and going up, before
            // it. Dragging row 1 over row 3 passes gap 4, which puts it at position 3.
            moveRow(from, over > from ? over + 1 : over);
        },
        [this, positionOf](int step) {
            const int from = positionOf();
            const int over = from + step;
            // A step beyond the first or last row is ignored.
            if (from < 0 || over < 0 || over >= rows_->count()) return;
            moveRow(from, step > 0 ? over + 1 : over);
        });
    line->addWidget(handle);
    auto* icon = new QLabel;
    line->addWidget(icon);
    QLabel* title = plainLabel(homeCardTitle(entry.id));
    line->addWidget(title, 1);

    QList<ComboOption> sizes;
    for (const auto& [value, label] : homeCardSizeChoices()) sizes << comboOption(value, label);
    AppComboBox* size = comboBox(
        entry.size, sizes,
        [this, positionOf](const QString& chosen) {
            const int at = positionOf();
            if (at < 0) return;
            // Starts from the entry as it is now, so a visibility changed since the row was built
            // is kept.
            HomeCardLayoutEntry changed = copy_[static_cast<std::size_t>(at)];
            changed.size = chosen;
            setEntry(at, changed);
        },
        VlxComboWidth::Standard);
    size->setAccessibleName(QStringLiteral("Size of ") + homeCardTitle(entry.id));
    line->addWidget(size);
    auto* visible = new QCheckBox(QStringLiteral("Show"));
    // Set before the `toggled` handler is connected, so that building a row writes nothing back.
    visible->setChecked(entry.visible);
    visible->setObjectName(QStringLiteral("home-card-visible-") + entry.id);
    visible->setAccessibleName(QStringLiteral("Show ") + homeCardTitle(entry.id));
    line->addWidget(visible);

    // How a row looks follows its card's visibility: a hidden card's row is
    // faded, its icon and title muted and its size locked.
    auto restyle = [frame, icon, title, size, visible, iconOf = icon_, id = entry.id] {
        // Reads the checkbox and not the entry, so the row follows each later toggle.
        const bool shown = visible->isChecked();
        const AppPalette palette = paletteOf(frame);
        QColor fill = palette.surfaceColor();
        if (!shown) fill.setAlphaF(0.4);
        frame->setFill(fill);
        const QColor tone = shown ? palette.accentColor() : palette.textMutedColor();
        // Without an icon callback the row gets a pixmap made from a null icon.
        icon->setPixmap(tintedPixmap(iconOf ? iconOf(id) : QIcon(), tone, 20, frame->devicePixelRatioF()));
        title->setFont(fontOfSize(14, QFont::Bold));
        setTextColour(title, shown ? palette.textPrimaryColor() : palette.textMutedColor());
        size->setEnabled(shown);
    };
    connect(visible, &QCheckBox::toggled, frame, [this, positionOf, restyle](bool checked) {
        const int at = positionOf();
        if (at < 0) return;
        HomeCardLayoutEntry changed = copy_[static_cast<std::size_t>(at)];
        changed.visible = checked;
        setEntry(at, changed);
        restyle();
    });
    new RestyleHook(frame, restyle);
    restyle();
    return frame;
}

void CustomizeHomeCardsDialog::setEntry(int position, const HomeCardLayoutEntry& entry) {
    copy_[static_cast<std::size_t>(position)] = entry;
}

// `open` shows the dialog modally and returns at once, so `state` must outlive the dialog, which
// deletes itself on closing.
void openCustomizeHomeCardsDialog(QWidget* parent, HomeCardLayoutState& state, HomeCardIcon icon) {
    auto* dialog = new CustomizeHomeCardsDialog(state, std::move(icon), parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

}  // namespace vlx

/*
 * Lets the user put a dashboard card together and hands it back through runCardEditor(). The draft
 * holds the choices: type buttons, catalogue rows and text boxes write into it, and after a new
 * type or entry showDraft() redraws the dependent widgets from it. "Add" turns the draft into a
 * card, stores it in added_ and closes the dialog. Closing it in another way leaves added_ empty.
 */
#include "app/views/ui/dashboard/cards/card_editor_dialog.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/painted_panel.h"
#include "app/ui_kit/ui_scope.h"
#include "app/ui_kit/wrapping_row_layout.h"
#include "app/views/dashboard/cards/card_catalog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <chrono>

namespace vlx {
namespace {

// One catalogue entry in the list: its label over its description; a click,
// Space or Return selects it.
class CatalogRow : public PaintedPanel {
public:
    // `selected` is fixed for the life of the row. A new choice does not restyle it; showDraft()
    // replaces all the rows instead. The state shows in the label weight, the fill and the border.
    CatalogRow(const CardCatalogEntry& entry, bool selected, std::function<void()> select)
        : select_(std::move(select)) {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        auto* lines = new QVBoxLayout(this);
        lines->setContentsMargins(10, 6, 10, 6);
        lines->setSpacing(1);
        lines->addWidget(toneLabel(entry.label, 13, TextTone::Primary, selected ? 600 : 500, this));
        lines->addWidget(toneLabel(entry.description, 11, TextTone::Muted, 400, this));
        new RestyleHook(this, [this, selected] {
            const AppPalette palette = paletteOf(this);
            QColor fill = palette.accentColor();
            fill.setAlphaF(0.10f);
            setFill(selected ? fill : QColor(Qt::transparent));
            setBorder(selected ? palette.accentColor() : palette.borderColor(), selected ? 1.0 : 0.5);
            setRadius(6);
        });
    }

protected:
    // Selects on press. Nothing in the row is touched after select_(), because that call already
    // retires the row.
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) select_();
    }
    void keyPressEvent(QKeyEvent* event) override {
        // Key_Enter is the keypad key. A handled key returns before the base class, so it does not
        // travel up to the dialog, where Return can press the default button.
        if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            select_();
            return;
        }
        PaintedPanel::keyPressEvent(event);
    }

private:
    std::function<void()> select_;
};

// Wall-clock time, which can step back when the system clock is set, so later calls are not bound
// to give larger values.
qint64 microsecondsNow() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// entryColumn_ is built on entryList_, so the class must keep declaring the list first: members
// are initialised in declaration order. The closing showDraft() call needs the type buttons and
// the rows field to exist already.
CardEditorDialog::CardEditorDialog(QWidget* parent)
    : QDialog(parent),
      typeDescription_(toneLabel(QString(), 11, TextTone::Muted)),
      entryList_(new QWidget),
      entryColumn_(new QVBoxLayout(entryList_)),
      titleBox_(new QLineEdit),
      rowsField_(new QWidget),
      rowsBox_(new QLineEdit),
      cancel_(secondaryButton(QStringLiteral("Cancel"))),
      add_(new PrimaryButton(QStringLiteral("Add"))) {
    setWindowTitle(QStringLiteral("Add card"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 16);
    column->setSpacing(8);
    column->addWidget(toneLabel(QStringLiteral("Add card"), 16, TextTone::Primary, 600));

    column->addWidget(toneLabel(QStringLiteral("Card type"), 12, TextTone::Secondary, 600));
    auto* typeRow = new QWidget;
    auto* typeFlow = new WrappingRowLayout(typeRow);
    typeFlow->setContentsMargins(0, 0, 0, 0);
    for (const CardTypeOption& option : customCardTypes()) {
        QPushButton* button = secondaryButton(option.label);
        // The handler keeps its own copy of the id, as `option` is out of reach once the loop
        // ends.
        connect(button, &QPushButton::clicked, this, [this, id = option.id] { chooseType(id); });
        typeFlow->addWidget(button);
        typeButtons_.emplace_back(option.id, button);
    }
    column->addWidget(typeRow);
    column->addWidget(typeDescription_);

    column->addWidget(toneLabel(QStringLiteral("What this card shows"), 12, TextTone::Secondary, 600));
    entryColumn_->setContentsMargins(0, 0, 0, 0);
    entryColumn_->setSpacing(4);
    auto* scroll = new QScrollArea;
    // Lets the scroll area fit the list to its width, while rows beyond the fixed height set below
    // are scrolled.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(entryList_);
    column->addWidget(scroll);

    column->addWidget(toneLabel(QStringLiteral("Custom title (optional)"), 12, TextTone::Secondary, 600));
    titleBox_->setPlaceholderText(QStringLiteral("Leave blank to use the catalog label"));
    // textEdited fires for typing but not for setText(), so filling a box from code never writes
    // back into the draft.
    connect(titleBox_, &QLineEdit::textEdited, this, [this](const QString& text) { draft_.setTitleText(text); });
    column->addWidget(titleBox_);

    auto* rowsColumn = new QVBoxLayout(rowsField_);
    rowsColumn->setContentsMargins(0, 0, 0, 0);
    rowsColumn->addWidget(toneLabel(QStringLiteral("Number of rows (1–20)"), 12, TextTone::Secondary, 600));
    rowsBox_->setPlaceholderText(QStringLiteral("5"));
    // The box is filled from the draft only here. showDraft() leaves both text boxes alone, so
    // typed text stays in place when the type changes.
    rowsBox_->setText(draft_.rowsText());
    connect(rowsBox_, &QLineEdit::textEdited, this, [this](const QString& text) { draft_.setRowsText(text); });
    rowsColumn->addWidget(rowsBox_);
    column->addWidget(rowsField_);

    column->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    buttons->addWidget(add_);
    column->addLayout(buttons);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(add_, &QPushButton::clicked, this, [this] { addCard(); });

    new RestyleHook(this, [this, scroll] {
        const ResponsiveScale scale = responsiveScaleOf(this);
        // One measure bounds both directions: at a scale of 1 the dialog grows to 560 by 560 at
        // most.
        const int side = px(scale.scaleByWidth(560));
        setMaximumSize(side, side);
        scroll->setFixedHeight(px(scale.scaleByWidth(180)));
        rowsBox_->setFixedWidth(px(scale.scaleByWidth(80)));
        styleTypeButtons();
    });
    showDraft();
}

QPushButton* CardEditorDialog::typeButton(const QString& typeId) const {
    for (const auto& [id, button] : typeButtons_) {
        if (id == typeId) return button;
    }
    return nullptr;
}

QWidget* CardEditorDialog::entryRow(const QString& entryId) const {
    for (const auto& [id, row] : entryRows_) {
        if (id == entryId) return row;
    }
    return nullptr;
}

// The draft must change before showDraft(), which reads the type and the entry from it and would
// otherwise draw the old choice.
void CardEditorDialog::chooseType(const QString& typeId) {
    draft_.chooseType(typeId);
    showDraft();
}

void CardEditorDialog::chooseEntry(const QString& entryId) {
    draft_.chooseEntry(entryId);
    showDraft();
}

// Rebuilds the whole entry list even when only the selection moved. A type that matches no option
// leaves the previous description standing.
void CardEditorDialog::showDraft() {
    for (const CardTypeOption& option : customCardTypes()) {
        if (option.id == draft_.type()) typeDescription_->setText(option.description);
    }
    styleTypeButtons();

    // The row that was clicked is still handling its click: it goes later.
    for (const auto& [id, row] : entryRows_) {
        // Taken out of the layout and hidden at once, so that old rows take no space beside the
        // new ones.
        entryColumn_->removeWidget(row);
        row->hide();
        // The running select_ function is a member of the clicked row, so deleting the row here
        // directly would destroy the function in the middle of its own call.
        row->deleteLater();
    }
    // Must happen before the new rows are added: entryRow() returns the first match and would
    // otherwise find a retired row with the same id.
    entryRows_.clear();
    for (const CardCatalogEntry& entry : cardCatalog(draft_.type())) {
        auto* row = new CatalogRow(entry, entry.id == draft_.entry(), [this, id = entry.id] { chooseEntry(id); });
        entryColumn_->addWidget(row);
        entryRows_.emplace_back(entry.id, row);
    }
    // Only a top list uses a row count. Hiding the field does not clear its text.
    rowsField_->setVisible(draft_.type() == QLatin1String("topN"));
}

// Sets every button on each call, because the empty style sheet is what takes the mark off the
// type chosen before. The RestyleHook calls it too, since the colour is written into the style
// sheet as a fixed value.
void CardEditorDialog::styleTypeButtons() {
    QColor selected = paletteOf(this).accentColor();
    selected.setAlphaF(0.15f);
    for (const auto& [id, button] : typeButtons_) {
        button->setStyleSheet(id == draft_.type()
                                  ? QStringLiteral("QPushButton { background: %1; }").arg(cssColor(selected))
                                  : QString());
    }
}

// added_ is filled before accept() ends the dialog, so it is ready when exec() returns.
void CardEditorDialog::addCard() {
    added_ = draft_.toCard(microsecondsNow());
    accept();
}

// The result of exec() is not needed: only addCard() fills added_, so Cancel and Escape both give
// an empty optional. The card is copied out before the local dialog is destroyed.
std::optional<DashboardCard> runCardEditor(QWidget* parent) {
    CardEditorDialog dialog(parent);
    dialog.exec();
    return dialog.addedCard();
}

}  // namespace vlx

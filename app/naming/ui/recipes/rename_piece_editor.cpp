/*
 * Builds the form for one recipe piece, with the fields chosen by the kind of piece the variant
 * holds at construction. The handlers of the controls make a changed piece, mostly from a copy of
 * piece_, and pass it to change(), which stores it and then tells the callback. Edits in different
 * fields add up because piece_ is read when the edit happens, not when the form is built. The kind
 * stays the same for the editor's lifetime, which the std::get calls in the handlers rely on.
 */
#include "app/naming/ui/recipes/rename_piece_editor.h"

#include "app/naming/recipes/recipe_piece_texts.h"
#include "app/ui_kit/basic_controls.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

namespace vlx {

namespace {

// A spin box whose emptied text stands for a default: once editing ends it
// shows that default instead of going back to the number it held.
class ClearableNumberBox : public QSpinBox {
public:
    ClearableNumberBox(int whenCleared, QWidget* parent) : QSpinBox(parent), whenCleared_(whenCleared) {}

    // QSpinBox calls this when editing ends on text it can't accept. Text of spaces alone counts
    // as emptied; other text is left as it is, and the box then falls back to its last value.
    void fixup(QString& input) const override {
        if (input.trimmed().isEmpty()) input = QString::number(whenCleared_);
    }

private:
    // Has to lie within the box's range, or the text fixup() puts in would be refused as well.
    int whenCleared_;
};

// The box comes back without a parent and gets one when addField() puts it into the grid. A text
// longer than maxLength is cut to fit.
QLineEdit* textBox(const QString& name, const QString& text, int maxLength, const QString& placeholder) {
    auto* box = new QLineEdit(text);
    box->setObjectName(name);
    box->setMaxLength(maxLength);
    box->setPlaceholderText(placeholder);
    return box;
}

}  // namespace

RenamePieceEditor::RenamePieceEditor(const RecipePiece& piece, std::function<void(const RecipePiece&)> onChange,
                                     QWidget* parent)
    : QWidget(parent), piece_(piece), onChange_(std::move(onChange)), grid_(new QGridLayout(this)) {
    setObjectName(QStringLiteral("recipe-piece-editor"));
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setHorizontalSpacing(12);
    grid_->setVerticalSpacing(8);
    // The controls' column takes the spare width, so the captions stay as narrow as their text.
    grid_->setColumnStretch(1, 1);
    // One handler runs, picked by the kind of piece. std::visit needs a handler for every kind, so
    // a new one won't compile until it has its fields or its note here. The current name and the
    // extension have nothing to set and get just a note.
    std::visit(RecipePieceVisitor{
                   [this](const RecipeTextPiece& text) { buildText(text); },
                   [this](const RecipeOriginalNamePiece&) {
                       addNote(QStringLiteral("The file's current name, without its extension."));
                   },
                   [this](const RecipeNamePartPiece& part) { buildNamePart(part); },
                   [this](const RecipeCounterPiece& counter) { buildCounter(counter); },
                   [this](const RecipeDatePiece& date) { buildDate(date); },
                   [this](const RecipeExtensionPiece&) {
                       addNote(
                           QStringLiteral("The file's extension, such as .jpg. Without this piece the "
                                          "extension goes at the end."));
                   },
                   [this](const RecipeVersionPiece& version) { buildVersion(version); },
               },
               piece);
}

// Stores before it calls, so a callback that leads to another edit finds the new piece already in
// place. The callback gets a reference to the member, which the next edit overwrites; a receiver
// that wants to keep the piece has to copy it. onChange_ must not be empty.
void RenamePieceEditor::change(const RecipePiece& piece) {
    piece_ = piece;
    onChange_(piece_);
}

void RenamePieceEditor::addField(const QString& caption, QWidget* control) {
    // Read once for both cells: adding the caption makes the grid grow, so a second rowCount()
    // would put the control one row lower. An empty grid already reports 1 row, so the first field
    // lands in row 1 and row 0 stays empty.
    const int row = grid_->rowCount();
    grid_->addWidget(toneLabel(caption, 12, TextTone::Secondary, 500, this, false), row, 0);
    // The alignment keeps the control at its own width instead of stretching it over the column.
    grid_->addWidget(control, row, 1, Qt::AlignLeft);
}

void RenamePieceEditor::addNote(const QString& text) {
    // A note has no caption, so it spans both columns.
    grid_->addWidget(toneLabel(text, 12, TextTone::Secondary, 400, this), grid_->rowCount(), 0, 1, 2);
}

QSpinBox* RenamePieceEditor::numberBox(const QString& name, int value, int minimum, int maximum, int whenCleared,
                                       std::function<void(int)> onValue) {
    auto* box = new ClearableNumberBox(whenCleared, this);
    box->setObjectName(name);
    // The range has to come before the value. A new QSpinBox goes from 0 to 99 and clamps what it
    // is given, so a start of 250 set first would turn into 99.
    box->setRange(minimum, maximum);
    box->setSingleStep(1);
    box->setValue(value);
    // Connected after setValue(), so filling in the first value isn't reported as an edit.
    connect(box, &QSpinBox::valueChanged, this, onValue);
    // A cleared box keeps its last value inside QSpinBox; it means the default here.
    connect(box->findChild<QLineEdit*>(), &QLineEdit::textEdited, this,
            [box, whenCleared, onValue](const QString& text) {
                // Clearing a box that holds 5 and has the default 1 reports 1 at once, while the
                // box itself goes on holding 5 until editing ends.
                if (text.trimmed().isEmpty() && box->value() != whenCleared) onValue(whenCleared);
            });
    return box;
}

void RenamePieceEditor::buildText(const RecipeTextPiece& text) {
    QLineEdit* box = textBox(QStringLiteral("recipe-editor-text"), text.text, kRecipeTextLimit,
                             QStringLiteral("Spaces and dashes count too"));
    // The typed text makes a whole new piece; nothing is carried over from piece_. textEdited
    // fires for the user's typing, not for text set by code.
    connect(box, &QLineEdit::textEdited, this, [this](const QString& typed) { change(RecipeTextPiece{typed}); });
    addField(QStringLiteral("Text"), box);
}

// Two controls share one value, the separator: a list of named ones and a box for other text.
// Using either resets the other, so they don't show two different separators.
void RenamePieceEditor::buildNamePart(const RecipeNamePartPiece& part) {
    const QStringList named = namedRecipeSeparators();
    // Decides which control shows the stored separator. If "__" is not among the named ones, the
    // list starts without a value, with the words for "__" as its placeholder, and the text box
    // holds "__".
    const bool isNamed = named.contains(part.separator);
    QList<ComboOption> separators;
    for (const QString& separator : named) separators << comboOption(separator, recipeSeparatorWords(separator));
    // Created before the list, whose callback captures the pointer to clear the box.
    QLineEdit* custom = textBox(QStringLiteral("recipe-editor-split-text"), isNamed ? QString() : part.separator,
                                kRecipeSeparatorLimit, {});
    auto* split = new AppComboBox({isNamed ? std::optional<QString>(part.separator) : std::nullopt, separators,
                                   [this, custom](const QString& separator) {
                                       // clear() doesn't emit textEdited, so the handler of the
                                       // text box below stays quiet and the choice is reported
                                       // once.
                                       custom->clear();
                                       auto next = std::get<RecipeNamePartPiece>(piece_);
                                       next.separator = separator;
                                       change(next);
                                   },
                                   VlxComboWidth::Standard, recipeSeparatorWords(part.separator), false},
                                  this);
    split->setObjectName(QStringLiteral("recipe-editor-split"));
    connect(custom, &QLineEdit::textEdited, this, [this, split](const QString& typed) {
        // An emptied box leaves the separator as it is: a part needs one.
        if (typed.isEmpty()) return;
        // Typed text leaves the list without a value, even when it equals a named separator; the
        // placeholder then says what is in use.
        split->setValue(std::nullopt);
        split->setPlaceholderText(recipeSeparatorWords(typed));
        auto next = std::get<RecipeNamePartPiece>(piece_);
        next.separator = typed;
        change(next);
    });
    addField(QStringLiteral("Split the name at"), split);
    addField(QStringLiteral("Or split at this text"), custom);

    QList<ComboOption> positions;
    // Positions count from 1. The option's value is the plain number and its label the ordinal, so
    // toInt() in the callback reads the same number back.
    for (int number = 1; number <= 10; ++number) positions << comboOption(QString::number(number), ordinalText(number));
    auto* position = new AppComboBox({QString::number(part.position), positions,
                                      [this](const QString& value) {
                                          auto next = std::get<RecipeNamePartPiece>(piece_);
                                          next.position = value.toInt();
                                          change(next);
                                      },
                                      VlxComboWidth::Compact, ordinalText(part.position), false},
                                     this);
    position->setObjectName(QStringLiteral("recipe-editor-part"));
    addField(QStringLiteral("Use part"), position);

    auto* fromEnd = new QCheckBox(QStringLiteral("Count from the end"), this);
    fromEnd->setObjectName(QStringLiteral("recipe-editor-from-end"));
    // Set before the connection below, so showing the stored state doesn't count as a change.
    fromEnd->setChecked(part.fromEnd);
    connect(fromEnd, &QCheckBox::toggled, this, [this](bool checked) {
        auto next = std::get<RecipeNamePartPiece>(piece_);
        next.fromEnd = checked;
        change(next);
    });
    // The check box carries its own label, so it goes straight into the controls' column without
    // addField().
    grid_->addWidget(fromEnd, grid_->rowCount(), 1);
}

void RenamePieceEditor::buildCounter(const RecipeCounterPiece& counter) {
    // Turns a setter for one field into a complete handler: it copies the counter out of piece_,
    // lets `edit` change the copy and reports it. `edit` is captured by value, because the handler
    // outlives this function.
    const auto withCounter = [this](auto edit) {
        return [this, edit](int value) {
            auto next = std::get<RecipeCounterPiece>(piece_);
            edit(next, value);
            change(next);
        };
    };
    // Cleared boxes fall back to the lowest value allowed: 0 for the start, 1 for the step.
    addField(QStringLiteral("Start at"),
             numberBox(QStringLiteral("recipe-editor-start"), counter.start, 0, kRecipeCounterStartMax, 0,
                       withCounter([](RecipeCounterPiece& next, int value) { next.start = value; })));
    addField(QStringLiteral("Count by"),
             numberBox(QStringLiteral("recipe-editor-step"), counter.step, 1, kRecipeCounterStepMax, 1,
                       withCounter([](RecipeCounterPiece& next, int value) { next.step = value; })));
    QList<ComboOption> digits;
    // Each label shows how the number 1 looks at that width: a count of 3 gives the value "3" and
    // the label "001".
    for (int count = 1; count <= kRecipeCounterDigitsMax; ++count)
        digits << comboOption(QString::number(count), QStringLiteral("1").rightJustified(count, u'0'));
    AppComboBox* box = comboBox(
        QString::number(counter.digits), digits, [setDigits = withCounter([](RecipeCounterPiece& next, int value) {
                                                      // The list hands over text, so the number is parsed
                                                      // before it reaches the same kind of handler the
                                                      // number boxes use.
                                                      next.digits = value;
                                                  })](const QString& value) { setDigits(value.toInt()); },
        VlxComboWidth::Compact);
    box->setObjectName(QStringLiteral("recipe-editor-digits"));
    addField(QStringLiteral("Digits"), box);
}

void RenamePieceEditor::buildDate(const RecipeDatePiece& date) {
    QList<ComboOption> sources;
    for (const RecipeDateSource source : kRecipeDateSources)
        sources << comboOption(recipeDateSourceName(source), recipeDateSourceLabel(source));
    // Created before the list of sources, whose callback shows and hides it, but added to the grid
    // after it, so it stands right below.
    QLabel* takenNote = toneLabel(QStringLiteral("From the photo itself when it has it, otherwise the date modified."),
                                  11, TextTone::Muted, 400, this);
    takenNote->setVisible(date.source == RecipeDateSource::taken);
    AppComboBox* source = comboBox(recipeDateSourceName(date.source), sources, [this, takenNote](const QString& name) {
        auto next = std::get<RecipeDatePiece>(piece_);
        // A name that matches no source keeps the one the piece has; the piece is still reported.
        next.source = recipeDateSourceFromName(name).value_or(next.source);
        takenNote->setVisible(next.source == RecipeDateSource::taken);
        change(next);
    });
    source->setObjectName(QStringLiteral("recipe-editor-source"));
    addField(QStringLiteral("Which date"), source);
    grid_->addWidget(takenNote, grid_->rowCount(), 1);

    QList<ComboOption> formats;
    for (const RecipeDateFormat format : kRecipeDateFormats)
        formats << comboOption(recipeDateFormatName(format), recipeDateFormatLabel(format));
    AppComboBox* format = comboBox(recipeDateFormatName(date.format), formats, [this](const QString& name) {
        auto next = std::get<RecipeDatePiece>(piece_);
        // An unknown name keeps the current format, as with the source above.
        next.format = recipeDateFormatFromName(name).value_or(next.format);
        change(next);
    });
    format->setObjectName(QStringLiteral("recipe-editor-format"));
    addField(QStringLiteral("Looks like"), format);
}

void RenamePieceEditor::buildVersion(const RecipeVersionPiece& version) {
    QLineEdit* label = textBox(QStringLiteral("recipe-editor-label"), version.prefix, kRecipeVersionPrefixLimit,
                               QStringLiteral("v, draft, final…"));
    // Unlike the separator of a name part, an emptied label is passed on: a version may stand
    // without one.
    connect(label, &QLineEdit::textEdited, this, [this](const QString& typed) {
        auto next = std::get<RecipeVersionPiece>(piece_);
        next.prefix = typed;
        change(next);
    });
    addField(QStringLiteral("Label"), label);
    // 0 can be typed, but a cleared box means 1, so here the default is not the lowest value.
    addField(QStringLiteral("Number"), numberBox(QStringLiteral("recipe-editor-number"), version.number, 0,
                                                 kRecipeVersionNumberMax, 1, [this](int value) {
                                                     auto next = std::get<RecipeVersionPiece>(piece_);
                                                     next.number = value;
                                                     change(next);
                                                 }));
}

}  // namespace vlx

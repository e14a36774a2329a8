#pragma once

#include "app/ui_kit/choice_controls.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QBoxLayout;
class QWidget;

namespace vlx {

class AppPalette;

// The small building blocks that every area's screens are made of.

// The palette role a text is drawn in.
enum class TextTone { Primary, Secondary, Muted, Accent, Warning, Error, Success };

// A plain-text label at a design size and weight in a palette role, kept in
// step with the theme. Wraps unless told otherwise.
QLabel* toneLabel(const QString& text, double size, TextTone tone, int weight = 400, QWidget* parent = nullptr,
                  bool wrap = true);
// Draws a label made by `toneLabel` in another palette role (and weight, when given), now
// and at every later theme change. A colour set on it by hand would be put
// back to its first tone by the label's own restyle.
void setLabelTone(QLabel* label, TextTone tone, std::optional<int> weight = std::nullopt);
// A colour taken from the current palette: a role such as
// `&AppPalette::successColor`, or one worked out from several.
using PaletteColour = std::function<QColor(const AppPalette& palette)>;
// Draws the text of any widget (a plain label, a button, a check box) in a
// palette role, now and at every later theme change; a later call (or a
// `setLabelTone`) replaces the earlier one. A tone label keeps its size and
// weight.
void setTextTone(QWidget* widget, TextTone tone);
void setTextTone(QWidget* widget, PaletteColour colour);
// Draws a label as a chip: its text in `ink` on a rounded `fill`, both taken
// from the palette now and at every later theme change (the label's margins
// are the chip's padding). A later call replaces the earlier one.
void setChipColours(QLabel* chip, PaletteColour ink, PaletteColour fill, int radius = 9);
// An icon `size` pixels square in the colour of a palette role, kept in step
// with the theme (an icon drawn in black vanishes on the dark theme).
QLabel* toneIconLabel(const QIcon& icon, int size, TextTone tone, QWidget* parent = nullptr);

// The filled accent button of a screen's main action. Return or Space presses
// it while it has the keyboard focus.
class PrimaryButton : public QPushButton {
    Q_OBJECT
public:
    explicit PrimaryButton(const QString& label, QWidget* parent = nullptr);

private:
    void restyle();
};

// A standard button that answers Return as well as Space.
QPushButton* secondaryButton(const QString& label, QWidget* parent = nullptr);

// The header of a group that folds: a flat button, its semi-bold text at the
// left, that folds or unfolds the group when pressed (the caller connects it).
QPushButton* foldHeaderButton(const QString& label, QWidget* parent = nullptr);

// One choice of a drop-down.
ComboOption comboOption(const QString& value, const QString& label, std::optional<QString> description = {},
                        QList<QColor> swatches = {});
// The choices of a drop-down from (value, label) pairs, in their order.
QList<ComboOption> comboOptions(const std::vector<std::pair<QString, QString>>& choices);
// A drop-down showing `value`; choosing calls `onChanged`.
AppComboBox* comboBox(const QString& value, QList<ComboOption> options, std::function<void(const QString&)> onChanged,
                      VlxComboWidth width = VlxComboWidth::Standard);

// A caption beside a control, as the General settings lay them out, spanning
// the width it is given.
QWidget* settingRow(const QString& caption, QWidget* control);

// Adds a label to a column, its text centred across the column's whole width. A
// wrapping label added with an alignment of its own is laid out at its one-line
// width and given the height of its lines at that width, so it shows cut off.
void centredLine(QBoxLayout* column, QLabel* label);

// A thin line across the width it is given, between two sections, in the
// border colour.
QWidget* divider();

// A framed box on the subtle surface around `child`, 12 of padding.
QWidget* surfacePanel(QWidget* child);

// A help card: a framed box with a semi-bold title over secondary text.
QWidget* helpCard(const QString& title, const QString& text);

// An icon of the application's own set (":/assets/icons/<name>.svg").
QIcon appIcon(const QString& name);

// Buttons, menu entries and radio buttons read a single "&" as the mark of a
// keyboard mnemonic and hide it; labels holding a real "&" ("Shrink &
// Convert", a show called "Law & Order") go through `literalAmpersands` so
// that they show as written. `shownText` reads such a text back as the user
// sees it.
QString literalAmpersands(const QString& text);
QString shownText(const QString& mnemonicText);

}  // namespace vlx

#pragma once

#include "app/ui_kit/app_palette.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/painted_panel.h"

#include <QColor>
#include <QIcon>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;

namespace vlx {

class ElidedLabel;

// Small rows and chips that several screens draw from what they are given.

// The header of an expandable group of changes: a chevron (right when
// collapsed, down when expanded) and "<title>  ·  <entries>" in semi-bold.
// A click flips it and tells the owner, which shows or hides the entries.
class ChangeGroupHeader : public QWidget {
    Q_OBJECT
public:
    ChangeGroupHeader(const QString& title, int entries, bool expanded, std::function<void(bool)> onToggled,
                      QWidget* parent = nullptr);

    static QString headerText(const QString& title, int entries);
    bool isExpanded() const { return expanded_; }
    QLabel* textLabel() const { return text_; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void restyle();

    bool expanded_;
    std::function<void(bool)> onToggled_;
    QLabel* chevron_;
    QLabel* text_;
};

// A rounded chip filled with its colour at 12 %, its icon and text in the
// colour ("12 analyzed" in green, "3 need sync" in amber). The colour is read
// from the theme's palette, so the chip follows a change of theme.
class StatusChip : public PaintedPanel {
    Q_OBJECT
public:
    StatusChip(PaletteColour colour, const QIcon& icon, const QString& text, QWidget* parent = nullptr);
    QLabel* textLabel() const { return text_; }
    void setText(const QString& text);

private:
    void restyle();

    PaletteColour colour_;
    QIcon iconSource_;
    QLabel* icon_;
    QLabel* text_;
};

// A label in a 140-wide column (one line, cut with an ellipsis) and its value.
// Emphasised: both in the accent colour, the value semi-bold. Muted: the
// value italic in the secondary colour.
class LabelledValueRow : public QWidget {
    Q_OBJECT
public:
    LabelledValueRow(const QString& label, const QString& value, bool emphasised, bool muted,
                     QWidget* parent = nullptr);
    ElidedLabel* labelLabel() const { return label_; }
    QLabel* valueLabel() const { return value_; }

private:
    void restyle();

    bool emphasised_;
    bool muted_;
    ElidedLabel* label_;
    QLabel* value_;
};

// The outcome of one check of a connectivity self-test.
enum class SelfTestStatus { ok, warning, failed, skipped };

struct SelfTestResult {
    QString name;
    SelfTestStatus status = SelfTestStatus::skipped;
    QString detail;
};

// The colour a status is shown in: green, amber, red, or the secondary text
// colour for a skipped check.
QColor selfTestStatusColour(SelfTestStatus status, const AppPalette& palette);
Glyph selfTestStatusGlyph(SelfTestStatus status);

// One check of a self-test: the status icon, the check's name above its detail.
class SelfTestResultRow : public QWidget {
    Q_OBJECT
public:
    explicit SelfTestResultRow(SelfTestResult result, QWidget* parent = nullptr);
    QLabel* iconLabel() const { return icon_; }
    QLabel* nameLabel() const { return name_; }
    QLabel* detailLabel() const { return detail_; }

private:
    void restyle();

    SelfTestResult result_;
    QLabel* icon_;
    QLabel* name_;
    QLabel* detail_;
};

// A file of a file-selection dialog: a tick box, ticked while its path is in
// the dialog's chosen set, beside the path's last segment (one line, cut with
// an ellipsis; "/" alone separates, as "\" is a letter of a Linux file name)
// with the whole path as its tooltip. Ticking adds the path to the set,
// unticking removes it, and `onChanged` lets the dialog redraw its counter
// and buttons.
class FileCheckRow : public QWidget {
    Q_OBJECT
public:
    FileCheckRow(const QString& path, QSet<QString>& chosen, std::function<void()> onChanged,
                 QWidget* parent = nullptr);
    QCheckBox* checkBox() const { return check_; }
    ElidedLabel* textLabel() const { return label_; }
    // Ticks the box as the chosen set says, after the dialog changed the set
    // itself ("Select all"); tells nobody.
    void showChosen();

private:
    QString path_;
    QSet<QString>& chosen_;
    std::function<void()> onChanged_;
    QCheckBox* check_;
    ElidedLabel* label_;
};

}  // namespace vlx

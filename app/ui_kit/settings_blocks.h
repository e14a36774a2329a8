#pragma once

#include "app/ui_kit/painted_panel.h"
#include "app/ui_kit/tap_panel.h"

#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QString>

#include <functional>

class QBoxLayout;
class QLabel;

namespace vlx {

class ElidedLabel;

// The card that groups related settings under a title. A and B span the full
// width (A leaves 12 below, B nothing); C is as wide as its content, has a
// larger title and may carry a trailing view in its header.
class SettingsSectionCard : public QWidget {
    Q_OBJECT
public:
    enum class Variant { A, B, C };

    SettingsSectionCard(Variant variant, const QString& title, const QList<QWidget*>& children,
                        QWidget* trailing = nullptr, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return title_; }
    PaintedPanel* card() const { return card_; }

private:
    void restyle();

    Variant variant_;
    PaintedPanel* card_;
    QLabel* title_;
};

// A caption beside a control; the variants differ in caption width, spacing
// and (Naming) a narrow layout that stacks the caption above the control
// below 480 wide. A caption wider than its column wraps.
class LabelledSettingRow : public QWidget {
    Q_OBJECT
public:
    enum class Variant { AiModels, General, Naming, Compact };

    LabelledSettingRow(Variant variant, const QString& caption, QWidget* control, QWidget* parent = nullptr);

    bool isStacked() const { return stacked_; }
    QLabel* captionLabel() const { return caption_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void restyle();
    void arrange(int width);

    Variant variant_;
    QLabel* caption_;
    QBoxLayout* row_;
    bool stacked_ = false;
};

// A caption above a full-width control, 12 below.
class LabelledField : public QWidget {
    Q_OBJECT
public:
    LabelledField(const QString& caption, QWidget* control, QWidget* parent = nullptr);

private:
    QLabel* caption_;
};

// A small note in a given colour, 4 above.
class SettingsNoteLine : public QWidget {
    Q_OBJECT
public:
    SettingsNoteLine(const QString& text, const QColor& colour, QWidget* parent = nullptr);
    QLabel* textLabel() const { return label_; }

private:
    QLabel* label_;
};

// A bullet and a line of text, indented 8 with 4 below.
class SettingsBulletLine : public QWidget {
    Q_OBJECT
public:
    explicit SettingsBulletLine(const QString& text, QWidget* parent = nullptr);
    QLabel* textLabel() const { return label_; }

private:
    void restyle();

    QString text_;
    QLabel* label_;
    PaintedPanel* dot_;
};

// A category of the settings shell's list.
struct SettingsCategoryRecord {
    QString label;
    QIcon icon;
    bool comingLater = false;
    QString hint;
};

// One entry of the settings category list, opened as a `TapPanel` is. A
// category that is coming later shows a "soon" pill and its hint as tooltip,
// and can still be clicked.
class SettingsCategoryEntry : public TapPanel {
    Q_OBJECT
public:
    SettingsCategoryEntry(const SettingsCategoryRecord& category, bool selected, std::function<void()> onTap,
                          QWidget* parent = nullptr);

    ElidedLabel* textLabel() const { return label_; }
    QLabel* soonPill() const { return pill_; }

private:
    void restyle();

    SettingsCategoryRecord category_;
    bool selected_;
    QLabel* icon_;
    ElidedLabel* label_;
    QLabel* pill_ = nullptr;
};

// The head of a settings page: its icon, drawn again in the muted colour
// whenever the theme changes, beside its title and a muted line under it.
using TintedPixmapMaker = std::function<QPixmap(const QColor& colour, int size, qreal ratio)>;
QWidget* settingsPageHeader(const QString& title, const QString& subtitle, TintedPixmapMaker icon);

}  // namespace vlx

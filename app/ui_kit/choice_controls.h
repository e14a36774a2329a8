#pragma once

#include <QColor>
#include <QComboBox>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QButtonGroup;
class QToolButton;

namespace vlx {

class ElidedLabel;

// The item role under which an option's description is kept.
inline constexpr int kComboDescriptionRole = Qt::UserRole + 1;

// One choice of an AppComboBox.
struct ComboOption {
    QString value;
    QString label;
    std::optional<QString> description;  // shown under the label in the open list only
    bool enabled = true;
    QList<QColor> swatches;
};

// Design widths of the combo box (scaled with scaleByWidth); Fill takes the
// parent's width.
enum class VlxComboWidth { Compact, Standard, Wide, Header, Fill };
std::optional<double> designWidthOf(VlxComboWidth width);

// The application's drop-down. The selected option is the first whose value
// equals `value`; with none, the placeholder shows. Choosing an option calls
// `onChanged` with its value; without `onChanged` the box is disabled.
// Swatches show as small circles before the label.
class AppComboBox : public QComboBox {
    Q_OBJECT
public:
    struct Config {
        std::optional<QString> value;
        QList<ComboOption> options;
        std::function<void(const QString&)> onChanged;
        VlxComboWidth width = VlxComboWidth::Standard;
        std::optional<QString> placeholder;
        bool compact = false;
    };

    explicit AppComboBox(Config config, QWidget* parent = nullptr);

    // Shows another value (the owner's state changed).
    void setValue(const std::optional<QString>& value);

protected:
    // The wheel scrolls the page under a box it merely passes over; only a box
    // the user has given focus to turns its value with the wheel.
    void wheelEvent(QWheelEvent* event) override;

private:
    void restyle();

    Config config_;
};

// Two or three exclusive choices as a row of toggle buttons. The owner holds
// the choice: a press reports the segment's index and the row keeps showing
// `selected` until the owner passes another with setSelected.
class SegmentedChoice : public QWidget {
    Q_OBJECT
public:
    SegmentedChoice(int selected, const QStringList& labels, std::function<void(int)> onSelected,
                    QWidget* parent = nullptr);

    void setSelected(int index);
    QList<QToolButton*> buttons() const;

private:
    void restyle();

    QButtonGroup* group_;
    QStringList labels_;
    int selected_;
};

// A file path on one line with a copy button. Long paths are shortened for
// display; the full path is the tooltip and what the button copies.
class PathLine : public QWidget {
    Q_OBJECT
public:
    PathLine(const QString& path, const QString& suffix = {}, QWidget* parent = nullptr);

    ElidedLabel* textLabel() const { return label_; }
    QToolButton* copyButton() const { return copy_; }

private:
    void restyle();

    QString path_;
    ElidedLabel* label_;
    QToolButton* copy_;
};

}  // namespace vlx

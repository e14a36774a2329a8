#pragma once

#include "app/core/match_attention.h"
#include "app/ui_kit/app_palette.h"
#include "app/ui_kit/painted_panel.h"
#include "app/ui_kit/responsive_scale.h"

#include <QIcon>
#include <QLabel>
#include <QList>
#include <QPixmap>
#include <QPushButton>
#include <QSizeF>

#include <functional>
#include <optional>

class QVariantAnimation;

class QPainter;

namespace vlx {

class AppComboBox;

// One line of the welcome step's feature list: an accent icon and a text.
class FeatureLine : public QWidget {
    Q_OBJECT
public:
    FeatureLine(const QIcon& icon, const QString& text, QWidget* parent = nullptr);
    QLabel* textLabel() const { return text_; }

private:
    QIcon iconSource_;
    QLabel* icon_;
    QLabel* text_;
};

// A card the user clicks to pick one answer of a setup question. Its fill
// follows selection and hover, changing over 150 ms.
class ChoiceCard : public PaintedPanel {
    Q_OBJECT
public:
    ChoiceCard(const QString& title, const QString& subtitle, const QIcon& icon, bool selected,
               std::function<void()> onPressed, QWidget* parent = nullptr);
    // The fill the card is heading to.
    QColor targetFill() const { return target_; }
    QLabel* checkMark() const { return check_; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void restyle();

    QIcon iconSource_;
    bool selected_;
    bool hovered_ = false;
    std::function<void()> onPressed_;
    QLabel* icon_;
    QLabel* title_;
    QLabel* subtitle_;
    QLabel* check_;
    QVariantAnimation* fade_;
    QColor target_;
};

// Whether a match badge is a caution (amber) rather than an error (red): all
// but a missing match are.
bool isCautionMatchBadge(MatchAttention attention);
// The tooltip of a match badge; `reason` says why a match needs verification.
QString matchBadgeTooltip(MatchAttention attention, const std::optional<QString>& reason);

// The small label on a show, season or episode entry that flags a doubtful match.
class MatchBadge : public QLabel {
    Q_OBJECT
public:
    MatchBadge(const QString& label, MatchAttention attention, const std::optional<QString>& reason,
               std::function<void()> onTap, QWidget* parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void restyle();

    MatchAttention attention_;
    std::function<void()> onTap_;
};

// A filter drop-down of the library views: "Filter by <label>" as tooltip and
// "Any <label>" for the option that does not filter.
AppComboBox* makeFilterDropDown(const QString& label, const QStringList& options, const QString& anyOption,
                                const QString& current, std::function<void(const QString&)> onChanged,
                                QWidget* parent = nullptr);

// One tab of the media analysis panel: filled when current.
class AnalysisTabButton : public QPushButton {
    Q_OBJECT
public:
    AnalysisTabButton(const QString& label, bool current, std::function<void()> onPressed, QWidget* parent = nullptr);

private:
    bool current_;
};

// The thumbnail of a group of home media (a folder or album): its first
// three items as overlapping tilted cards, the first on top. `side` is the
// card size, `scaleByWidth` of 36. A null pixmap shows a generic media mark.
QSizeF stackThumbnailSize(qsizetype items, double side);
void paintStackThumbnail(QPainter& painter, const QPointF& topLeft, const QList<QPixmap>& thumbnails, double side,
                         const AppPalette& palette, const ResponsiveScale& scale, qreal devicePixelRatio);

// The surface of a home-shell card: a vertical gradient, a resting accent
// border, and while hovered or selected a lighter surface, a shadow and a
// 2-pixel accent border.
class CardSurface : public QWidget {
    Q_OBJECT
public:
    CardSurface(QWidget* child, bool selected = false, QWidget* parent = nullptr);
    void setSelected(bool selected);
    bool isRaised() const { return selected_ || hovered_; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void restyle();

    bool selected_;
    bool hovered_ = false;
};

}  // namespace vlx

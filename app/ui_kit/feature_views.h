#pragma once

#include "app/ui_kit/painted_panel.h"

#include <QDateTime>
#include <QDialog>
#include <QLabel>
#include <QToolButton>

#include <functional>
#include <optional>

class QCalendarWidget;
class QVariantAnimation;

namespace vlx {

class LiftShadow;

// Small views that single features own, built from the kit.

// The lift of a card that opens something: while the pointer is over the
// card, it is drawn 1 higher with a soft shadow (black at 15 %, 2 down, blur
// 8), both animated over 150 ms. A card with a tap action makes one for
// itself; a card without one never lifts.
class HoverLift : public QObject {
    Q_OBJECT
public:
    explicit HoverLift(QWidget* card);
    // 0 at rest, 1 fully lifted; animates over 150 ms towards its target.
    double lift() const { return lift_; }
    double targetLift() const { return target_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void animateTo(double target);
    void applyLift(double lift);

    QWidget* card_;
    LiftShadow* shadow_;
    QVariantAnimation* animation_;
    double lift_ = 0;
    double target_ = 0;
};

// An item's full decision log as selectable monospace text.
class MatchLogicText : public QLabel {
    Q_OBJECT
public:
    explicit MatchLogicText(const QString& log, QWidget* parent = nullptr);
    void setLog(const QString& log) { setText(log); }
};

// A small rounded label in caller-given colours, monospace.
class ConfidenceChip : public QLabel {
    Q_OBJECT
public:
    ConfidenceChip(const QString& text, const QColor& background, const QColor& foreground, QWidget* parent = nullptr);
};

// "Right-click any <noun> for more actions" after an information glyph.
class RightClickHint : public QWidget {
    Q_OBJECT
public:
    explicit RightClickHint(const QString& noun, QWidget* parent = nullptr);
    QLabel* textLabel() const { return text_; }

private:
    QLabel* icon_;
    QLabel* text_;
};

// The date picker of a date filter chip: "Select start date" for the start
// chip, "Select end date" otherwise. "OK" yields the picked day, or the
// current moment when no other day was picked; "Cancel" yields nothing.
class DateFilterDialog : public QDialog {
    Q_OBJECT
public:
    DateFilterDialog(const QString& chipTooltip, const QDateTime& now, QWidget* parent = nullptr);
    static bool isStartChip(const QString& chipTooltip);
    QDateTime selectedMoment() const;
    QCalendarWidget* calendar() const { return calendar_; }

private:
    QDateTime now_;
    QCalendarWidget* calendar_;
};

// Opens the dialog and waits for it.
std::optional<QDateTime> pickFilterDate(QWidget* parent, const QString& chipTooltip, const QDateTime& now);

// The card of a coach tip: a tip glyph, the title, a dismiss control, the text
// and "Got it"; both controls call the same dismiss callback.
class CoachTipCard : public PaintedPanel {
    Q_OBJECT
public:
    static constexpr int kWidth = 340;
    CoachTipCard(const QString& title, const QString& text, std::function<void()> onDismiss, QWidget* parent = nullptr);
    // Without an anchor: 24 from the top and 24 from the right of the window.
    static QPoint unanchoredPosition(const QSize& window);
    // With an anchor (placed as 320 wide): centred under the anchor, or above
    // it when the window is too short below.
    static QPointF anchoredPosition(const QRectF& anchor, const QSizeF& window);
    QToolButton* dismissControl() const { return dismiss_; }
    QAbstractButton* gotItButton() const { return gotIt_; }

private:
    void restyle();

    QLabel* glyph_;
    QLabel* title_;
    QLabel* text_;
    QString textValue_;
    QToolButton* dismiss_;
    QAbstractButton* gotIt_;
};

// A spinning ring of a given diameter and stroke.
class ProgressRing : public QWidget {
    Q_OBJECT
public:
    ProgressRing(int diameter, qreal stroke, QWidget* parent = nullptr);

    // With a share done (0 to 1) the ring fills from the top and stands
    // still; without one it turns.
    void setFraction(std::optional<double> fraction);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    qreal stroke_;
    int angle_ = 0;
    int timer_ = 0;
    std::optional<double> fraction_;
    void timerEvent(QTimerEvent* event) override;
};

}  // namespace vlx

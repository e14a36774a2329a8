#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>

namespace vlx {

class CoachTipCard;
class CoachTipController;

// Wraps a view that a coach tip can point at, registered under the tip's id
// while it exists. A newer anchor with the same id takes the registration
// over; an older one going away leaves it alone.
class CoachTipAnchor : public QWidget {
    Q_OBJECT
public:
    CoachTipAnchor(const QString& tipId, QWidget* child, QWidget* parent = nullptr);
    ~CoachTipAnchor() override;

    // The registered anchor of a tip, if one is shown.
    static QWidget* find(const QString& tipId);

private:
    QString tipId_;
};

// Puts `control` inside an anchor for `tipId` where it stands in its
// parent's layout; nothing when it is in no layout.
CoachTipAnchor* anchorInPlace(const QString& tipId, QWidget* control);

// Shows the controller's current tip over `over` (the home shell's area) while
// `allowed` holds: next to its anchor when that is laid out (a layer over the
// whole area then takes the clicks), else at the top right. The tip counts as
// shown once it has been drawn; closing it dismisses it.
class CoachTipHost : public QWidget {
    Q_OBJECT
public:
    CoachTipHost(CoachTipController& controller, QWidget* over);

    void setAllowed(bool allowed);
    CoachTipCard* card() const { return card_; }
    std::optional<QString> shownTip() const { return tipId_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void place();

    CoachTipController& controller_;
    QWidget* over_;
    bool allowed_ = false;
    std::optional<QString> tipId_;
    bool anchored_ = false;
    CoachTipCard* card_ = nullptr;
};

}  // namespace vlx

#pragma once

#include "app/yard/yard_list_frame.h"

#include <QObject>

#include <functional>
#include <optional>

class QKeyEvent;

namespace vlx {

class SwitchingYardState;
class YardListModel;
class YardScreenActions;

// The key a press means in the Yard's list, if any: Num Lock and the keypad
// flag are ignored, "?" counts without Ctrl, Alt or Meta.
std::optional<YardKey> yardKeyOf(const QKeyEvent& event);

// The Yard list's keys while it has the keyboard focus. Each key acts only
// when its condition holds, and otherwise does nothing and shows nothing.
class YardListKeys : public QObject {
    Q_OBJECT
public:
    YardListKeys(QWidget* list, const YardListModel& rows, SwitchingYardState& state, YardScreenActions& actions);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void act(YardKey key);

    QWidget* list_;
    const YardListModel& rows_;
    SwitchingYardState& state_;
    YardScreenActions& actions_;
};

}  // namespace vlx

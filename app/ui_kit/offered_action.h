#pragma once

#include "app/core/unavailable_action.h"

#include <QString>

class QAbstractButton;
class QAction;
class QObject;
class QWidget;

namespace vlx {

// An action a screen offers whose service the shell may leave out. It is
// shown either way: with its service as the screen asks (enabled when it is
// `ready`), without it disabled, its tooltip or label followed by the reason
// (`notInThisBuildReason`). A screen neither hides such an action nor keeps a
// control that does nothing.
//
// A control shown unavailable carries the property `kUnavailableProperty`
// (the reason), so a check of the shipped screens can find every action whose
// service the shell did not fill.
class OfferedAction {
public:
    static constexpr const char* kUnavailableProperty = "vlxUnavailableAction";

    // Available when `service` is set: a function, a pointer or an optional.
    template <class Service>
    static OfferedAction backedBy(const Service& service) {
        return OfferedAction(static_cast<bool>(service));
    }
    // An action whose work needs no service of another area.
    static OfferedAction always() { return OfferedAction(true); }
    // Available when every one of the services is set.
    template <class... Services>
    static OfferedAction backedByAll(const Services&... services) {
        return OfferedAction((static_cast<bool>(services) && ...));
    }

    bool available() const { return available_; }
    // Whether it can be chosen now: available and `ready`.
    bool enabled(bool ready = true) const { return available_ && ready; }
    // `text` as it stands, or followed by " — " and the reason while unavailable.
    QString described(const QString& text) const;

    // Shows the action on a button or menu entry: enabled when it can be
    // chosen, the tooltip `tooltip` (with the reason while unavailable). The
    // label of a menu entry carries the reason as well, since a menu shows
    // no tooltip by default.
    void applyTo(QAbstractButton& button, const QString& tooltip, bool ready = true) const;
    void applyTo(QAction& entry, const QString& tooltip, bool ready = true) const;
    // Shows the action on a control that does other work besides (a drop zone
    // that is also clicked to pick): the control stays enabled for that work,
    // its tooltip `tooltip` with the reason while the action is unavailable.
    void applyToPartOf(QWidget& control, const QString& tooltip) const;

    // Whether `control` was shown as an unavailable action.
    static bool shownUnavailable(const QObject& control);

private:
    explicit OfferedAction(bool available) : available_(available) {}
    void mark(QObject& control) const;

    bool available_;
};

}  // namespace vlx

#pragma once

#include <QLayout>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace vlx {

// One chart of a dashboard section that outlives a redraw while what it
// shows stays the same. The dashboard builds every section anew whenever
// anything on it changes, and a Qt chart with its series and axes costs far
// more to build and lay out than the rest of a section; so a section asks
// this keeper (a section state, fetched with `DashboardSectionStates::get`)
// for its chart, and gets the one it made last time while `Input` compares
// equal. The kept chart moves from the previous drawing into the new one; a
// drawing that does not ask for it lets it go with the previous drawing.
template <class Input>
class KeptChart : public QObject {
public:
    explicit KeptChart(QObject* parent = nullptr) : QObject(parent) {}

    // The chart last made for an equal `input` when it still exists, taken out
    // of the layout of its previous drawing; otherwise the one `make` returns.
    template <class Chart>
    Chart* chart(const Input& input, const std::function<Chart*()>& make) {
        if (chart_ != nullptr && input_ == input) {
            if (QWidget* drawing = chart_->parentWidget(); drawing != nullptr && drawing->layout() != nullptr)
                drawing->layout()->removeWidget(chart_);
            return static_cast<Chart*>(chart_.data());
        }
        Chart* made = make();
        chart_ = made;
        input_ = input;
        return made;
    }

private:
    QPointer<QWidget> chart_;
    std::optional<Input> input_;
};

}  // namespace vlx

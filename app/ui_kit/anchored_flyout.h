#pragma once

#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

namespace vlx {

class PaintedPanel;

// Which edge of its anchor a flyout's panel lines up with.
enum class FlyoutEdge { Left, Right };

struct AnchoredFlyoutOptions {
    QString name{};       // the layer's object name
    QString panelName{};  // the panel's object name
    FlyoutEdge edge = FlyoutEdge::Left;
    QMargins margins{};  // between the panel's frame and its content
    bool strongBorder = false;
    // Black at 5 % over the window outside the panel.
    bool dimsWindow = false;
    // The keyboard starts in the first field of the content rather than on
    // the layer.
    bool focusFirstField = false;
    int minimumWidth = 0;
    // Where the anchor stands in the window while it is not laid out yet (a
    // row built again under the flyout); the anchor's own place otherwise.
    QRect anchorAt{};
};

// A layer over the whole window holding one panel beside an anchor widget:
// below it, or above it when there is no room below, and always inside the
// window. Escape or a press outside the panel closes it and gives the
// keyboard back to the anchor; Tab goes round the panel's fields only. The
// panel follows the window's size and its content's. It deletes itself once
// closed.
class AnchoredFlyout : public QWidget {
    Q_OBJECT
public:
    AnchoredFlyout(QWidget* anchor, AnchoredFlyoutOptions options);

    PaintedPanel* panel() const { return panel_; }
    QWidget* content() const { return content_; }
    // Puts `content` in the panel; the content it held before goes once the
    // events already queued have run, as it may be the sender of the change
    // that replaces it. The keyboard in it stays in the flyout.
    void setContent(QWidget* content);
    // The anchor the screen built again in place of the one it had.
    void setAnchor(QWidget* anchor);
    // Places the panel again, for a change of size the flyout does not see.
    void place();
    // Closes it at the screen's wish: no `closed`; the keyboard stays where
    // it is, unless it was in the flyout, when it goes to the anchor (or the
    // window, without one).
    void dismiss();

Q_SIGNALS:
    // The user closed it. The keyboard goes back to the anchor right after,
    // so a screen may set a new one here.
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void closeByUser();
    // The keyboard is on the flyout or one of its fields.
    bool holdsKeyboard() const;
    void restyle();
    // The field that Tab (or Shift+Tab) reaches from `from`; none without fields.
    QWidget* nextField(QWidget* from, bool next) const;

    AnchoredFlyoutOptions options_;
    QPointer<QWidget> anchor_;
    QRect anchorAt_;
    PaintedPanel* panel_;
    QWidget* content_ = nullptr;
};

}  // namespace vlx

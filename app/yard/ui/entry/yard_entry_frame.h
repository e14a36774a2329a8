#pragma once

#include "app/yard/entry/yard_entry_state.h"
#include "app/yard/ui/yard_screen_services.h"

#include <QWidget>

class QLabel;
class QStackedWidget;

namespace vlx {

class PaintedPanel;
class YardHeaderBar;
class YardIntroduction;
class YardScreenActions;

// The Yard page around its Smart view: the strip that counts the items a send
// from another screen is adding, the header bar, and under it the
// introduction, the Pipelines side or the Smart view, as the entry state
// says. The introduction comes up once the page has first been drawn, unless
// the user has dismissed it before. A folder chosen in the introduction is
// added as a dropped one is, with the same notices.
class YardEntryFrame : public QWidget {
    Q_OBJECT
public:
    YardEntryFrame(const YardScreenServices& services, YardMode initialMode, QWidget* smartView,
                   QWidget* parent = nullptr);

    YardEntryState& entryState() { return state_; }
    YardHeaderBar* headerBar() const { return header_; }
    YardIntroduction* introduction() const { return introduction_; }

Q_SIGNALS:
    // The page has been drawn for the first time and is still on view: the
    // moment for the shell's coach tip "switchingYardOpened". Sent before the
    // introduction comes up.
    void firstShown();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showContent();
    void showIncoming();
    void restyleIncoming();

    YardScreenServices services_;
    YardEntryState state_;
    PaintedPanel* incoming_;
    QLabel* incomingGlyph_;
    QLabel* incomingTitle_;
    YardHeaderBar* header_;
    QStackedWidget* stack_;
    YardIntroduction* introduction_;
    QWidget* pipelines_;
    QWidget* smart_;
    YardScreenActions* adding_;
    bool shownBefore_ = false;
};

}  // namespace vlx

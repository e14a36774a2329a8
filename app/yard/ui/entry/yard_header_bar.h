#pragma once

#include "app/yard/entry/yard_entry_state.h"
#include "app/yard/ui/yard_screen_services.h"

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QToolButton;

namespace vlx {

// The Yard page's header bar: back, the title, the Smart / Pipelines switch,
// the link to the introduction, the list's search area, the "Renaming…" and
// "Adding <n> folder(s)…" badges, Track Record and Settings. It shows the
// mode it is told and reports the user's presses; the page decides.
class YardHeaderBar : public QWidget {
    Q_OBJECT
public:
    YardHeaderBar(const YardScreenServices& services, QWidget* parent);

    // Highlights the segment of `mode`; reports nothing.
    void setMode(YardMode mode);
    YardMode mode() const { return mode_; }
    // The list's search box and filters, given the free width of the bar.
    void setSearchArea(QWidget* area);

Q_SIGNALS:
    // The user pressed the segment of another mode.
    void modeChanged(YardMode mode);
    void backRequested();
    void introductionRequested();
    void settingsRequested();
    void trackRecordRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QToolButton* iconButton(const QString& objectName, const QString& tooltip);
    QToolButton* segment(const QString& objectName, const QString& label, YardMode mode);
    QWidget* badge(const QString& objectName, QLabel*& text);
    void pressSegment(YardMode mode);
    void showBadges();
    void restyle();

    YardScreenServices services_;
    YardMode mode_ = YardMode::Smart;
    QHBoxLayout* row_;
    QToolButton* back_;
    QLabel* title_;
    QWidget* switch_;
    QToolButton* smart_;
    QToolButton* pipelines_;
    QToolButton* introduction_;
    QWidget* searchSlot_;
    QWidget* renamingBadge_;
    QLabel* renamingText_ = nullptr;
    QWidget* addingBadge_;
    QLabel* addingText_ = nullptr;
    QToolButton* trackRecord_;
    QToolButton* settings_;
};

}  // namespace vlx

#pragma once

#include "app/ui_kit/app_palette.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/painted_panel.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

class QLabel;

namespace vlx {

// The status colours the health figures use, fixed per theme brightness;
// muted is the palette's muted text colour.
enum class HealthTone { success, warning, critical, muted };
QColor statusColour(HealthTone tone, const AppPalette& palette);
// The tone's colour at `alpha`, as style-sheet text.
QString statusTintCss(HealthTone tone, const AppPalette& palette, double alpha);

struct ScanStatusTileSpec {
    HealthTone tone = HealthTone::muted;
    Glyph icon = Glyph::Info;
    QString title;
    QString value;
    QString subtitle;
    QWidget* button = nullptr;       // at the end of the top row; the tile takes it
    std::function<void()> onTap;     // the whole tile is tappable when set
    std::optional<double> progress;  // a thin bar, clamped to 0..1
};

// A bordered tile with a status: icon, title and button on top, the value in
// large bold type, a muted subtitle and an optional progress bar, all in the
// tone's colour. The frame is painted and the value's look set on the label
// itself: a style sheet would make every child of the tile polish and paint
// through the style-sheet style.
class ScanStatusTile : public PaintedPanel {
    Q_OBJECT
public:
    explicit ScanStatusTile(ScanStatusTileSpec spec, QWidget* parent = nullptr);

    QString title() const { return spec_.title; }
    QString value() const { return spec_.value; }
    QString subtitle() const { return spec_.subtitle; }
    HealthTone tone() const { return spec_.tone; }
    bool tappable() const { return static_cast<bool>(spec_.onTap); }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    static constexpr int kFrameWidth = 1;

    void restyle();

    ScanStatusTileSpec spec_;
    QLabel* icon_ = nullptr;
    QLabel* value_ = nullptr;
    QWidget* progress_ = nullptr;
};

// What a run control of a check shows.
struct ScanRunSpec {
    bool mayRun = true;
    QString label;
    std::optional<QDateTime> lastScanAt;
    QDateTime now;
    std::function<void()> run;
    bool running = false;
};

// A small progress ring while the check runs; otherwise a button that starts
// it, disabled (with the re-run lock as tooltip) while the lock holds.
QWidget* scanRunButton(const ScanRunSpec& spec);
// The trailing controls of a section header: "Last scan: <ago>" when known,
// then the run button, or a ring and `runningLabel` while the check runs.
QWidget* scanHeaderActions(const ScanRunSpec& spec, const QString& runningLabel);

// A question with two buttons that does not block: `onYes` runs only when the
// second button is chosen, and only while `parent` exists.
void askThenRun(QWidget* parent, const QString& title, const QString& text, const QString& no, const QString& yes,
                std::function<void()> onYes);

}  // namespace vlx

#pragma once

#include "app/core/area_hook.h"
#include "app/media/transcode/conversion_overview.h"

#include <QColor>
#include <QLayout>
#include <QPointer>
#include <QScrollBar>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vlx {

class AppPalette;

// The analysed files under the Analysis header: a card per library kind in
// the kind's colour (clicking one filters by it), the name filter, sort and
// "Show everything", the photo bar while photos are shown, and one row per
// shown file with its sizes, saving and "Transcode" (photos: a tick box and
// "Convert…"). Every shown file has its row, built as the scroll area that
// holds the overview nears them, so thousands cost only the rows seen. The
// filter lives with the tab (`filter`), so it survives the tab's redraws; the
// ticked photos live as long as the overview.
class LibraryConversionOverview : public QWidget {
    Q_OBJECT
public:
    // Rows are built this many at a time, at the start and whenever the end
    // of what is built comes within a page of the view.
    static constexpr std::size_t kRowsPerStep = 60;
    using StateOf = std::function<std::optional<QString>(const QString& path)>;

    LibraryConversionOverview(std::vector<TranscodeEstimate> candidates, ConversionFilter& filter, bool analysisRunning,
                              std::function<void(const TranscodeEstimate&)> transcode, StateOf stateOf,
                              QWidget* parent = nullptr);

    // Shows a newer result in place: the cards and rows are drawn again, the
    // name filter and sort stay the same widgets, so typing is not broken.
    void showCandidates(std::vector<TranscodeEstimate> candidates, bool analysisRunning, StateOf stateOf);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void redraw();
    void buildMoreRows();
    void buildRowsNearTheEnd();
    QWidget* emptyRow(int littleToGain);
    QWidget* photoBar();
    void showPhotoSelection();
    void tickVisiblePhotos(bool on);
    void logPhotoSelection() const;
    QWidget* row(const TranscodeEstimate& estimate);

    std::vector<TranscodeEstimate> candidates_;
    ConversionFilter& filter_;
    bool running_;
    std::function<void(const TranscodeEstimate&)> transcode_;
    StateOf stateOf_;
    QLayout* cards_;
    QWidget* controls_;
    QVBoxLayout* rows_;
    std::vector<std::size_t> visible_;
    std::size_t built_ = 0;            // rows of `visible_` built so far
    QPointer<QScrollBar> followed_;  // of the scroll area that holds the overview
    QSet<QString> selectedPhotos_;  // file paths
    QCheckBox* selectAll_ = nullptr;
    QPushButton* convertSelected_ = nullptr;
    QLabel* photoHint_ = nullptr;
};

// Each kind's own colour: films the accent, TV amber, home videos orange,
// photos green.
QColor conversionKindColour(const QString& kind, const AppPalette& palette);

// The photo rows' conversion, from the photos screens (built after this area),
// which fill the hooks at start-up: why a row cannot be converted (none: it
// can), and the Convert photos dialog opened over a widget. While they are
// empty photo rows offer no conversion.
AreaHook<std::optional<QString>(const TranscodeEstimate& row)>& photoUnconvertibleHook();
AreaHook<void(QWidget* over, const std::vector<TranscodeEstimate>& rows)>& convertPhotosHook();

// "4.00 GB → ~2.10 GB (−47%)" in a line, for the log of what is shown.
QString candidateSizeLine(const TranscodeEstimate& estimate);

}  // namespace vlx

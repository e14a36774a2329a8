#pragma once

#include "app/browse/movies/attention_flags.h"
#include "app/browse/tvshows/show_page_view.h"
#include "app/browse/ui/movies/poster_thumbnail.h"
#include "app/core/guarded_continuation.h"
#include "app/ui_kit/elided_label.h"

#include <memory>
#include <optional>

class QHBoxLayout;
class QLabel;

namespace vlx {

class LibraryDatabase;
class PosterArtLookups;

// The show's folders on one line: muted, in the primary colour while the
// pointer is over it; its tooltip lists every folder; a click copies them all.
class ShowFolderLabel : public ElidedLabel {
    Q_OBJECT
public:
    explicit ShowFolderLabel(QWidget* parent = nullptr);

    void setLine(const ShowFolderLine& line);
    const ShowFolderLine& line() const { return line_; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void restyle();

    ShowFolderLine line_;
    bool hovered_ = false;
};

// What the header card of a show reads besides the show.
struct ShowHeaderServices {
    std::shared_ptr<LibraryDatabase> database;
    BackgroundRunner runInBackground;
    PosterArtLookups* posters = nullptr;  // none: the placeholder stays
};

struct ShowHeaderInputs {
    QString showKey;
    std::optional<qint64> seriesTvdbId;  // the most common of the show's episodes
    std::optional<qint64> seriesTmdbId;
    QString countsText;
    AttentionFlags presentSums;  // over the episodes whose files are there
    int episodeCount = 0;
};

// The header card of the show page: the poster (110 × 155, a TV icon while
// there is none), the counts, the attention chips and the series overview,
// read off the UI thread (the muted "No description yet" text without one).
class ShowHeaderCard : public QWidget {
    Q_OBJECT
public:
    ShowHeaderCard(ShowHeaderServices services, QWidget* parent = nullptr);

    void showHeader(const ShowHeaderInputs& inputs);

    QString countsText() const;
    // The overview shown, or none while the "No description yet" text shows.
    std::optional<QString> overview() const { return overview_; }
    PosterThumbnail* poster() const { return poster_; }
    QWidget* chips() const { return chips_; }

Q_SIGNALS:
    void overviewRead();

private:
    void showOverview();

    ShowHeaderServices services_;
    ShowHeaderInputs inputs_;
    std::optional<QString> overview_;
    int generation_ = 0;
    PosterThumbnail* poster_;
    QLabel* counts_;
    QHBoxLayout* chipsRow_;
    QWidget* chips_ = nullptr;
    ElidedLabel* description_;
    // Last: it goes first, so that nothing is delivered to a card half gone.
    BackgroundCalls calls_;
};

}  // namespace vlx

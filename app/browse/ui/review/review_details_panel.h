#pragma once

#include "app/browse/review/review_queue.h"

#include <QWidget>

#include <functional>
#include <optional>

class QPushButton;

namespace vlx {

// What the details panel's buttons do; the screen carries them out.
struct ReviewDetailsCalls {
    std::function<void()> close;
    std::function<void()> looksRight;
    std::function<void()> ignore;
    std::function<void()> fixMatch;     // the item's show when the doubt is about it
    std::function<void()> fixThisFile;  // offered only for a doubt about the show
    std::function<void()> sendToYard;
    std::function<void()> openFolder;
    std::function<void()> copyPath;
    // Why Fix match is not offered (a run is going, or the build has none);
    // empty while it is.
    QString fixMatchUnavailable;
};

// One review item beside the list: why it is here, the file, what the
// library has for it, its media facts and a button for every action on it.
// Holds no state: the screen makes a new panel for another item.
class ReviewDetailsPanel : public QWidget {
    Q_OBJECT

public:
    ReviewDetailsPanel(const ReviewItem& item, const std::optional<LibraryEpisode>& episode,
                       const std::optional<LibraryMovie>& film, ReviewDetailsCalls calls, QWidget* parent = nullptr);

    const QString& path() const { return path_; }

private:
    QPushButton* actionButton(const QString& label, const QString& key, const QString& tooltip,
                              const std::function<void()>& action, bool primary = false);

    QString path_;
};

}  // namespace vlx

#pragma once

#include "app/core/guarded_continuation.h"
#include "app/identify/metadata/match_id_text.h"
#include "app/trash/ui/cleanup/cleanup_screen_services.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vlx {

// The path a save dialog gave, or an empty text when it was cancelled.
using TmdbMappingPathChooser = std::function<QString(QWidget* parent, const QString& title, const QString& name)>;

// The "TMDB mapping" tab of the Cleanup page: the library's shows whose
// TheTVDB record has no TMDB id, read when the tab opens, and "Save as CSV".
class TmdbMappingView : public QWidget {
    Q_OBJECT
public:
    explicit TmdbMappingView(const CleanupScreenServices& services, TmdbMappingPathChooser choosePath = {},
                             QWidget* parent = nullptr);

    QLabel* summaryLabel() const { return summary_; }
    QPushButton* saveButton() const { return save_; }
    QList<QLabel*> showLines() const { return lines_; }
    QLabel* messageLabel() const { return message_; }

private:
    void showList(const std::optional<SeriesWithoutTmdbList>& list);
    void saveAsCsv();

    CleanupScreenServices services_;
    TmdbMappingPathChooser choosePath_;
    QVBoxLayout* column_;
    QWidget* body_ = nullptr;
    QLabel* summary_ = nullptr;
    QPushButton* save_ = nullptr;
    QLabel* message_ = nullptr;
    QList<QLabel*> lines_;
    std::vector<SeriesWithoutTmdbEntry> shows_;
    // Last: it goes first, so that nothing is delivered to a view half gone.
    BackgroundCalls calls_;
};

}  // namespace vlx

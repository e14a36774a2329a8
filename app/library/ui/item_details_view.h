#pragma once

#include "app/library/movies/attention_flags.h"
#include "app/library/movies/film_details_text.h"
#include "app/library/scan/track_inventory.h"
#include "app/library/ui/movies/poster_thumbnail.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <vector>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vlx {

class DescriptionBlock;
class ElidedLabel;

// What the details panel of one library file shows; the film and episode
// views fill it, the panel only lays it out.
struct ItemDetailsContent {
    QString backLabel;
    QString title;  // one line above the heading; none when empty
    QString heading;
    QString summaryLine;
    QString description;  // trimmed by the caller; empty shows the "No description yet" line
    AttentionFlags attentionFlags;
    PosterThumbnail::Source poster;
    std::vector<FilmFact> facts;  // label and value rows, in order
    std::optional<TrackInventory> tracks;
    QString filePath;
    QStringList extraChips;
};

// The details panel of one library file: a back button (its tooltip the back
// label), the title, the heading and the extra chips; the poster beside the
// summary line, the attention chips and the description (4 lines, "Show more"
// past 240 characters); the row actions; "Details" with the facts; "Audio and
// subtitle tracks"; "File" with the path as selectable text and "Copy the full
// path". Showing newer content updates everything in place, a description
// unfolded by the user stays unfolded while it is the same text; the pieces
// the screen adds (row actions, header actions) stay until replaced.
class ItemDetailsView : public QWidget {
    Q_OBJECT
public:
    ItemDetailsView(QIcon posterPlaceholder, OffUiThreadCalls::Runner posterRunner, QWidget* parent = nullptr);

    void showContent(const ItemDetailsContent& content);
    // A caution under the heading (a name clash), or none.
    void setNotice(const std::optional<QString>& notice);
    // The file's quick actions and the screen's extra header actions; the
    // panel takes them as children. Null removes them.
    void setActionBar(QWidget* bar);
    void setExtraActions(QWidget* actions);

    QString titleText() const;
    QString heading() const;
    QString summaryLine() const;
    std::optional<QString> notice() const;
    // The description as given, or none while the "No description yet" line shows.
    std::optional<QString> description() const;
    DescriptionBlock* descriptionBlock() const { return description_; }
    std::vector<FilmFact> facts() const { return content_.facts; }
    QStringList trackLines() const { return trackLines_; }
    QString pathText() const;
    QStringList extraChips() const { return content_.extraChips; }
    AttentionFlags attentionFlags() const { return content_.attentionFlags; }
    PosterThumbnail* poster() const { return poster_; }
    QPushButton* backButton() const { return back_; }
    QPushButton* copyPathButton() const { return copyPath_; }

Q_SIGNALS:
    void backRequested();

private:
    void showDescription();
    void replaceIn(QVBoxLayout* area, QPointer<QWidget>& held, QWidget* widget);

    ItemDetailsContent content_;
    bool descriptionExpanded_ = false;
    QStringList trackLines_;
    QPushButton* back_;
    ElidedLabel* title_;
    ElidedLabel* heading_;
    QWidget* chipsRow_;
    QLabel* notice_;
    QVBoxLayout* extraArea_;
    QPointer<QWidget> extraActions_;
    PosterThumbnail* poster_;
    QLabel* summary_;
    QWidget* flagsRow_;
    QVBoxLayout* descriptionArea_;
    DescriptionBlock* description_ = nullptr;
    QVBoxLayout* actionArea_;
    QPointer<QWidget> actionBar_;
    QGridLayout* factsGrid_;
    QVBoxLayout* tracksList_;
    QLabel* noTracks_;
    QLabel* path_;
    QPushButton* copyPath_;
};

}  // namespace vlx

#pragma once

#include "app/browse/media/media_details_model.h"
#include "app/browse/ui/movies/poster_thumbnail.h"
#include "app/core/guarded_continuation.h"
#include "app/ui_kit/page_scaffolding.h"

#include <QList>
#include <QPointer>
#include <QStringList>

#include <utility>
#include <vector>

class QHBoxLayout;
class QLabel;
class QSpacerItem;
class QToolButton;
class QVBoxLayout;

namespace vlx {

class DescriptionBlock;
class ElidedLabel;
class WrappingRowLayout;

// One library file in full. A header row with a back button (its tooltip the
// back label), the title and the subtitle, and a close button that moves to a
// second row of its own when the page has actions; under it a scrolling body:
// the poster beside the summary line, the attention chips, the description (8
// lines, "Show more" past 240 characters) and the screen's extra piece;
// "Details" with the facts; "Audio and subtitle tracks"; "File" with the path
// and "Copy the full path". Escape, back and close all ask to leave. Showing
// newer details updates the page in place; a description the user unfolded
// stays unfolded while it is the same text. The page reads nothing from disk
// and starts no probe: the track list is what the quality probe stored.
class MediaDetailsPage : public ShortcutPage {
    Q_OBJECT
public:
    MediaDetailsPage(QIcon posterPlaceholder, BackgroundRunner posterRunner, QWidget* parent = nullptr);

    void showDetails(const MediaDetails& details, const PosterThumbnail::Source& poster);
    // The piece under the description, taken as a child; null removes it.
    void setExtra(QWidget* extra);
    QWidget* extra() const { return extra_; }
    // The page's buttons, taken as children; an empty list removes them and
    // puts the close button back at the end of the first row.
    void setActions(const QList<QWidget*>& actions);

    const MediaDetails& details() const { return details_; }
    QString titleText() const;
    QString subtitleText() const;
    QString summaryLine() const;
    // The description as given, or none while the "No description yet" line shows.
    std::optional<QString> description() const { return details_.description; }
    DescriptionBlock* descriptionBlock() const { return description_; }
    std::vector<FilmFact> facts() const { return details_.facts; }
    // The texts of the track list's rows as shown (the not-read sentence alone
    // while none is stored).
    QStringList trackLines() const;
    QString pathText() const;
    AttentionFlags attentionFlags() const { return details_.chips; }
    PosterThumbnail* poster() const { return poster_; }
    QToolButton* backButton() const { return back_; }
    QToolButton* closeButton() const { return close_; }
    QToolButton* copyPathButton() const { return copyPath_; }
    // Whether the close button stands in the second header row, after the actions.
    bool closeInActionsRow() const;

Q_SIGNALS:
    // Back, close or Escape.
    void closeRequested();

private:
    QWidget* buildHeader();
    QWidget* buildBody(QIcon posterPlaceholder, BackgroundRunner posterRunner);
    void addGap(QVBoxLayout* layout, double design);
    void placeCloseButton();
    void showDescription();
    void restyle();

    MediaDetails details_;
    bool descriptionExpanded_ = false;
    QToolButton* back_ = nullptr;
    ElidedLabel* title_ = nullptr;
    ElidedLabel* subtitle_ = nullptr;
    QHBoxLayout* firstRow_ = nullptr;
    QWidget* actionsRow_ = nullptr;
    QVBoxLayout* actionsArea_ = nullptr;
    QPointer<QWidget> actionsWrap_;
    WrappingRowLayout* actionsLayout_ = nullptr;
    QList<QPointer<QWidget>> actions_;
    QToolButton* close_ = nullptr;
    PosterThumbnail* poster_ = nullptr;
    QLabel* summary_ = nullptr;
    QWidget* chipsArea_ = nullptr;
    QVBoxLayout* descriptionArea_ = nullptr;
    DescriptionBlock* description_ = nullptr;
    QVBoxLayout* extraArea_ = nullptr;
    QPointer<QWidget> extra_;
    QVBoxLayout* factsArea_ = nullptr;
    QVBoxLayout* tracksArea_ = nullptr;
    ElidedLabel* path_ = nullptr;
    QToolButton* copyPath_ = nullptr;
    QVBoxLayout* body_ = nullptr;
    QHBoxLayout* posterRow_ = nullptr;
    std::vector<std::pair<QSpacerItem*, double>> gaps_;
    QString loggedTitle_;
    QStringList loggedTrackLines_;
};

}  // namespace vlx

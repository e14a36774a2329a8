/*
 * Builds the page that sets smart renaming beside pipelines and turns its three ways out into
 * signals. Each card is filled from a RenameWay value and calls back into chooseFolder or
 * openPipelines, while the footer button calls skip. All three ways out store the dismissal before
 * they emit, so listeners run with it already stored. Asking for a folder goes through
 * pickFolder_, which starts as the system's directory dialog and can be replaced.
 */
#include "app/yard/ui/entry/yard_introduction.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/scroll_pane.h"
#include "app/yard/entry/yard_entry_state.h"
#include "app/yard/ui/entry/rename_way_card.h"
#include "app/yard/ui/yard_screen_services.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vlx {

namespace {

constexpr int kMaximumWidth = 860;

// RenameWay is filled by position: icon name, heading, summary, when to use it, what it does,
// button text, closing hint. Neighbouring fields take the same kind of value, so two swapped texts
// would still compile.
RenameWay smartWay() {
    return {QStringLiteral("rename"),
            QStringLiteral("Smart renaming"),
            QStringLiteral("VLX works out what each file is and names it for you."),
            {QStringLiteral("Downloads and rips with messy names"),
             QStringLiteral("You want TV and movie names that Plex, Jellyfin, Emby or Kodi match first time"),
             QStringLiteral("You would rather review a proposed name than write a rule")},
            {QStringLiteral("Looks each file up (TheTVDB) and fills in show, season, episode, year and title"),
             QStringLiteral("Applies your naming scheme and capitalization from Settings → Naming"),
             QStringLiteral("Flags anything it is unsure about for a quick review"),
             QStringLiteral("Every rename lands in Track Record and can be undone")},
            QStringLiteral("Choose a folder"),
            QStringLiteral("or drag files and folders in")};
}

// Keeps the field order of smartWay(). The icon names "rename" and "sync" are also those of the
// header bar's two segments.
RenameWay pipelinesWay() {
    return {QStringLiteral("sync"),
            QStringLiteral("Pipelines"),
            QStringLiteral("You decide the steps; VLX runs them on every file."),
            {QStringLiteral("Names that follow a rule of your own, or a find-and-replace pattern"),
             QStringLiteral("The same batch of actions every time: rename, convert, move, tell the server"),
             QStringLiteral("Files that arrive on their own — watch folders and schedules")},
            {QStringLiteral("Rule-based and regex renames, with a live preview of the result"),
             QStringLiteral("Steps for subtitles, transcode, move to library and server rescans"),
             QStringLiteral("Run by hand, from a watch folder, or on a schedule"),
             QStringLiteral("Templates you can export and share")},
            QStringLiteral("Open Pipelines"),
            QStringLiteral("start from a built-in template")};
}

std::optional<QString> pickFolderWithDialog(QWidget* parent, const QString& title) {
    const QString path = QFileDialog::getExistingDirectory(parent, title);
    // The dialog reports a cancel as an empty path. Turning that into nullopt leaves callers a
    // single test to make, and they never receive an empty folder.
    if (path.isEmpty()) return std::nullopt;
    return path;
}

}  // namespace

YardIntroduction::YardIntroduction(const YardScreenServices& services, QWidget* parent)
    : QWidget(parent), services_(services), pickFolder_(&pickFolderWithDialog) {
    setObjectName(QStringLiteral("yard-introduction"));
    // Created without a parent; adding it to the centring row below hands it to `centred`.
    auto* content = new QWidget;
    content->setMaximumWidth(kMaximumWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    column->addWidget(toneLabel(QStringLiteral("Two ways to rename"), 24, TextTone::Primary, 700, content));
    column->addWidget(toneLabel(QStringLiteral("Both end with files named the way your media server wants. They differ "
                                               "in who decides the name."),
                                14, TextTone::Secondary, 400, content));
    auto* cards = new QHBoxLayout;
    cards->setSpacing(16);
    cards->addWidget(new RenameWayCard(
                         smartWay(), QStringLiteral("yard-choose-folder"), [this] { chooseFolder(); }, content),
                     1);
    cards->addWidget(new RenameWayCard(
                         pipelinesWay(), QStringLiteral("yard-open-pipelines"), [this] { openPipelines(); }, content),
                     1);
    column->addLayout(cards);

    auto* footer = new QHBoxLayout;
    footer->addWidget(toneLabel(QStringLiteral("Not sure? Start with smart renaming; a pipeline can always take over "
                                               "later."),
                                13, TextTone::Muted, 400, content),
                      1);
    auto* skip = secondaryButton(QStringLiteral("Skip this page"), content);
    skip->setObjectName(QStringLiteral("yard-skip-introduction"));
    // The local button hides the method of the same name, hence the explicit this.
    connect(skip, &QPushButton::clicked, this, [this] { this->skip(); });
    footer->addWidget(skip);
    column->addLayout(footer);
    column->addStretch(1);

    auto* centred = new QWidget;
    auto* centring = new QHBoxLayout(centred);
    centring->setContentsMargins(0, 0, 0, 0);
    centring->addStretch(1);
    // The 100 to 1 stretch gives the column nearly all of a narrow page, about 686 of 700 pixels.
    // Past its maximum width the rest goes to the sides: of 1260 pixels it takes 860 and leaves
    // 200 on each side.
    centring->addWidget(content, 100);
    centring->addStretch(1);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new ScrollPane(centred, this));
}

// Static, so the stored answer can be had without building the page.
bool YardIntroduction::isDismissed(const SettingsStore& settings) {
    return isYardWelcomeDismissed(settings);
}

void YardIntroduction::chooseFolder() {
    const std::optional<QString> folder = pickFolder_(this, QStringLiteral("Choose a folder to rename"));
    if (!folder) return;
    markYardWelcomeDismissed(services_.settings);
    // Sent before folderChosen, so listeners can leave the introduction before they receive the
    // folder.
    Q_EMIT dismissed();
    Q_EMIT folderChosen(*folder);
}

void YardIntroduction::openPipelines() {
    markYardWelcomeDismissed(services_.settings);
    // No dismissed is sent on this way out, so a listener has to take pipelinesRequested itself as
    // leaving the page.
    Q_EMIT pipelinesRequested();
}

void YardIntroduction::skip() {
    markYardWelcomeDismissed(services_.settings);
    Q_EMIT dismissed();
}

}  // namespace vlx

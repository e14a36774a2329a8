#include "app/shell/ui/library_screens.h"

#include "app/automation/pipelines/pipeline_template_store.h"
#include "app/automation/triggers/watchfolder_routing.h"
#include "app/automation/ui/watchfolders_dialog.h"

#include "app/shell/ui/server_screens.h"
#include "app/shell/ui/transcode_screens.h"

#include "app/browse/missing/missing_entries.h"
#include "app/browse/missing/missing_summary_state.h"
#include "app/browse/tvshows/move_to_show_candidates.h"
#include "app/browse/ui/fetch_missing/fetch_missing_button.h"
#include "app/browse/ui/fix_match/fix_match_dialog.h"
#include "app/browse/ui/missing/missing_entries_banner.h"
#include "app/browse/ui/movies/movies_list_model.h"
#include "app/browse/ui/movies/movies_page.h"
#include "app/browse/ui/movies/movies_page_parts.h"
#include "app/browse/ui/tvshows/show_name_dialog.h"
#include "app/browse/ui/tvshows/show_page_binding.h"
#include "app/browse/ui/tvshows/tv_shows_page.h"
#include "app/catalog/roots/empty_library_state.h"
#include "app/catalog/roots/library_removal.h"
#include "app/catalog/roots/library_roots_state.h"
#include "app/catalog/scan/library_scanner.h"
#include "app/catalog/scan/ffmpeg_tools.h"
#include "app/catalog/scan/path_access_guard.h"
#include "app/catalog/scan/scan_storage.h"
#include "app/catalog/ui/add_folder_flows.h"
#include "app/catalog/ui/corvanta_settings_page.h"
#include "app/catalog/ui/empty_library_view.h"
#include "app/catalog/ui/file_data_panel.h"
#include "app/catalog/ui/library_entry_removal.h"
#include "app/catalog/ui/library_notices.h"
#include "app/catalog/ui/library_questions.h"
#include "app/catalog/ui/library_settings_page.h"
#include "app/catalog/ui/maintenance/smart_purge_flow.h"
#include "app/core/background_work_gate.h"
#include "app/core/error_journal.h"
#include "app/core/guarded_continuation.h"
#include "app/core/online_mode.h"
#include "app/db/library_database.h"
#include "app/home_media/ui/home_media_page.h"
#include "app/identify/library_identify.h"
#include "app/identify/metadata/manual_search.h"
#include "app/identify/metadata/poster_art_lookups.h"
#include "app/identify/ui/missing_episodes/missing_episodes_page.h"
#include "app/identify/ui/name_chooser/name_chooser_flow.h"
#include "app/media/audio/audio_balance_batch.h"
#include "app/media/transcode/transcode_provider.h"
#include "app/media/ui/metadata_writer/apply_metadata_menu.h"
#include "app/shell/app_providers.h"
#include "app/shell/page_navigation.h"
#include "app/shell/shell_context.h"
#include "app/shell/shell_page_provider.h"
#include "app/shell/shell_provider.h"
#include "app/shell/ui/audio_screens.h"
#include "app/shell/ui/background_runner.h"
#include "app/shell/ui/coach_tip_host.h"
#include "app/shell/ui/first_screen_gate.h"
#include "app/shell/ui/pipeline_screens.h"
#include "app/shell/ui/player_screens.h"
#include "app/shell/ui/storage_health_notices.h"
#include "app/shell/ui/storage_hub_screens.h"
#include "app/shell/ui/subtitle_screens.h"
#include "app/storage_hub/ui/corvanta_backups_section.h"
#include "app/subtitles/generation/generation_request_run.h"
#include "app/subtitles/ui/generation/generate_subtitles_dialog.h"
#include "app/subtitles/ui/player_editor_playback.h"
#include "app/subtitles/ui/review_editor_entry.h"
#include "app/track_record/fix_match/move_episode_to_show.h"
#include "app/track_record/undo_dispatcher.h"
#include "app/trash/duplicates/duplicate_focus.h"
#include "app/trash/library_delete/library_entry_deletes.h"
#include "app/trash/trash_settings.h"
#include "app/trash/ui/cleanup/delete_credential.h"
#include "app/ui_kit/confirm_question.h"
#include "app/views/views_provider.h"
#include "app/yard/enrichment/switching_yard_enrichment.h"
#include "app/yard/intake/switching_yard_intake.h"
#include "app/yard/organise/organise_choices_store.h"
#include "app/yard/ui/organise/organise_entry.h"

#include <QPointer>

#include <memory>

namespace vlx {

EditAlignEnvironment subtitleEditorEnvironment(AppProviders& providers) {
    return EditAlignEnvironment{
        .runInBackground = backgroundRunner(providers),
        .database = providers.db().databaseHandle(),
        .playback = playerEditorPlayback(),
        .ffmpeg = [] { return FfmpegLocator().ffmpegPath(); },
        .schedule = {},
    };
}

namespace {

LibraryNoticeLevel libraryNoticeLevel(IntakeNoticeKind kind) {
    switch (kind) {
        case IntakeNoticeKind::Success:
            return LibraryNoticeLevel::success;
        case IntakeNoticeKind::Warning:
            return LibraryNoticeLevel::warning;
        case IntakeNoticeKind::Error:
            return LibraryNoticeLevel::error;
        case IntakeNoticeKind::Information:
            break;
    }
    return LibraryNoticeLevel::info;
}

// A library page's send: the Yard opens in place of the page, so what the
// intake has to say afterwards shows over the page's window while it is open.
// "View & align…" of a film or an episode: manual alignment of its subtitle.
std::function<void(QWidget*, const FileActionTarget&)> manualAlignmentOpener(ShellContext& shell) {
    return [align = libraryManualAlignServices(shell)](QWidget* view, const FileActionTarget& target) {
        openLibraryManualAlignment(view, align, target.rowId, subtitleEditorItemKind(target), std::nullopt);
    };
}

// "Generate with AI…" of a film or an episode.
std::function<void(QWidget*, const FileActionTarget&)> subtitleGenerationOpener(ShellContext& shell) {
    return [&shell](QWidget* view, const FileActionTarget& target) {
        openSingleFileGeneration(view, singleFileGenerationServices(shell),
                                 {target.rowId, target.path, target.displayName.isEmpty() ? target.fileName : target.displayName,
                                  target.isEpisode});
    };
}

std::function<void(QWidget*, QStringList)> sendToSwitchingYard(ShellContext& shell) {
    return [&shell](QWidget* page, QStringList paths) {
        shell.providers().rename().yardIntake().sendFilesToSwitchingYard(paths, libraryIntakeScreenCalls(shell, page));
    };
}

// A library file's details send that one file, and hear whether it came in.
std::function<void(QWidget*, const QString&, const QString&)> sendOneFileToYard(ShellContext& shell) {
    return [&shell](QWidget* page, const QString& path, const QString& shownName) {
        shell.providers().rename().yardIntake().sendOneFileToYard(path, shownName,
                                                                  libraryIntakeScreenCalls(shell, page));
    };
}

// One search by hand for every screen, so that they all show the same message.
std::shared_ptr<ManualSearch> sharedManualSearch(AppProviders& providers) {
    static std::weak_ptr<ManualSearch> shared;
    if (auto search = shared.lock()) return search;
    auto search = std::make_shared<ManualSearch>(providers.library().metadataClient(), providers.core().settings());
    shared = search;
    return search;
}

// Moves an episode's file into another show's folder, as the Fix match
// dialog and the show page's episode menu both ask for.
MoveEpisodeToShow episodeMoveToShow(AppProviders& providers) {
    return [&providers](const EpisodeMoveToShow& move) {
        const MoveToShowTarget target{showFolderForMove(move.showFilePath), move.showName, move.tvdbId, move.tmdbId};
        const MoveToShowOutcome outcome = moveEpisodeToShow(*providers.db().databaseHandle(), move.episodeId, target,
                                                            &pathAccessGuardInstance(), providers.core().clock());
        return EpisodeMoveAnswer{outcome.moved, outcome.message, outcome.undoable};
    };
}

// The Fix match dialog's services, with the rename area's file move and
// chosen-name overlay behind its hooks.
FixMatchServices fixMatchServices(ShellContext& shell) {
    AppProviders& providers = shell.providers();
    FixMatchServices services{
        .database = providers.db().databaseHandle(),
        .runInBackground = backgroundRunner(providers),
        .settings = &providers.core().settings(),
        .clock = &providers.core().clock(),
        .search = sharedManualSearch(providers),
        .posters = providers.library().posterArtLookups(),
        .namesDropped =
            [&providers](const QStringList&) { (void)providers.rename().yardEnrichment().overlayChosenNames(); },
        .moveEpisodeToShow = episodeMoveToShow(providers),
        .sendToSwitchingYard = [send = sendToSwitchingYard(shell)](QWidget* page,
                                                                   const QStringList& paths) { send(page, paths); },
        .openSwitchingYard = [&shell] { shell.pages().selectPageNamed(QStringLiteral("Switching Yard")); },
        .reidentify = [&providers] { (void)providers.shell().libraryIdentify().identifyLibrary(); },
    };
    return services;
}

}  // namespace

FixMatchInTurn fixMatchInTurn(ShellContext& shell) {
    return [services = fixMatchServices(shell)](QWidget* view, std::vector<FixMatchRequest> requests,
                                                RefreshFixRequest refresh,
                                                std::function<void(std::vector<FixMatchRequest>)> done) {
        fixGroupsInTurn(view, services, std::move(requests), std::move(refresh), std::move(done));
    };
}

IntakeScreenCalls libraryIntakeScreenCalls(ShellContext& shell, QWidget* page) {
    QPointer<QWidget> view(page);
    return IntakeScreenCalls{
        .shown = [view] { return view && view->window()->isVisible(); },
        .showNotice =
            [view](const IntakeNotice& notice) {
                LibraryNoticeText text;
                text.level = libraryNoticeLevel(notice.kind);
                text.title = notice.text.title;
                if (!notice.text.text.isEmpty()) text.body = notice.text.text;
                if (notice.seconds > 0) text.duration = std::chrono::seconds(notice.seconds);
                if (view) showLibraryNotice(view->window(), text);
            },
        .openYard = [&shell] { shell.pages().selectPageNamed(QStringLiteral("Switching Yard")); },
    };
}

LibraryRootsServices libraryRootsServices(ShellContext& shell) {
    AppProviders& providers = shell.providers();
    return LibraryRootsServices{
        providers.db().databaseHandle(),
        providers.library().libraryRoots(),
        providers.library().libraryScanner(),
        providers.core().clock(),
        backgroundRunner(providers),
        &isNetworkLocation,
        [&providers] {
            // The audio balance progress told of files that may have gone
            // with the root; the other lists follow the tables themselves.
            if (AudioBalanceBatchController* balance = providers.transcode().audioBalanceIfMade())
                balance->resetToIdle();
            providers.views().refreshStatsCache();
        },
    };
}

LibraryRootQuestions libraryRootQuestions() {
    LibraryRootQuestions questions = LibraryRootQuestions::standard();
    // The folder questions are the ones the window's gate was given, read
    // when asked (a settings window is a dialog over the main window).
    questions.folders.pickFolder = [](QWidget* parent, const QString& title) -> std::optional<QString> {
        FirstScreenGate* gate = FirstScreenGate::of(parent);
        if (gate == nullptr) return std::nullopt;
        return gate->screens().folderQuestions.pickFolder(parent, title);
    };
    questions.folders.askKind = [](QWidget* parent, const QString& path) -> std::optional<RootKind> {
        FirstScreenGate* gate = FirstScreenGate::of(parent);
        if (gate == nullptr) return std::nullopt;
        return gate->screens().folderQuestions.askKind(parent, path);
    };
    questions.authorizeRemoval = [](QWidget* parent) {
        return confirmProtectedRemoval(parent, QStringLiteral("remove a library folder"),
                                       QStringLiteral("Nothing was removed"));
    };
    return questions;
}

namespace {

// The name chooser of the show and film pages: a change is laid over the
// Switching Yard's proposals, and its notice's Undo runs the Track Record's.
NameChooserServices nameChooserServices(ShellContext& shell) {
    AppProviders& providers = shell.providers();
    auto removal = std::make_shared<LibraryRemoval>(providers.db().databaseHandle(),
                                                    providers.library().scanExclusions(), providers.core().clock());
    return {
        .database = providers.db().databaseHandle(),
        .clock = &providers.core().clock(),
        .onlineMode = [&providers] { return readUseOnlineMode(providers.core().settings()); },
        .loadCandidates = nameCandidatesLoader(providers.library().metadataClient()),
        .chosenNamesChanged = [&providers] { (void)providers.rename().yardEnrichment().overlayChosenNames(); },
        .undoEntry =
            [&providers, database = providers.db().databaseHandle(), removal](qint64 id) {
                return undoTrackRecordEntries(database, removal, {id})
                    .then([&providers](const TrackRecordUndoResult& result) {
                        if (result.chosenNamesChanged) (void)providers.rename().yardEnrichment().overlayChosenNames();
                        return NameUndoOutcome{result.undone, result.messages};
                    });
            },
    };
}

// Opens the Organise dialog over a library page for the rows it hands over.
template <class Row>
std::function<void(QWidget*, std::vector<Row>)> organiseRows(AppProviders& providers) {
    return [&providers](QWidget* view, std::vector<Row> rows) {
        QList<OrganiseSelectionItem> selection;
        for (const Row& row : rows) selection << organiseSelectionOf(row);
        organiseItems(view, {providers.db().databaseHandle(), providers.rename().organiseChoices(), {},
                              providers.rename().serverRescanAfterMoves(), &providers.core().processingCenter()}, selection);
    };
}

// Deleting films' and episodes' files from their pages: through the trash
// (or for good when it is off), after the PIN or password; a removal's Undo
// through the Track Record's undo queue.
std::shared_ptr<const LibraryFileDeletes> libraryFileDeletes(AppProviders& providers) {
    auto deletes = std::make_shared<LibraryFileDeletes>();
    deletes->undoRemoval = libraryRemovalUndo(
        providers.db().databaseHandle(),
        std::make_shared<LibraryRemoval>(providers.db().databaseHandle(), providers.library().scanExclusions(),
                                         providers.core().clock()));
    deletes->trashDays = [&settings = providers.core().settings()]() -> std::optional<int> {
        if (!isTrashEnabled(settings)) return std::nullopt;
        return trashRetentionDays(settings);
    };
    deletes->authorize = &deleteCredentialAllowed;
    deletes->deleteFiles = [&providers](const std::vector<LibraryItemChoice>& entries, const QString& title,
                                        const QString& batchLabel, std::stop_token stop) {
        const LibraryDeleteServices services{providers.db().database(), providers.core().settings(),
                                             &providers.db().auditLog(),
                                             storageUnreachableBy(providers.library().scanStorage())};
        return deleteLibraryEntryFiles(services, providers.core().processingCenter(), entries, title, batchLabel, stop);
    };
    return deletes;
}

// The library views' way to the duplicates: the badged paths of the last
// scan, and opening the Duplicates page focused on some files.
DuplicateLinks duplicateLinks(ShellContext& shell) {
    AppProviders& providers = shell.providers();
    // The last scan is read from the library; without one there is no badge.
    DuplicatePaths* paths = providers.db().databaseHandle() ? &providers.rename().duplicatePaths() : nullptr;
    return {paths, [&shell, &providers](const QString& label, const QStringList& files) {
                openDuplicatesFor(providers.rename().duplicateFocus(), label, files,
                                  [&shell] { shell.pages().selectPageNamed(QStringLiteral("Duplicates")); });
            }};
}

}  // namespace

QWidget* makeLibrarySettingsPage(ShellContext& shell) {
    auto* page = new LibrarySettingsPage(libraryRootsServices(shell), libraryRootQuestions(),
                                         shell.providers().core().settings());
    page->addSection(makeAudioQualitySettingsSection(shell.providers()));
    // The watch folder service is made when the dialog is first asked for.
    page->addWatchfoldersSection([&shell](QWidget* from) {
        AppProviders& providers = shell.providers();
        auto routing = std::make_shared<WatchfolderRouting>(
            providers.db().database(),
            [&templates = providers.pipelines().templates()] { return templates.listTemplates(); });
        WatchfoldersDialogServices services{
            providers.shell().watchfolders(),
            backgroundRunner(providers),
            [routing] { return routing->pipelineChoices(); },
            &pickFolderFor,
            [routing](qint64 id, std::optional<qint64> pipeline) { return routing->routeTo(id, pipeline); },
            providers.db().database().changes(),
        };
        auto* dialog = new WatchfoldersDialog(std::move(services), from);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
    });
    return page;
}

QWidget* makeMissingEpisodesPage(ShellContext& shell) {
    AppProviders& providers = shell.providers();
    MissingEpisodesViewState::Services state{
        providers.library().lastMissingEpisodeReport(),
        providers.core().gate(),
        providers.library().missingEpisodes(),
        [&providers](qint64 seriesTvdbId) { return providers.library().seedSeries(seriesTvdbId); },
        providers.core().clock(),
        backgroundRunner(providers)};
    return createMissingEpisodesPage({std::move(state),
                                      providers.db().databaseHandle(),
                                      {},
                                      [&providers](const QString& showName, std::optional<qint64> tvdbId) {
                                          return providers.library().posterArtLookups()->showPosterImage(
                                              showName, std::nullopt, tvdbId);
                                      },
                                      &providers.core().settings(),
                                      &providers.library().metadataHealth()});
}

QWidget* makeHomeMediaPage(ShellContext& shell) {
    AppProviders& providers = shell.providers();
    LibraryStreamContext streams;
    streams.gate = &providers.core().gate();
    followLibraryScans(streams, providers.library().libraryScanner());
    HomeMediaPageServices services{
        .database = providers.db().databaseHandle(),
        .runInBackground = backgroundRunner(providers),
        .clock = &providers.core().clock(),
        .streams = std::move(streams),
        .settings = &providers.core().settings(),
        .removal = std::make_shared<LibraryRemoval>(providers.db().databaseHandle(),
                                                    providers.library().scanExclusions(), providers.core().clock()),
        .fileDeletes = libraryFileDeletes(providers),
        .sendToSwitchingYard = sendToSwitchingYard(shell),
        .organise = organiseRows<LibraryMediaItem>(providers),
        .openPlayer = playerOpener(providers),
        .refreshStatsCache = [&providers] { providers.views().refreshStatsCache(); },
        .manageLibraryFolders = [&shell] { shell.openLibraryFolders(); },
        .reclassify =
            [fix = fixMatchServices(shell)](QWidget* page, std::vector<qint64> ids) {
                FixMatchRequest request;
                request.kind = FixMatchKind::homeVideo;
                request.homeVideoIds = std::move(ids);
                fixGroupsInTurn(page, fix, {request}, {}, {});
            },
    };
    auto* page = new HomeMediaPage(std::move(services));
    followWorthConverting(providers, page, [page](QSet<QString> paths) { page->setShrinkCandidates(std::move(paths)); });
    followBuriedDialogue(providers, page, [page](QSet<QString> paths) { page->setAudioFlagged(std::move(paths)); });
    return page;
}

namespace {

// Whether the home shell the page is shown in has a page of this name: the
// window's gate knows, and the page is shown in it by the time an action asks.
std::function<bool(const QString&)> pageInShell(std::shared_ptr<QPointer<QWidget>> page) {
    return [page = std::move(page)](const QString& name) {
        FirstScreenGate* gate = *page ? FirstScreenGate::of(*page) : nullptr;
        const std::optional<int> index = navigationIndexOfPage(name);
        return gate != nullptr && index && gate->screens().pages.page(*index) != nullptr;
    };
}

// The file actions of both library pages: the shell's pages and the openers
// of the subtitle editor, the player and the conversion screens.
FileActionEnvironment libraryFileActions(ShellContext& shell, std::shared_ptr<QPointer<QWidget>> page,
                                         BackgroundRunner runInBackground) {
    AppProviders& providers = shell.providers();
    return FileActionEnvironment{
        .runInBackground = std::move(runInBackground),
        // The desktop's file manager.
        .fileManager = nullptr,
        .hasPage = pageInShell(std::move(page)),
        .openPage = [&shell](const QString& name) { shell.pages().selectPageNamed(name); },
        .openSubtitleEditor = manualAlignmentOpener(shell),
        .openQuickTranscode = quickTranscodeOpener(providers),
        .openPlayer = playerOpener(providers),
        .detectAdBreaks = adBreakScanner(providers),
        .openTracks = tracksTabOpener(shell),
        .openSubtitleGeneration = subtitleGenerationOpener(shell),
    };
}

// The "Fetch missing" button of both library pages.
std::function<QWidget*(QWidget*)> fetchMissingButton(AppProviders& providers, BackgroundRunner runInBackground) {
    return [&providers, runInBackground = std::move(runInBackground)](QWidget* parent) -> QWidget* {
        return createFetchMissingButton(providers.db().databaseHandle(), providers.core().settings(),
                                        FetchMissingServices{.identify = providers.shell().libraryIdentify(),
                                                             .scheduler = providers.shell().maintenanceScheduler(),
                                                             .enrichment = &providers.library().fileEnrichment(),
                                                             .runInBackground = runInBackground},
                                        parent);
    };
}

}  // namespace

QWidget* makeMoviesPage(ShellContext& shell) {
    AppProviders& providers = shell.providers();
    auto runInBackground = backgroundRunner(providers);
    auto page = std::make_shared<QPointer<QWidget>>();
    MoviesPartsServices parts{
        .database = providers.db().databaseHandle(),
        .runInBackground = runInBackground,
        .clock = providers.core().clock(),
        .fileActions = libraryFileActions(shell, page, runInBackground),
        .removal = std::make_shared<LibraryRemoval>(providers.db().databaseHandle(),
                                                    providers.library().scanExclusions(), providers.core().clock()),
        .sendToSwitchingYard = sendToSwitchingYard(shell),
        .fixMatch =
            [services = fixMatchServices(shell)](QWidget* view, const LibraryMovie& movie) {
                FixMatchRequest request;
                request.kind = FixMatchKind::movie;
                request.movie = movie;
                fixGroupsInTurn(view, services, {request}, {}, {});
            },
        .chooseFilmName = [names = nameChooserServices(shell)](
                              QWidget* view, const LibraryMovie& movie) { openNameChooserForFilm(view, names, movie); },
        .organiseFilms = organiseRows<LibraryMovie>(providers),
        .fileDeletes = libraryFileDeletes(providers),
        .fixInTurn = fixMatchInTurn(shell),
        .sendOneFileToYard = sendOneFileToYard(shell),
    };
    MoviesPageParts movieParts = moviesPageParts(std::move(parts));
    movieParts.applyMetadata = applyMetadataMenu(providers.shell().metadataWriterJobs());
    movieParts.fetchMissing = fetchMissingButton(providers, runInBackground);
    *page = createMoviesPage(
        MoviesPageServices{.database = providers.db().databaseHandle(),
                           .scanner = providers.library().libraryScanner(),
                           .identify = providers.shell().libraryIdentify(),
                           .settings = providers.core().settings(),
                           .runInBackground = runInBackground,
                           .posters = providers.library().posterArtLookups(),
                           .gate = &providers.core().gate(),
                           .duplicates = duplicateLinks(shell),
                           .lookUpHealth = &providers.library().metadataHealth()},
        std::move(movieParts));
    if (auto* movies = qobject_cast<MoviesPage*>(page->data())) {
        followWorthConverting(providers, movies,
                              [movies](QSet<QString> paths) { movies->films().setShrinkCandidates(std::move(paths)); });
        followBuriedDialogue(providers, movies,
                             [movies](QSet<QString> paths) { movies->films().setAudioFlagged(std::move(paths)); });
    }
    return *page;
}

QWidget* makeTvShowsPage(ShellContext& shell) {
    AppProviders& providers = shell.providers();
    auto runInBackground = backgroundRunner(providers);
    auto removal = std::make_shared<LibraryRemoval>(providers.db().databaseHandle(),
                                                    providers.library().scanExclusions(), providers.core().clock());
    const auto deletes = libraryFileDeletes(providers);
    auto page = std::make_shared<QPointer<QWidget>>();
    FileActionEnvironment fileActions = libraryFileActions(shell, page, runInBackground);
    const auto chooseShowName = [names = nameChooserServices(shell)](QWidget* view,
                                                                     const std::vector<LibraryEpisode>& episodes,
                                                                     const QString& displayName) {
        openShowNameDialog(view, names, episodes, displayName);
    };
    const DuplicateLinks duplicates = duplicateLinks(shell);
    ShowPageServices showPage{
        .database = providers.db().databaseHandle(),
        .runInBackground = runInBackground,
        .clock = &providers.core().clock(),
        .posters = providers.library().posterArtLookups().get(),
        .removal = removal,
        .fileActions = std::move(fileActions),
        .sendToSwitchingYard = sendToSwitchingYard(shell),
        .chooseShowName = chooseShowName,
        .moveEpisodeToShow = episodeMoveToShow(providers),
        .fileDeletes = deletes,
        .openDuplicates = duplicates.open,
        .applyMetadata = applyMetadataMenu(providers.shell().metadataWriterJobs()),
        .fixInTurn = fixMatchInTurn(shell),
        .sendOneFileToYard = sendOneFileToYard(shell),
    };
    TvShowsPageParts parts{
        .openViews =
            [showPage](QWidget* parent, TvShowsPageState& state) {
                const ShowPageParts views = createShowPageParts(parent, state, showPage);
                return TvShowsOpenViews{views.showPage, views.details};
            },
        .fetchMissingButton = fetchMissingButton(providers, runInBackground),
        .mergeShows =
            [&providers](QWidget* view, std::vector<ShowToMerge> shows, std::function<void()> onMerged) {
                runShowMerge(view,
                             ShowMergeServices{.database = providers.db().databaseHandle(),
                                               .clock = providers.core().clock(),
                                               .namesDropped =
                                                   [&providers](const QStringList&) {
                                                       (void)providers.rename().yardEnrichment().overlayChosenNames();
                                                   }},
                             std::move(shows), std::move(onMerged));
            },
        .sendToSwitchingYard = sendToSwitchingYard(shell),
        .organise = organiseRows<LibraryEpisode>(providers),
        .fixInTurn = fixMatchInTurn(shell),
        .chooseShowName = chooseShowName,
    };
    *page = createTvShowsPage(TvShowsPageServices{{providers.db().databaseHandle(),
                                                   providers.library().libraryScanner(),
                                                   providers.shell().libraryIdentify(),
                                                   providers.core().settings(),
                                                   runInBackground,
                                                   providers.library().posterArtLookups(),
                                                   &providers.core().gate(),
                                                   duplicates,
                                                   &providers.library().metadataHealth()},
                                                  &providers.library().lastMissingEpisodeReport(),
                                                  nullptr,
                                                  {},
                                                  removal,
                                                  deletes},
                              std::move(parts));
    if (auto* shows = qobject_cast<TvShowsPage*>(page->data())) {
        followWorthConverting(providers, shows, [shows](QSet<QString> paths) {
            shows->state().setAttentionPaths(shows->state().audioFlaggedPaths(), std::move(paths));
        });
        followBuriedDialogue(providers, shows, [shows](QSet<QString> paths) {
            shows->state().setAttentionPaths(std::move(paths), shows->state().compressCandidatePaths());
        });
    }
    return *page;
}

EmptyLibraryView* makeEmptyLibraryView(ShellContext& shell, QWidget* reportOver) {
    AppProviders& providers = shell.providers();
    auto* roots = new LibraryRootsState(libraryRootsServices(shell));
    auto* state = new EmptyLibraryState(providers.db().databaseHandle(),
                                        [&providers] { return providers.core().onboardingCompleted(); });
    auto view = std::make_shared<QPointer<EmptyLibraryView>>();
    *view = new EmptyLibraryView(
        *state, [view, over = QPointer<QWidget>(reportOver), roots, folders = libraryRootQuestions().folders] {
            QWidget* flowOver = over ? over.data() : view->data();
            if (*view && flowOver) addRootFromStoragePage(flowOver, *roots, folders);
        });
    roots->setParent(*view);
    state->setParent(*view);
    return *view;
}

namespace {

// Smart Purge runs behind the background-work gate on the provider graph's
// threads, which stop it and wait for it before the services go; the review
// actions run there too.
SmartPurgeFlowServices smartPurgeFlowServices(AppProviders& providers) {
    const BackgroundRunner runner = backgroundRunner(providers);
    return SmartPurgeFlowServices{
        .startSmartPurge =
            [&providers, runner] {
                return resultOnRunner<DbResult<SmartPurgeResult>>(
                    runner, [&providers](std::stop_token stop) -> DbResult<SmartPurgeResult> {
                        try {
                            return providers.core().gate().runBackgroundJob(
                                [&] { return smartPurge(providers.library().libraryMaintenance(), stop); },
                                QStringLiteral("Smart Purge"), stop);
                        } catch (const BackgroundJobCancelled& cancelled) {
                            return dbFailure(DbError::Kind::Failed, QString::fromUtf8(cancelled.what()));
                        }
                    });
            },
        .resolveFinding =
            [&providers, runner](SmartPurgeFinding finding, bool accept) {
                return resultOnRunner<DbResult<bool>>(runner, [&providers, finding, accept](std::stop_token) {
                    const LibraryMaintenanceServices services = providers.library().libraryMaintenance();
                    return applySmartPurgeFinding(services.database, services.storage, finding, accept,
                                                  [&providers] { providers.views().refreshStatsCache(); });
                });
            },
        .scheduleMissingRemoval =
            [&providers, runner](QWidget* page, std::vector<SmartPurgeFinding> findings) {
                auto scheduled = resultOnRunner<DbResult<int>>(
                    runner, [&providers, findings = std::move(findings)](std::stop_token) {
                        return scheduleMissingRemovalJob(providers.db().database(), providers.core().clock(),
                                                         providers.core().processingCenter(), findings);
                    });
                continueOnThreadOf(page, scheduled,
                                   [page](const DbResult<int>& count) { showMissingRemovalScheduled(page, count); });
            },
        .reportError = [](const QString& error) { recordError(error, QStringLiteral("smartPurge")); },
    };
}

}  // namespace

// Smart Purge deletes the entries due for removal, so it asks the app lock
// first, as every removal does.
void runLibrarySmartPurge(QWidget* page, AppProviders& providers) {
    if (!confirmProtectedRemoval(page, QStringLiteral("run Smart Purge"), QStringLiteral("Nothing was purged"))) return;
    runSmartPurgeFlow(page, smartPurgeFlowServices(providers));
}

// The warning over missing entries not yet scheduled for removal: its
// investigation is Smart Purge; its counts follow the library tables.
QWidget* makeMissingEntriesBanner(QWidget* page, AppProviders& providers) {
    auto* summary = new MissingSummaryState(providers.db().databaseHandle(), page);
    return new MissingEntriesBanner(
        {*summary, [page, &providers] { runLibrarySmartPurge(page, providers); },
         [](QWidget* parent, const QString& title, const QString& body, const QString& confirmLabel) {
             return askToConfirm(parent, title, body, QStringLiteral("Cancel"), confirmLabel);
         },
         [&providers] {
             return providers.db().database().run([&providers](DbSession& session) {
                 return scheduleAllMissingRemoval(session, providers.core().clock());
             });
         },
         backgroundRunner(providers)});
}

CorvantaSettingsPage* makeCorvantaSettingsPage(ShellContext& shell, std::function<void()> back) {
    AppProviders& providers = shell.providers();
    auto* page =
        new CorvantaSettingsPage(libraryRootsServices(shell), libraryRootQuestions(), providers.core().settings(),
                                 providers.library().scanExclusions(), std::move(back));
    // The media servers go between the scan exclusions and the subtitles;
    // the backups come right after the subtitles, before the file data.
    page->rootsSection()->wrapScanAll(
        [](QWidget* button) { return new CoachTipAnchor(QStringLiteral("library.scan-shortcut"), button); });
    page->addMediaServerSection(makeCorvantaServerSection(shell));
    page->addSection(makeCorvantaBackupsSection(shell));
    page->addMediaQualitySection(new FileDataPanel(
        {providers.db().databaseHandle(), providers.library().fileEnrichment(), backgroundRunner(providers)}));
    page->addSection(makeAudioQualitySettingsSection(providers));
    page->addHeaderAction(smartPurgeButton([page, &providers] { runLibrarySmartPurge(page, providers); }));
    page->addBanner(makeStorageHealthBanner(providers.library().storageHealthController()));
    page->addBanner(makeMissingEntriesBanner(page, providers));
    return page;
}

}  // namespace vlx

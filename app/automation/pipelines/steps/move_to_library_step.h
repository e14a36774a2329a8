#pragma once

#include "app/automation/pipelines/steps/pipeline_step_adapter.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/db/tables/media_items.h"
#include "app/naming/organise_layouts.h"

#include <QDateTime>

#include <functional>
#include <optional>

namespace vlx {

class LibraryDatabase;
class PathAccessGuard;
class SettingsStore;

// The folder inside `root` that an item goes to by its planned destination,
// the organise layouts, or its parsed show and season or title and year;
// none: straight into the root.
std::optional<QString> libraryFolderFor(const std::optional<MediaItem>& item,
                                        const std::optional<OrganiseLayoutChoice>& layout, const LibraryRoot& root);

// "move_to_library": into the step's folder; a photo or phone recording into
// a Home media root by year and month; anything else into its library root
// in the show/season or film layout. Every move journalled and recorded.
class MoveToLibraryStepAdapter final : public PipelineStepAdapter {
public:
    struct Dependencies {
        LibraryDatabase* database = nullptr;
        const SettingsStore* settings = nullptr;
        PathAccessGuard* guard = nullptr;
        // Gathers the guard's allowed folders again (blocking); may be empty.
        std::function<void()> refreshGuard;
        // When a photo or recording was taken; none when it cannot be told.
        std::function<std::optional<QDateTime>(const QString& path)> takenDate;
        // Asks for a scan of the root a file was just filed into, which lists
        // it in the library; may be empty.
        std::function<void(const LibraryRoot& root)> filedIntoRoot;
    };
    explicit MoveToLibraryStepAdapter(Dependencies dependencies) : deps_(std::move(dependencies)) {}
    PipelineStepResult run(const PipelineStepInput& input) override;

private:
    PipelineStepResult intoFolder(const PipelineStepInput& input, const QString& folder);
    PipelineStepResult intoHomeMedia(const PipelineStepInput& input, bool photo, const std::vector<LibraryRoot>& roots);
    PipelineStepResult intoLibrary(const PipelineStepInput& input, const std::optional<MediaItem>& item,
                                   const std::vector<LibraryRoot>& roots);
    // The library learns of a file in one of its roots through a scan of that root.
    PipelineStepResult announceFiled(PipelineStepResult moved, const LibraryRoot& root) const;

    Dependencies deps_;
};

}  // namespace vlx

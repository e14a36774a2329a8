/*
 * Decides what a rename box shows and what its text becomes when saved. nameBoxView runs the
 * trimmed text through typedName for the preview line and compares it with the item's current
 * names to set the buttons. Saving is a separate step: saveTypedName writes a name to the item's
 * row.
 */
#include "app/naming/name_box.h"

#include "app/catalog/scan/file_kinds.h"
#include "app/db/tables/table_helpers.h"
#include "app/naming/item_names.h"

namespace vlx {

namespace {

// A suffix counts as the user's own extension only when it is one the program
// knows a kind for: "Mr. Robot" or "show.S01E02.title" keep the item's suffix.
bool isKnownExtension(const QString& suffix) {
    return suffix.size() > 1 && classifyFileByExtension(suffix) != QLatin1String("other");
}

}  // namespace

QString boxBaseline(const MediaItem& item) {
    const QString proposed = item.newName.value_or(QString()).trimmed();
    return proposed.isEmpty() ? item.fileName : proposed;
}

TypedName typedName(const QString& text, const QString& extension) {
    const QString name = text.trimmed();
    const QString ext = extension.trimmed();
    // The extension alone names nothing.
    if (name.isEmpty() || name.compare(ext, Qt::CaseInsensitive) == 0) return {};
    // For an item with ".mkv", "Heat.MKV" stops here, so a mere difference in letter case is never
    // reported as a changed extension.
    if (!ext.isEmpty() && name.size() > ext.size() && name.endsWith(ext, Qt::CaseInsensitive)) {
        return {itemSaveName(name, ext), std::nullopt};
    }
    const QString suffix = fileExtension(name);
    if (isKnownExtension(suffix) && suffix.compare(ext, Qt::CaseInsensitive) != 0) {
        // Passing the typed suffix as the extension makes itemSaveName keep it whole and clean
        // only the part before it.
        return {itemSaveName(name, suffix), suffix};
    }
    if (ext.isEmpty()) return {itemSaveName(name, ext), std::nullopt};
    // The extension is appended first so that itemSaveName can split it off again: "Mr. Robot"
    // becomes "Mr. Robot.mkv", with only the stem cleaned.
    return {itemSaveName(name + ext, ext), std::nullopt};
}

NameBoxView nameBoxView(const MediaItem& item, const QString& text, bool moviesIncludeYear) {
    NameBoxView view;
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty()) {
        const QString saved = typedName(trimmed, item.extension).saved;
        // The preview appears only when saving would change what was typed.
        if (saved != trimmed) view.savedAsLine = QStringLiteral("Will be saved as: ") + saved;
    }
    // The raw text is compared here, so an added trailing space enables this button, whereas Apply
    // ignores outer spaces.
    view.useProposedEnabled = text != itemDisplayName(item);
    view.applyEnabled = !trimmed.isEmpty() && trimmed != boxBaseline(item);
    view.renameNowEnabled = !trimmed.isEmpty();
    if (!view.applyEnabled) {
        view.applyNote = trimmed.isEmpty() ? QStringLiteral("Type a name first") : QStringLiteral("Name unchanged");
    }
    if (item.type == YardItemType::Movie) {
        view.movieYearHint =
            moviesIncludeYear
                ? QStringLiteral(
                      "Turn off 'Include year in movie names' in Settings → Naming if you do not want the "
                      "year shown.")
                : QStringLiteral(
                      "Turn on 'Include year in movie names' in Settings → Naming if you want the year "
                      "shown.");
    }
    return view;
}

std::optional<QString> localNamingKind(const MediaItem& item) {
    const auto kind = nonVideoMediaKind(item.fileName.isEmpty() ? item.originalPath : item.fileName);
    if (!kind) return std::nullopt;
    return libraryFileKindName(*kind);
}

// Apart from trimming, the name is stored as given; a caller that wants typedName's rules applied
// passes its `saved` text.
DbResult<bool> saveTypedName(DbSession& session, qint64 itemId, const QString& name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) return false;
    return session.transaction([&]() -> DbResult<bool> {
        // The row is read inside the transaction that writes it, so the other fields go back as
        // they were just read.
        auto row = selectById<MediaItems>(session, itemId);
        if (!row) return tl::make_unexpected(row.error());
        if (!*row) return false;
        MediaItem item = **row;
        item.newName = trimmed;
        item.customNameApplied = true;
        auto saved = saveMediaItem(session, item);
        if (!saved) return tl::make_unexpected(saved.error());
        return true;
    });
}

}  // namespace vlx

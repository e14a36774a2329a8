/*
 * Collects the texts and counts of one show from its episodes through the card text helpers.
 */
#include "app/browse/ui/tvshows/tv_shows_list_model_texts.h"

#include "app/browse/tvshows/show_card_text.h"

namespace vlx {

ShowListTexts showListTexts(const std::vector<const LibraryEpisode*>& episodes, const QString& displayName,
                            const QHash<qint64, int>& missingPerSeries) {
    ShowListTexts texts;
    texts.facts = showFactsText(episodes);
    // Counted once, so the summary line and the mismatched count come from the same figures.
    const ShowRowCounts counts = showRowCounts(episodes, missingPerSeries);
    texts.rowSummary = showRowSecondLine(counts);
    texts.mismatched = counts.mismatched;
    // Name and path are set together or both stay empty.
    if (const std::optional<ShowCardFolderLine> folder = showCardFolderLine(episodes, displayName)) {
        texts.folderName = folder->folderName;
        texts.folderPath = folder->folderPath;
    }
    texts.unsureReason = unsureReason(episodes).value_or(QString());
    return texts;
}

}  // namespace vlx

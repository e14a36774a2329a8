/*
 * Turns the outcomes of review actions and the items of the review queue into the titles,
 * sentences and card lines that a user reads. The functions share no state and can be called in
 * any order. The notices for an approval, a rejection and a rescan take their wording from the
 * flags, paths and counts in the result they are given, so a wrong flag there shows up as a wrong
 * sentence here. The two mappings at the top serve the code that names a subtitle and links it to
 * the library.
 */
#include "app/subtitles/files/review/review_rules.h"

#include "app/core/error_wording.h"

#include <QFileInfo>

namespace vlx {

// Trimming and lower-casing come before the comparison, so " AUTO " counts as no language and " EN
// " becomes "en".
std::optional<QString> reviewLanguage(const QString& language) {
    const QString code = language.trimmed().toLower();
    if (code.isEmpty() || code == u"unknown" || code == u"auto") return std::nullopt;
    return code;
}

// Case is ignored but surrounding spaces are not. An empty or unlisted name falls back to
// "plex_standard", so a caller gets a usable convention for any input.
QString namingConventionForServer(const QString& serverName) {
    const QString server = serverName.toLower();
    if (server == u"jellyfin") return QStringLiteral("jellyfin");
    if (server == u"emby") return QStringLiteral("emby");
    if (server == u"kodi") return QStringLiteral("kodi");
    return QStringLiteral("plex_standard");
}

ReviewNotice approvalNotice(const std::optional<ApprovalOutcome>& outcome) {
    if (!outcome) return {QStringLiteral("That subtitle is no longer in the review queue"), {}, false};
    ReviewNotice notice{QStringLiteral("Subtitle kept: ") + QFileInfo(outcome->writtenPath).fileName(), {}, true};
    // This case is tested first because nothing was written in it and no backup exists. When
    // neither branch applies (a new file, or one that already held the text) the detail stays
    // empty.
    if (outcome->keptAsIs) {
        notice.detail = QStringLiteral(
            "The file had been changed since it was generated, and nothing was changed in review, so it was kept as "
            "it is.");
    } else if (outcome->backupPath) {
        const QString backup = QFileInfo(*outcome->backupPath).fileName();
        // Both wordings belong to a replacement with a backup; the flag only decides whether the
        // user is told that the file on disk had been changed too.
        notice.detail = outcome->changedSinceGeneration
                            ? QStringLiteral("The file had been changed since it was generated. The reviewed version "
                                             "replaced it, and the changed version is kept as \"%1\". Undo in Track "
                                             "Record puts it back.")
                                  .arg(backup)
                            : QStringLiteral("Your edits replaced the generated file. The version before them is kept "
                                             "as \"%1\", and Undo in Track Record puts it back.")
                                  .arg(backup);
    }
    return notice;
}

ReviewNotice rejectionNotice(const RejectionOutcome& outcome) {
    ReviewNotice notice{QStringLiteral("Subtitle rejected"), {}, true};
    if (!outcome.removedPath) {
        notice.detail = QStringLiteral("There was no subtitle file beside the video to remove.");
    } else {
        notice.detail = QStringLiteral("\"%1\" went to the VLX trash. Undo it from Track Record to put it back.")
                            .arg(QFileInfo(*outcome.removedPath).fileName());
    }
    return notice;
}

ReviewNotice editorApprovalNotice() {
    return {QStringLiteral("Subtitle approved"),
            QStringLiteral("Your edits were saved to the subtitle beside the video. Whatever they replaced is kept as "
                           "a backup, and Undo in Track Record puts it back."),
            true};
}

QString reviewCardFactsLine(const SubtitleReviewItem& item) {
    const QString language =
        item.language == u"unknown" ? QStringLiteral("detected from the audio") : item.language;
    // An item counts as generated when it has a sidecar path of its own, the same test by which
    // approval chooses where to write.
    const QString origin = generatedSidecarPath(item) ? QStringLiteral("Generated") : QStringLiteral("Downloaded");
    const QString when = item.downloadedAt && item.downloadedAt->isValid()
                             ? item.downloadedAt->toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                             : QStringLiteral("?");
    // The four values go in with one call, so a "%1" inside the language or format is shown as it
    // is and not filled by a later value.
    return QStringLiteral("Language: %1  |  Format: %2  |  %3: %4").arg(language, item.format, origin, when);
}

std::optional<QString> reviewCardPreview(const QString& content) {
    constexpr qsizetype kPreviewLimit = 500;
    constexpr qsizetype kPreviewCharacters = 200;
    constexpr qsizetype kPreviewLines = 6;
    // A text of 500 characters or more gets no preview at all. One of 300 shows its first 200 and
    // an ellipsis; one of 150 in eight lines shows six lines and an ellipsis.
    if (content.size() >= kPreviewLimit) return std::nullopt;
    QString preview = content.left(kPreviewCharacters);
    bool cut = preview.size() < content.size();
    QStringList lines = preview.split(u'\n');
    if (lines.size() > kPreviewLines) {
        lines = lines.mid(0, kPreviewLines);
        cut = true;
    }
    preview = lines.join(u'\n');
    if (cut) preview += QStringLiteral("…");
    return preview;
}

RescanNotice rescanResultNotice(const Result<SubtitleRescanResult>& result) {
    // A failed result holds no counts, so this return has to come before the first use of
    // `result->`.
    if (!result) {
        return {QStringLiteral("Rescan failed"), withErrorDetail(QStringLiteral("Could not rescan subtitles"), result.error()),
                RescanNoticeLevel::error};
    }
    const auto plural = [](int n) { return n == 1 ? QString() : QStringLiteral("s"); };
    if (result->found > 0) {
        // Chained calls fill the lowest marker still open, so their order must follow the numbers
        // in the text: count, plural ending, then the number scanned.
        return {QStringLiteral("Found %1 subtitle%2").arg(result->found).arg(plural(result->found)),
                QStringLiteral("Marked %1 item%2 as having a subtitle (scanned %3).")
                    .arg(result->found)
                    .arg(plural(result->found))
                    .arg(result->looked),
                RescanNoticeLevel::success};
    }
    return {QStringLiteral("No new subtitles found"),
            QStringLiteral("Checked %1 item%2 with no recorded subtitle; none had a sidecar file on disk.")
                .arg(result->looked)
                .arg(plural(result->looked)),
            RescanNoticeLevel::information};
}

}  // namespace vlx

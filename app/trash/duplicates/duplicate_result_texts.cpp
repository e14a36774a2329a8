/*
 * Turns the outcome of a duplicate delete into the texts, severity and display time of one notice.
 * `duplicateResultNotice` is where it comes together: a refusal returns early with a single
 * follow-up line, while any other result gets the lines of `resultLines`, then previews and
 * summarised reasons for the kept and the unrecorded copies. Severity and seconds follow from two
 * questions, whether there are details to read and whether anything was removed. The functions
 * only read the result, and the order of the checks is the order of the lines on screen.
 */
#include "app/trash/duplicates/duplicate_result_texts.h"

#include "app/core/reason_summary.h"

namespace vlx {
namespace {

constexpr int kNamesShown = 3;
constexpr int kGroupMessagesShown = 3;
constexpr int kNoticeWithDetailsSeconds = 45;
constexpr int kPlainNoticeSeconds = 5;
constexpr int kRefusalSeconds = 8;

const QString kCopy = QStringLiteral("copy");
const QString kCopies = QStringLiteral("copies");

QString wasOrWere(int count) {
    return count == 1 ? QStringLiteral("was") : QStringLiteral("were");
}

bool isRefusal(const DuplicateDeleteResult& result) {
    return result.wrongCredential || result.credentialCheckFailed || result.alreadyRunning;
}

// Copies left as intentional, files already gone and saved subtitles do not count as details, so a
// result with only those stays a short, plain notice even though it has lines for them.
bool hasDetails(const DuplicateDeleteResult& result) {
    return !result.keptCopies.empty() || !result.groupMessages.empty() || result.unreachable > 0 ||
           !result.notFullyRecorded.empty() || result.error.has_value();
}

QStringList reasonsOf(const std::vector<DuplicateCopyNote>& notes) {
    QStringList reasons;
    for (const DuplicateCopyNote& note : notes) reasons << note.reason;
    return reasons;
}

// Call it only when `isRefusal` holds: the last return stands for `alreadyRunning` without testing
// it, so a new kind of refusal needs its own branch above. A wrong credential wins when several
// flags are set.
QString refusalFollowUp(const DuplicateDeleteResult& result) {
    if (result.wrongCredential)
        return QStringLiteral("Nothing was deleted. Use the PIN or password you unlock VLX with.");
    if (result.credentialCheckFailed)
        return QStringLiteral("Nothing was deleted. Try again; if it keeps happening, restart VLX.");
    return QStringLiteral("Nothing new was started. The Processing panel shows where they are.");
}

}  // namespace

// Without a plural the noun just gains an "s", which is why the callers pass `kCopies`: "copy"
// alone would give "2 copys". Zero takes the plural as well.
QString countWithNoun(qint64 count, const QString& noun, const std::optional<QString>& plural) {
    const QString word = count == 1 ? noun : plural.value_or(noun + QLatin1Char('s'));
    return QString::number(count) + QLatin1Char(' ') + word;
}

// Five notes give "a.mkv, b.mkv, c.mkv and 2 more". An empty list gives an empty string, so
// callers check for that before they put a label in front.
QString namesPreview(const std::vector<DuplicateCopyNote>& notes) {
    QStringList names;
    for (std::size_t i = 0; i < notes.size() && i < std::size_t{kNamesShown}; ++i) names << notes[i].fileName;
    QString text = names.join(QStringLiteral(", "));
    // `arg` runs on the suffix alone, before it is appended, so a "%1" inside a file name is left
    // as it is.
    if (notes.size() > std::size_t{kNamesShown})
        text += QStringLiteral(" and %1 more").arg(notes.size() - std::size_t{kNamesShown});
    return text;
}

QStringList resultLines(const DuplicateDeleteResult& result) {
    const int trashed = result.trashed;
    const int deleted = result.deletedPermanently;
    const int gone = result.alreadyGone;
    QStringList lines;
    if (result.error)
        lines << QStringLiteral("The delete stopped before the end. Copies it had not reached are untouched.");
    // The trash count is spelled out only when outcomes are mixed. With trashed 2 and gone 1 the
    // lines are "2 copies went to the trash.", the hint to put "them" back and the line on the 1
    // missing file; with trashed 2 alone, only the hint appears.
    if (trashed > 0 && deleted + gone > 0)
        lines << countWithNoun(trashed, kCopy, kCopies) + QStringLiteral(" went to the trash.");
    if (trashed > 0)
        lines << QStringLiteral("Put %1 back from Cleanup → Trash or the Track Record.")
                     .arg(trashed == 1 ? QStringLiteral("it") : QStringLiteral("them"));
    // This condition and the next exclude each other, so permanent deletes get exactly one line:
    // deleted 2 alone says "they cannot be put back", deleted 1 with gone 1 says "1 copy was
    // deleted permanently".
    if (deleted > 0 && trashed + gone == 0)
        lines << QStringLiteral("The trash is turned off, so %1 cannot be put back.")
                     .arg(deleted == 1 ? QStringLiteral("it") : QStringLiteral("they"));
    if (deleted > 0 && trashed + gone > 0)
        lines << countWithNoun(deleted, kCopy, kCopies) + QLatin1Char(' ') + wasOrWere(deleted) +
                     QStringLiteral(" deleted permanently: the trash is turned off.");
    if (gone > 0)
        lines << countWithNoun(gone, QStringLiteral("file")) + QLatin1Char(' ') + wasOrWere(gone) +
                     QStringLiteral(" already gone from disk, so only the library entry was removed.");
    if (result.subtitlesSaved > 0)
        lines << QStringLiteral("Saved ") + countWithNoun(result.subtitlesSaved, QStringLiteral("subtitle")) +
                     QStringLiteral(" beside the kept copies.");
    if (result.leftAsIntentional > 0)
        lines << QStringLiteral("Left ") + countWithNoun(result.leftAsIntentional, kCopy, kCopies) +
                     QStringLiteral(" alone: the group is marked as intentional.");
    const auto messages = static_cast<int>(result.groupMessages.size());
    for (int i = 0; i < messages && i < kGroupMessagesShown; ++i) lines << result.groupMessages[std::size_t(i)];
    if (messages > kGroupMessagesShown)
        lines << QStringLiteral("And ") + countWithNoun(messages - kGroupMessagesShown, QStringLiteral("more group")) +
                     QStringLiteral(" kept whole, each because the copy it would keep is not there.");
    if (result.unreachableText) lines << *result.unreachableText;
    if (!result.notFullyRecorded.empty()) {
        const auto count = static_cast<int>(result.notFullyRecorded.size());
        lines << countWithNoun(count, kCopy, kCopies) +
                     QStringLiteral(" left the disk, but VLX could not finish recording %1.")
                         .arg(count == 1 ? QStringLiteral("it") : QStringLiteral("them"));
    }
    return lines;
}

DuplicateResultNotice duplicateResultNotice(const DuplicateDeleteResult& result) {
    DuplicateResultNotice notice;
    notice.title = resultTitle(result);
    if (isRefusal(result)) {
        notice.refusal = true;
        notice.lines << refusalFollowUp(result);
        notice.detail = result.error.value_or(QString());
        notice.severity = DuplicateResultSeverity::error;
        notice.seconds = kRefusalSeconds;
        return notice;
    }
    notice.lines = resultLines(result);
    if (!result.keptCopies.empty()) {
        notice.keptLine = QStringLiteral("Kept ") + namesPreview(result.keptCopies) + QLatin1Char(':');
        notice.keptReasons = summarizeReasons(reasonsOf(result.keptCopies));
    }
    if (!result.notFullyRecorded.empty()) {
        notice.notRecordedLine = QStringLiteral("Not fully recorded: ") + namesPreview(result.notFullyRecorded);
        notice.notRecordedReasons = summarizeReasons(reasonsOf(result.notFullyRecorded));
    }
    notice.detail = result.error.value_or(QString());
    const bool details = hasDetails(result);
    const bool removed = result.removed() > 0;
    // With details, 3 removed copies give a warning and 0 an error; without details, 3 give a
    // success and 0 a warning, since a request that removed nothing is not shown as a success.
    if (details)
        notice.severity = removed ? DuplicateResultSeverity::warning : DuplicateResultSeverity::error;
    else
        notice.severity = removed ? DuplicateResultSeverity::success : DuplicateResultSeverity::warning;
    notice.seconds = details ? kNoticeWithDetailsSeconds : kPlainNoticeSeconds;
    return notice;
}

}  // namespace vlx

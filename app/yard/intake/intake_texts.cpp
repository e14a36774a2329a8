/*
 * Builds the user-facing wording for intake results from counts, names and error texts. The
 * summary of what was left out is the shared piece: the send notices place it in their text, and
 * the failure notices put the error above a line of advice. The functions keep no state, so equal
 * input gives equal text.
 */
#include "app/yard/intake/intake_texts.h"

#include <QStringList>

namespace vlx {
namespace {

const QString kNothingRenamed = QStringLiteral("Nothing was renamed. Try again.");

QString withError(const QString& error, const QString& advice) {
    // An error "Disk full" gives two lines, the error and then the advice; with no error the
    // advice stands alone, without a blank first line.
    return error.isEmpty() ? advice : error + QLatin1Char('\n') + advice;
}

}  // namespace

QString countNoun(int count, const QString& noun) {
    // Just an "s" is added, so the noun must have a regular plural. Zero takes the plural: "0
    // items".
    return QString::number(count) + QLatin1Char(' ') + noun + (count == 1 ? QString() : QStringLiteral("s"));
}

// Two already present and one that is not a video give "2 were already in the Switching Yard, 1 is
// not a video file." Each phrase opens with its own number and carries its own verb, so the
// phrases can be joined in any combination.
QString intakeSummaryText(const IntakeCounters& counters) {
    QStringList phrases;
    const auto number = [](int n) -> QString { return QString::number(n) + QLatin1Char(' '); };
    if (const int n = counters.already) {
        phrases << number(n) + (n == 1 ? QStringLiteral("was") : QStringLiteral("were")) +
                       QStringLiteral(" already in the Switching Yard");
    }
    if (const int n = counters.notVideo) {
        phrases << number(n) + (n == 1 ? QStringLiteral("is not a video file") : QStringLiteral("are not video files"));
    }
    if (const int n = counters.leftAlone) {
        phrases << number(n) + (n == 1 ? QStringLiteral("is") : QStringLiteral("are")) +
                       QStringLiteral(" in a folder VLX leaves alone (kept originals, trash)");
    }
    if (const int n = counters.unreadable) {
        // This wording fits one file and several alike, so it needs no choice of verb.
        phrases << number(n) + QStringLiteral("could not be read (the drive may not be answering)");
    }
    if (const int n = counters.missing) {
        phrases << number(n) + (n == 1 ? QStringLiteral("is") : QStringLiteral("are")) +
                       QStringLiteral(" no longer where the library last saw ") +
                       (n == 1 ? QStringLiteral("it") : QStringLiteral("them"));
    }
    return phrases.isEmpty() ? QString() : phrases.join(QStringLiteral(", ")) + QLatin1Char('.');
}

std::optional<IntakeNoticeText> sendOutcomeNotice(const IntakeCounters& counters, int pathCount) {
    const int left = counters.sum();
    if (left == 0) return std::nullopt;
    // With 5 paths and 2 left out the title is "2 of 5 files not added". The test is "at least"
    // because one given path may account for several files left out, which would otherwise read as
    // "7 of 5".
    const QString title = left >= pathCount
                              ? QStringLiteral("Nothing new was added")
                              : QString::number(left) + QStringLiteral(" of ") + QString::number(pathCount) +
                                    (pathCount == 1 ? QStringLiteral(" file") : QStringLiteral(" files")) +
                                    QStringLiteral(" not added");
    return IntakeNoticeText{title, intakeSummaryText(counters)};
}

IntakeNoticeText sendFailureNotice(int pathCount, const QString& error) {
    return {QStringLiteral("Could not send ") +
                (pathCount == 1 ? QStringLiteral("the file") : QStringLiteral("the files")) +
                QStringLiteral(" to the Switching Yard"),
            withError(error, kNothingRenamed)};
}

IntakeNoticeText reviewSendNotice(int itemCount, const IntakeCounters& counters) {
    const int left = counters.sum();
    // The suffix opens with a space because it continues the sentence before it: " 2 not added: 2
    // were already in the Switching Yard." It is empty when nothing was left out.
    const QString suffix = left > 0 ? QStringLiteral(" ") + QString::number(left) + QStringLiteral(" not added: ") +
                                          intakeSummaryText(counters)
                                    : QString();
    return {
        QStringLiteral("Sent ") + countNoun(itemCount, QStringLiteral("item")) +
            QStringLiteral(" to the Switching Yard."),
        QStringLiteral("They left this queue. The Switching Yard looks them up and rebuilds their names.") + suffix};
}

IntakeNoticeText reviewSendFailureNotice(int itemCount, const QString& error) {
    return {QStringLiteral("Could not send ") + countNoun(itemCount, QStringLiteral("item")) +
                QStringLiteral(" to the Switching Yard"),
            withError(error, kNothingRenamed)};
}

IntakeNoticeText oneFileSentNotice(int added, const QString& shownName, const QString& fileName) {
    // "Film.mkv" shown for "film.mkv" keeps the shown spelling, while a shown title such as "Film
    // (2010)" gives way to the file name, so the notice always names the file.
    const QString name = shownName.compare(fileName, Qt::CaseInsensitive) == 0 ? shownName : fileName;
    return {added == 0 ? QStringLiteral("Already in the Switching Yard") : QStringLiteral("Sent to Switching Yard"),
            name};
}

IntakeNoticeText oneFileFailureNotice(const QString& error) {
    // The advice differs from the other failure notices: it points to the file's location.
    return {QStringLiteral("Could not send this file to the Switching Yard"),
            withError(error, QStringLiteral("Check the file is still where the row says it is, then try again."))};
}

QString addingStoppedText(int added) {
    // The number stands without a noun, so 0, 1 and 3 need no plural form.
    return QStringLiteral("Stopped: added ") + QString::number(added) + QLatin1Char('.');
}

IntakeNoticeText namingIssuesSentNotice(int added) {
    // One gives "1 file sent to the Switching Yard"; zero and larger numbers give "files".
    return {QString::number(added) + QStringLiteral(" file") + (added == 1 ? QString() : QStringLiteral("s")) +
                QStringLiteral(" sent to the Switching Yard"),
            QStringLiteral("Review each name there, then rename from the Yard.")};
}

}  // namespace vlx

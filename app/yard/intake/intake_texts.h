#pragma once

#include "app/catalog/scan/intake_walk.h"

#include <QString>

#include <optional>

namespace vlx {

// "1 item", "3 items".
QString countNoun(int count, const QString& noun);

// What an intake left out, one phrase per non-zero count in the order already,
// not video, left alone, unreadable, missing, joined by ", " and ended by ".";
// empty when nothing was left out.
QString intakeSummaryText(const IntakeCounters& counters);

struct IntakeNoticeText {
    QString title;
    QString text;
    bool operator==(const IntakeNoticeText&) const = default;
};

// The warning after a send of `pathCount` library files (20 s, "Dismiss"):
// nothing when every file was added, since the opened Yard shows them.
std::optional<IntakeNoticeText> sendOutcomeNotice(const IntakeCounters& counters, int pathCount);
// The error notice when a send of library files failed.
IntakeNoticeText sendFailureNotice(int pathCount, const QString& error);

// The success notice of a send from the review list, and its error notice.
IntakeNoticeText reviewSendNotice(int itemCount, const IntakeCounters& counters);
IntakeNoticeText reviewSendFailureNotice(int itemCount, const QString& error);

// The notice after one file was sent from its details: "Already in the
// Switching Yard" when nothing new came in, else "Sent to Switching Yard"; the
// text is the shown name when it is the file name in other letter case, else
// the file name.
IntakeNoticeText oneFileSentNotice(int added, const QString& shownName, const QString& fileName);
IntakeNoticeText oneFileFailureNotice(const QString& error);

// The notice after the user stopped an adding: "Stopped: added 3.".
QString addingStoppedText(int added);

// The success notice of the naming-issues list after its files were sent.
IntakeNoticeText namingIssuesSentNotice(int added);

}  // namespace vlx

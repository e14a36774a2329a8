/*
 * Reduces a load tracker's flags to one phase, and builds the title, details and hint over the
 * picture from that phase. Each of the three works the phase out anew and keeps no state, so they
 * agree only while the tracker does not change between the calls. The two skip functions use no
 * tracker: one finds the segment at a position, the other words its button.
 */
#include "app/media/player/player_status_texts.h"

#include "app/media/player/player_load_tracker.h"

#include <QUrl>

namespace vlx {

// Several flags can be set at once, so the order of the checks decides. A shown frame comes first
// because timedOut() and erroring() may still be set from before it. Failure comes before
// slowness, so a file that failed after 3 seconds still reads as failed once the 20 seconds are
// over.
VlxPlayerLoadPhase playerLoadPhase(const PlayerLoadTracker& tracker) {
    if (tracker.firstFrameShown()) return VlxPlayerLoadPhase::showing;
    if (tracker.audioOnly()) return VlxPlayerLoadPhase::soundOnly;
    if (tracker.fileMissing()) return VlxPlayerLoadPhase::notFound;
    if (tracker.openError() || tracker.erroring()) return VlxPlayerLoadPhase::failed;
    if (tracker.timedOut()) return VlxPlayerLoadPhase::slow;
    return VlxPlayerLoadPhase::loading;
}

QString playerLoadPhaseText(VlxPlayerLoadPhase phase) {
    // Indexed by the enum's value, so the names must stay in the order of VlxPlayerLoadPhase, and
    // a new phase needs its name here.
    static const char* const names[] = {"loading", "showing", "soundOnly", "notFound", "failed", "slow"};
    return QStringLiteral("VlxPlayerLoadPhase.") + QLatin1String(names[static_cast<int>(phase)]);
}

QString playerStatusTitle(const PlayerLoadTracker& tracker) {
    const QString name = tracker.displayName();
    switch (playerLoadPhase(tracker)) {
        case VlxPlayerLoadPhase::loading:
            return QStringLiteral("Loading…");
        case VlxPlayerLoadPhase::showing:
            return {};
        case VlxPlayerLoadPhase::soundOnly:
            return name + QStringLiteral(" has sound but no picture");
        case VlxPlayerLoadPhase::notFound:
            return QStringLiteral("Could not find ") + name;
        case VlxPlayerLoadPhase::failed:
            return QStringLiteral("Could not play ") + name;
        case VlxPlayerLoadPhase::slow:
            return name + QStringLiteral(" is taking a long time to open");
    }
    return {};
}

QString shownSourcePath(const QString& path) {
    // A local path is returned untouched, since "?" and "#" can be part of a file name.
    if (!path.contains(QStringLiteral("://"))) return path;
    const QUrl url(path);
    if (!url.isValid()) return path.section(u'?', 0, 0);
    return url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
}

QString playerStatusDetails(const PlayerLoadTracker& tracker) {
    QStringList lines{QStringLiteral("File: ") + shownSourcePath(tracker.path())};
    switch (playerLoadPhase(tracker)) {
        case VlxPlayerLoadPhase::failed:
            // The fallback sentence serves the case where only erroring() led to this phase and no
            // open error was reported.
            lines << tracker.openError().value_or(QStringLiteral("The player could not open the file."));
            break;
        case VlxPlayerLoadPhase::notFound:
            lines << QStringLiteral("Nothing exists at this path.");
            break;
        case VlxPlayerLoadPhase::slow:
            // The 20 seconds here and in the hint are plain text; they must be changed together
            // with PlayerLoadTracker::kTimeout.
            lines << QStringLiteral("No picture after 20 seconds.")
                  << (tracker.durationKnown() ? QStringLiteral("The player has read the file's length.")
                                              : QStringLiteral("The player has not read the file's length yet."));
            break;
        case VlxPlayerLoadPhase::loading:
        case VlxPlayerLoadPhase::showing:
        case VlxPlayerLoadPhase::soundOnly:
            break;
    }
    const QStringList messages = tracker.messages();
    lines << (messages.isEmpty() ? QStringLiteral("Player messages: none")
                                 : QStringLiteral("Player messages: ") + messages.join(QStringLiteral("; ")));
    return lines.join(u'\n');
}

std::optional<QString> playerStatusHint(const PlayerLoadTracker& tracker) {
    switch (playerLoadPhase(tracker)) {
        case VlxPlayerLoadPhase::notFound:
            return QStringLiteral(
                "It may have been moved, renamed or deleted, or the drive it is on is not connected.");
        case VlxPlayerLoadPhase::failed:
            return QStringLiteral("The file may be damaged, or in a format this player cannot open.");
        case VlxPlayerLoadPhase::slow:
            return QStringLiteral(
                "Nothing has shown after 20 seconds. A slow or sleeping drive can take this long. It keeps trying, "
                "and the picture appears as soon as it loads.");
        case VlxPlayerLoadPhase::loading:
        case VlxPlayerLoadPhase::showing:
        case VlxPlayerLoadPhase::soundOnly:
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<MediaItemSegment> activeSkipSegment(const std::vector<MediaItemSegment>& segments, qint64 positionMs) {
    for (const MediaItemSegment& segment : segments) {
        // Leaving the end out settles touching segments: with 0 to 30000 and 30000 to 60000,
        // position 30000 picks the second. Where segments overlap, the earlier one in the list
        // wins.
        if (segment.confidence >= 0.75 && segment.startMs <= positionMs && positionMs < segment.endMs) return segment;
    }
    return std::nullopt;
}

// Kinds compare exactly, so "Intro" gets the plain "Skip".
QString skipSegmentLabel(const QString& kind) {
    if (kind == u"intro") return QStringLiteral("Skip intro");
    if (kind == u"outro") return QStringLiteral("Skip outro");
    if (kind == u"ad_break") return QStringLiteral("Skip ad break");
    if (kind == u"recap") return QStringLiteral("Skip recap");
    if (kind == u"credits") return QStringLiteral("Skip credits");
    return QStringLiteral("Skip");
}

}  // namespace vlx

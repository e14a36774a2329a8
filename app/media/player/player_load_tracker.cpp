/*
 * Gathers what is reported while a source opens into flags that a listener reads back after
 * changed(). Three timers turn a lack of progress into state: no frame in time, a message that no
 * length follows, and a stall that lasts. The first frame ends the first two waits, and later
 * messages, open errors and missing-file marks are then ignored. Once dispose() has run, further
 * reports change nothing.
 */
#include "app/media/player/player_load_tracker.h"

#include "app/core/log.h"

namespace vlx {

PlayerLoadTracker::PlayerLoadTracker(const PlayerSource& source, const PlayerTimerFactory& timers, QObject* parent)
    : QObject(parent),
      displayName_(sourceDisplayName(source)),
      path_(source.path),
      timeout_(timers()),
      grace_(timers()),
      bufferingTimer_(timers()) {
    timeout_->start(kTimeout, [this] {
        timedOut_ = true;
        notifyUnlessDisposed();
    });
}

void PlayerLoadTracker::notifyUnlessDisposed() {
    if (!disposed_) Q_EMIT changed();
}

void PlayerLoadTracker::onPlayerMessage(const QString& text) {
    if (disposed_ || firstFrameShown_) return;
    // Player messages repeat stream addresses, which may carry a server token.
    const QString message = log::redactSecrets(text.trimmed());
    // Only a repeat of the latest message is dropped: A, A, B, A is kept as A, B, A.
    if (!message.isEmpty() && (messages_.isEmpty() || messages_.last() != message)) {
        messages_.append(message);
        while (messages_.size() > kMaxMessages) messages_.removeFirst();
        notifyUnlessDisposed();
    }
    // The grace period counts from the first message; restarting it here would let a steady flow
    // of messages put off the error state forever.
    if (grace_->isActive()) return;
    grace_->start(kErrorGrace, [this] {
        if (firstFrameShown_ || durationKnown_) return;
        erroring_ = true;
        notifyUnlessDisposed();
    });
}

void PlayerLoadTracker::onDuration(double seconds) {
    // Written as a negation so that NaN is turned away along with zero and negative lengths.
    if (disposed_ || !(seconds > 0)) return;
    durationKnown_ = true;
    if (erroring_) {
        erroring_ = false;
        notifyUnlessDisposed();
    }
}

void PlayerLoadTracker::setAudioOnly(bool hasAudio, bool hasVideo) {
    if (disposed_) return;
    const bool value = hasAudio && !hasVideo;
    if (value == audioOnly_) return;
    audioOnly_ = value;
    notifyUnlessDisposed();
}

void PlayerLoadTracker::startBufferingTimer() {
    bufferingTimer_->start(kBufferingDelay, [this] {
        showBuffering_ = true;
        // Before the first frame the loading state already says enough.
        if (firstFrameShown_) notifyUnlessDisposed();
    });
}

void PlayerLoadTracker::onBuffering(bool buffering) {
    if (disposed_ || buffering == buffering_) return;
    buffering_ = buffering;
    // A stall that ends after 300 ms is cancelled here before showBuffering_ is set, so no change
    // is announced.
    bufferingTimer_->cancel();
    if (buffering) {
        startBufferingTimer();
    } else if (showBuffering_) {
        showBuffering_ = false;
        notifyUnlessDisposed();
    }
}

void PlayerLoadTracker::markFileMissing() {
    if (disposed_ || firstFrameShown_) return;
    fileMissing_ = true;
    notifyUnlessDisposed();
}

void PlayerLoadTracker::onOpenFailed(const QString& error) {
    if (disposed_ || firstFrameShown_) return;
    openError_ = log::redactSecrets(error.trimmed());
    notifyUnlessDisposed();
}

void PlayerLoadTracker::onFirstFrame() {
    if (disposed_ || firstFrameShown_) return;
    firstFrameShown_ = true;
    timeout_->cancel();
    grace_->cancel();
    showBuffering_ = false;
    bufferingTimer_->cancel();
    // A stall still running gets a fresh 400 ms from the first frame, so the ring does not appear
    // together with the picture.
    if (buffering_) startBufferingTimer();
    notifyUnlessDisposed();
}

void PlayerLoadTracker::dispose() {
    disposed_ = true;
    timeout_->cancel();
    grace_->cancel();
    bufferingTimer_->cancel();
}

}  // namespace vlx

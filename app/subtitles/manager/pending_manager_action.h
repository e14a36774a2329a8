#pragma once

#include <QObject>

#include <optional>

namespace vlx {

// What another screen can ask of the Subtitle Manager as it switches to it.
enum class SubtitleManagerAction {
    // The dashboard's "Add subtitles": the "Audio sync" tab and the
    // Generate-with-AI flow.
    generate,
};

// The action handed to the Subtitle Manager, one at a time. The shell keeps
// its pages, so the Manager takes it each time it is shown and, while it is
// shown, as soon as one is asked for; taking it clears it, so each request is
// acted on exactly once. UI thread.
class PendingSubtitleManagerAction : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Replaces an action not taken yet.
    void request(SubtitleManagerAction action);
    // The waiting action, which is then gone.
    std::optional<SubtitleManagerAction> take();

Q_SIGNALS:
    void requested();

private:
    std::optional<SubtitleManagerAction> action_;
};

}  // namespace vlx

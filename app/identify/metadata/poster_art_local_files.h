#pragma once

#include "app/core/clock.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>

namespace vlx {

// Pictures beside the media, named by "file://" addresses (the text after
// "file://" is the path, as the local artwork sweep writes it). Such addresses
// are read from the database, where a metadata record or a media server could
// have put any path too; so a picture is used only when the plain file it
// names, with every link followed, lies inside one of the library's roots.
// Each answer is remembered for 5 minutes. Safe to use from any thread.
class LocalArtFiles {
public:
    static constexpr std::chrono::minutes kMemoLife{5};

    // The library roots' paths; nothing when they could not be read.
    using RootsReader = std::function<std::optional<QStringList>()>;

    LocalArtFiles(RootsReader roots, const Clock& clock);

    // The picture's real path for a "file://" address of an existing file
    // inside a library root; nothing for any other address.
    std::optional<QString> localArtFile(const QString& address);
    // The library's roots changed: they are read again, and nothing
    // remembered is used any more.
    void rootsChanged();

    // The path of a "file://" address; nothing for another address.
    static std::optional<QString> pathOfFileAddress(const QString& address);

private:
    struct Answer {
        std::optional<QString> file;
        std::chrono::steady_clock::time_point at;
    };

    std::optional<QStringList> canonicalRoots();

    RootsReader readRoots_;
    const Clock& clock_;
    std::mutex mutex_;
    std::optional<QStringList> roots_;
    QHash<QString, Answer> answers_;
    quint64 generation_ = 0;  // goes up with every change of the roots
};

}  // namespace vlx

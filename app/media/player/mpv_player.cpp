#include "app/media/player/mpv_player.h"

#include <QFile>
#include <QStringList>

#include <mpv/client.h>

#include <clocale>
#include <vector>

namespace vlx {

namespace {

const QString kDesktopAudioOutputs = QStringLiteral("pipewire,pulse,alsa");

enum ObservedProperty : uint64_t {
    timePos = 1,
    durationProperty,
    pauseProperty,
    idleProperty,
    cacheProperty,
    trackList
};

QString libraryError(int status) {
    return QString::fromUtf8(mpv_error_string(status));
}

void setOption(mpv_handle* handle, const char* name, const QString& value) {
    // An option this build does not know is no reason not to play.
    (void)mpv_set_option_string(handle, name, value.toUtf8().constData());
}

// What the subtitles look like over the picture: white on a dark band, clear
// of the edges.
void setSubtitleStyle(mpv_handle* handle) {
    setOption(handle, "sub-font-size", QStringLiteral("32"));
    setOption(handle, "sub-color", QStringLiteral("#FFFFFFFF"));
    setOption(handle, "sub-back-color", QStringLiteral("#AA000000"));
    setOption(handle, "sub-border-size", QStringLiteral("0"));
    setOption(handle, "sub-shadow-offset", QStringLiteral("0"));
    setOption(handle, "sub-margin-x", QStringLiteral("16"));
    setOption(handle, "sub-margin-y", QStringLiteral("24"));
    setOption(handle, "sub-align-x", QStringLiteral("center"));
}

const mpv_node* mapValue(const mpv_node& map, const char* key) {
    if (map.format != MPV_FORMAT_NODE_MAP) return nullptr;
    for (int i = 0; i < map.u.list->num; ++i) {
        if (qstrcmp(map.u.list->keys[i], key) == 0) return &map.u.list->values[i];
    }
    return nullptr;
}

// A server's stream: an http or https address. Anything else, "file://"
// included, is a local file.
bool isWebStreamAddress(const QString& path) {
    return path.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           path.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

std::chrono::microseconds secondsToMicros(double seconds) {
    return std::chrono::microseconds(static_cast<qint64>(seconds * 1e6));
}

}  // namespace

Result<std::unique_ptr<MpvPlayer>> MpvPlayer::create(const MpvPlayerOptions& options) {
    // The library refuses to start unless numbers are formatted the C way.
    std::setlocale(LC_NUMERIC, "C");
    mpv_handle* handle = mpv_create();
    if (!handle) return tl::make_unexpected(QStringLiteral("The media player could not be created."));
    // The application decides everything: no user configuration, scripts,
    // key bindings, on-screen controls or downloader for addresses.
    setOption(handle, "config", QStringLiteral("no"));
    setOption(handle, "load-scripts", QStringLiteral("no"));
    setOption(handle, "load-stats-overlay", QStringLiteral("no"));
    setOption(handle, "load-osd-console", QStringLiteral("no"));
    setOption(handle, "load-auto-profiles", QStringLiteral("no"));
    setOption(handle, "ytdl", QStringLiteral("no"));
    // A file opens nothing it names: a playlist, an HLS list, an EDL or CUE
    // sheet, a reference movie or linked Matroska segments saved as an
    // episode would otherwise make the player fetch the addresses and open
    // the files inside it. Only a server's stream address is opened with
    // references on (open()); a playlist's other entries are never loaded.
    setOption(handle, "access-references", QStringLiteral("no"));
    setOption(handle, "load-unsafe-playlists", QStringLiteral("no"));
    setOption(handle, "ordered-chapters", QStringLiteral("no"));
    setOption(handle, "input-default-bindings", QStringLiteral("no"));
    setOption(handle, "input-vo-keyboard", QStringLiteral("no"));
    setOption(handle, "osc", QStringLiteral("no"));
    setOption(handle, "terminal", QStringLiteral("no"));
    // The picture goes only to the video output the surface attaches.
    setOption(handle, "vo", QStringLiteral("libmpv"));
    // Without a choice: the desktop's sound servers, then the sound card. The
    // library's own list goes on to SDL, whose audio set-up crashes when two
    // players start it at once on a machine without sound; with none of
    // these, a player plays silently.
    setOption(handle, "ao", options.audioOutput.isEmpty() ? kDesktopAudioOutputs : options.audioOutput);
    // Stay open after the end, holding the last frame, and wait for files.
    setOption(handle, "idle", QStringLiteral("yes"));
    setOption(handle, "keep-open", QStringLiteral("yes"));
    // Subtitles are chosen by the surface, never picked up by the library.
    setOption(handle, "sub-auto", QStringLiteral("no"));
    setOption(handle, "audio-file-auto", QStringLiteral("no"));
    // Streams from media servers are checked against the system's authorities.
    setOption(handle, "tls-verify", QStringLiteral("yes"));
    const QString authorities = QStringLiteral("/etc/ssl/certs/ca-certificates.crt");
    if (QFile::exists(authorities)) setOption(handle, "tls-ca-file", authorities);
    setSubtitleStyle(handle);
    const int status = mpv_initialize(handle);
    if (status < 0) {
        mpv_terminate_destroy(handle);
        return tl::make_unexpected(
            QStringLiteral("The media player could not be started: %1").arg(libraryError(status)));
    }
    // HDR pictures are told to the display; a build without it plays anyway.
    (void)mpv_set_property_string(handle, "target-colorspace-hint", "yes");
    std::unique_ptr<MpvPlayer> player(new MpvPlayer(handle));
    return player;
}

MpvPlayer::MpvPlayer(mpv_handle* handle) : handle_(handle) {
    mpv_observe_property(handle_, timePos, "time-pos", MPV_FORMAT_DOUBLE);
    mpv_observe_property(handle_, durationProperty, "duration", MPV_FORMAT_DOUBLE);
    mpv_observe_property(handle_, pauseProperty, "pause", MPV_FORMAT_FLAG);
    mpv_observe_property(handle_, idleProperty, "idle-active", MPV_FORMAT_FLAG);
    mpv_observe_property(handle_, cacheProperty, "paused-for-cache", MPV_FORMAT_FLAG);
    mpv_observe_property(handle_, trackList, "track-list", MPV_FORMAT_NODE);
    mpv_request_log_messages(handle_, "error");
    mpv_set_wakeup_callback(handle_, &MpvPlayer::wakeUp, this);
}

MpvPlayer::~MpvPlayer() {
    Q_EMIT closing();
    // Once this returns no wake-up runs any more, so none reaches a dead object.
    mpv_set_wakeup_callback(handle_, nullptr, nullptr);
    mpv_terminate_destroy(handle_);
}

void MpvPlayer::wakeUp(void* player) {
    // Called on one of the library's threads; the events are read on ours.
    auto* self = static_cast<MpvPlayer*>(player);
    if (self->drainQueued_.exchange(true)) return;
    QMetaObject::invokeMethod(self, &MpvPlayer::drainEvents, Qt::QueuedConnection);
}

void MpvPlayer::drainEvents() {
    drainQueued_ = false;
    for (;;) {
        mpv_event* event = mpv_wait_event(handle_, 0);
        if (event->event_id == MPV_EVENT_NONE) return;
        switch (event->event_id) {
            case MPV_EVENT_PROPERTY_CHANGE: {
                const auto* property = static_cast<mpv_event_property*>(event->data);
                const bool hasValue = property->format != MPV_FORMAT_NONE && property->data;
                switch (event->reply_userdata) {
                    case timePos:
                        if (hasValue) Q_EMIT positionChanged(secondsToMicros(*static_cast<double*>(property->data)));
                        break;
                    case durationProperty:
                        Q_EMIT durationChanged(hasValue ? secondsToMicros(*static_cast<double*>(property->data))
                                                        : std::chrono::microseconds(0));
                        break;
                    case pauseProperty:
                        if (hasValue) paused_ = *static_cast<int*>(property->data) != 0;
                        updatePlaying();
                        break;
                    case idleProperty:
                        if (hasValue) idle_ = *static_cast<int*>(property->data) != 0;
                        updatePlaying();
                        break;
                    case cacheProperty:
                        Q_EMIT bufferingChanged(hasValue && *static_cast<int*>(property->data) != 0);
                        break;
                    case trackList: {
                        bool hasAudio = false;
                        bool hasVideo = false;
                        const auto* tracks = hasValue ? static_cast<mpv_node*>(property->data) : nullptr;
                        if (tracks && tracks->format == MPV_FORMAT_NODE_ARRAY) {
                            for (int i = 0; i < tracks->u.list->num; ++i) {
                                const mpv_node& track = tracks->u.list->values[i];
                                const mpv_node* type = mapValue(track, "type");
                                const mpv_node* cover = mapValue(track, "albumart");
                                if (!type || type->format != MPV_FORMAT_STRING) continue;
                                const bool isCover = cover && cover->format == MPV_FORMAT_FLAG && cover->u.flag;
                                if (qstrcmp(type->u.string, "audio") == 0) hasAudio = true;
                                if (qstrcmp(type->u.string, "video") == 0 && !isCover) hasVideo = true;
                            }
                        }
                        Q_EMIT tracksChanged(hasAudio, hasVideo);
                        break;
                    }
                    default:
                        break;
                }
                break;
            }
            case MPV_EVENT_LOG_MESSAGE: {
                const auto* message = static_cast<mpv_event_log_message*>(event->data);
                Q_EMIT errorText(QStringLiteral("%1: %2").arg(QString::fromUtf8(message->prefix),
                                                              QString::fromUtf8(message->text).trimmed()));
                break;
            }
            case MPV_EVENT_FILE_LOADED:
                loaded_ = true;
                shownOnce_ = true;
                if (pendingSeek_) {
                    (void)seek(*pendingSeek_);  // a file that cannot seek plays from where it is
                    pendingSeek_.reset();
                }
                updatePlaying();
                Q_EMIT fileLoaded();
                break;
            case MPV_EVENT_END_FILE: {
                const auto* end = static_cast<mpv_event_end_file*>(event->data);
                loaded_ = false;
                updatePlaying();
                if (end->reason == MPV_END_FILE_REASON_ERROR) {
                    const QString text = libraryError(end->error);
                    Q_EMIT errorText(text);
                    if (!shownOnce_) Q_EMIT openFailed(text);
                }
                break;
            }
            case MPV_EVENT_PLAYBACK_RESTART:
                Q_EMIT seekLanded();
                break;
            default:
                break;
        }
    }
}

void MpvPlayer::updatePlaying() {
    const bool playing = loaded_ && !paused_ && !idle_;
    if (playing == playing_) return;
    playing_ = playing;
    Q_EMIT playingChanged(playing);
}

Result<void> MpvPlayer::command(const QStringList& arguments) {
    std::vector<QByteArray> bytes;
    bytes.reserve(arguments.size());
    for (const QString& argument : arguments) bytes.push_back(argument.toUtf8());
    std::vector<const char*> pointers;
    for (const QByteArray& argument : bytes) pointers.push_back(argument.constData());
    pointers.push_back(nullptr);
    const int status = mpv_command(handle_, pointers.data());
    if (status < 0) return tl::make_unexpected(libraryError(status));
    return {};
}

Result<void> MpvPlayer::open(const QString& path, bool play, std::chrono::milliseconds start) {
    loaded_ = false;
    shownOnce_ = false;
    pendingSeek_.reset();
    const int status = mpv_set_property_string(handle_, "pause", play ? "no" : "yes");
    if (status < 0) return tl::make_unexpected(libraryError(status));
    const double seconds = static_cast<double>(std::max<qint64>(0, start.count())) / 1000.0;
    QString fileOptions = QStringLiteral("start=") + QString::number(seconds, 'f', 3);
    // A media server hands its streams out as HLS lists of its own segments.
    if (isWebStreamAddress(path)) fileOptions += QStringLiteral(",access-references=yes");
    return command({QStringLiteral("loadfile"), path, QStringLiteral("replace"), fileOptions});
}

Result<void> MpvPlayer::playWithoutPicture() {
    const int status = mpv_set_property_string(handle_, "vo", "null");
    if (status < 0) return tl::make_unexpected(libraryError(status));
    return {};
}

Result<void> MpvPlayer::play() {
    const int status = mpv_set_property_string(handle_, "pause", "no");
    if (status < 0) return tl::make_unexpected(libraryError(status));
    return {};
}

Result<void> MpvPlayer::pause() {
    const int status = mpv_set_property_string(handle_, "pause", "yes");
    if (status < 0) return tl::make_unexpected(libraryError(status));
    return {};
}

Result<void> MpvPlayer::seek(std::chrono::milliseconds position) {
    // The library refuses seeks while a file is still opening; the seek is
    // made as soon as it is open.
    if (!loaded_) {
        pendingSeek_ = position;
        return {};
    }
    const double seconds = static_cast<double>(std::max<qint64>(0, position.count())) / 1000.0;
    return command({QStringLiteral("seek"), QString::number(seconds, 'f', 3), QStringLiteral("absolute+exact")});
}

Result<void> MpvPlayer::setVolume(double volume) {
    double value = std::clamp(volume, 0.0, 100.0);
    const int status = mpv_set_property(handle_, "volume", MPV_FORMAT_DOUBLE, &value);
    if (status < 0) return tl::make_unexpected(libraryError(status));
    return {};
}

Result<void> MpvPlayer::addSubtitle(const QString& path) {
    return command({QStringLiteral("sub-add"), path, QStringLiteral("select")});
}

Result<void> MpvPlayer::showNoSubtitle() {
    const int status = mpv_set_property_string(handle_, "sid", "no");
    if (status < 0) return tl::make_unexpected(libraryError(status));
    return {};
}

std::optional<RawPicture> MpvPlayer::screenshot() const {
    const char* arguments[] = {"screenshot-raw", "video", nullptr};
    mpv_node result;
    if (mpv_command_ret(handle_, arguments, &result) < 0) return std::nullopt;
    std::optional<RawPicture> picture;
    const mpv_node* width = mapValue(result, "w");
    const mpv_node* height = mapValue(result, "h");
    const mpv_node* stride = mapValue(result, "stride");
    const mpv_node* format = mapValue(result, "format");
    const mpv_node* data = mapValue(result, "data");
    if (width && height && stride && format && data && width->format == MPV_FORMAT_INT64 &&
        height->format == MPV_FORMAT_INT64 && stride->format == MPV_FORMAT_INT64 &&
        format->format == MPV_FORMAT_STRING && qstrcmp(format->u.string, "bgr0") == 0 &&
        data->format == MPV_FORMAT_BYTE_ARRAY &&
        static_cast<qint64>(data->u.ba->size) >= stride->u.int64 * height->u.int64) {
        picture = RawPicture{static_cast<int>(width->u.int64), static_cast<int>(height->u.int64), stride->u.int64,
                             QByteArray(static_cast<const char*>(data->u.ba->data),
                                        static_cast<qsizetype>(stride->u.int64 * height->u.int64))};
    }
    mpv_free_node_contents(&result);
    return picture;
}

bool MpvPlayer::isPlaying() const {
    int paused = 1;
    int idle = 1;
    mpv_get_property(handle_, "pause", MPV_FORMAT_FLAG, &paused);
    mpv_get_property(handle_, "idle-active", MPV_FORMAT_FLAG, &idle);
    return loaded_ && !paused && !idle;
}

std::chrono::microseconds MpvPlayer::position() const {
    double seconds = 0;
    if (mpv_get_property(handle_, "time-pos", MPV_FORMAT_DOUBLE, &seconds) < 0) return {};
    return secondsToMicros(seconds);
}

std::chrono::microseconds MpvPlayer::duration() const {
    double seconds = 0;
    if (mpv_get_property(handle_, "duration", MPV_FORMAT_DOUBLE, &seconds) < 0) return {};
    return secondsToMicros(seconds);
}

double MpvPlayer::volume() const {
    double value = 0;
    mpv_get_property(handle_, "volume", MPV_FORMAT_DOUBLE, &value);
    return value;
}

bool MpvPlayer::pictureConfigured() const {
    int configured = 0;
    mpv_get_property(handle_, "vo-configured", MPV_FORMAT_FLAG, &configured);
    return configured != 0;
}

qint64 MpvPlayer::framesDroppedByOutput() const {
    int64_t dropped = 0;
    mpv_get_property(handle_, "frame-drop-count", MPV_FORMAT_INT64, &dropped);
    return dropped;
}

std::optional<qint64> MpvPlayer::shownSubtitleTrack() const {
    int64_t id = 0;
    if (mpv_get_property(handle_, "sid", MPV_FORMAT_INT64, &id) < 0) return std::nullopt;
    return id;
}

}  // namespace vlx

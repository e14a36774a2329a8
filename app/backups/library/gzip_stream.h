#pragma once

// The gzip layer of a backup payload: one gzip member written with fixed
// settings, and read back as a stream that never holds more than a slice of
// the decompressed text at once, so a hostile file is refused by its size
// before it can take the memory that size would need.

#include <QByteArray>

#include <cstddef>
#include <memory>
#include <streambuf>
#include <string>
#include <string_view>

namespace vlx {

// A decompressed payload is never allowed past 2 GiB.
inline constexpr qint64 kBackupInflateLimit = qint64{2} * 1024 * 1024 * 1024;
// The input and output slices of the decoder.
inline constexpr int kGzipSliceBytes = 64 * 1024;

// Whether the bytes begin with the gzip signature 1F 8B.
[[nodiscard]] bool hasGzipSignature(const QByteArray& bytes);

// Compresses text as one gzip member (deflate level 6, 15-bit window, memory
// level 8, default strategy) while it is appended piece by piece. Appended
// text is cut into slices of 1 MiB that threads of the writer's own deflate
// side by side while the caller goes on writing: each slice is primed with
// the 32 KiB of text before it and ends on a byte boundary (a sync flush), so
// the slices' streams joined in order are the member's one deflate stream and
// their checksums combine into its CRC-32. At most two slices a thread are in
// work, so the memory stays bounded however long the text. A text of one
// slice is deflated on the caller's thread when the member is finished.
class GzipWriter {
public:
    GzipWriter();
    ~GzipWriter();
    GzipWriter(const GzipWriter&) = delete;
    GzipWriter& operator=(const GzipWriter&) = delete;

    void append(std::string_view text);
    // Ends the member and hands over the stream; the writer is spent.
    [[nodiscard]] QByteArray finish();
    // Bytes appended so far, before compression.
    qint64 originalBytes() const { return original_; }

private:
    struct Work;
    // Hands the gathered text over as the next slice.
    void handOver(bool last);

    std::unique_ptr<Work> work_;
    std::string gathered_;
    // The last 32 KiB of the text handed over: the next slice's dictionary.
    std::string window_;
    QByteArray out_;
    unsigned long crc_ = 0;
    qint64 original_ = 0;
};

// One gzip member as text for a stream reader: decompressed in slices as it
// is read. Reading stops at the first fault; `state()` tells what happened.
class GzipReadBuffer final : public std::streambuf {
public:
    enum class State : quint8 {
        Reading,   // more may come
        Complete,  // the member ended where the input ended
        Damaged,   // not gzip, a broken stream, a truncated member or bytes after it
        TooLarge,  // the decompressed text would pass the limit
    };

    explicit GzipReadBuffer(const QByteArray& gzip, qint64 limit = kBackupInflateLimit);
    ~GzipReadBuffer() override;
    GzipReadBuffer(const GzipReadBuffer&) = delete;
    GzipReadBuffer& operator=(const GzipReadBuffer&) = delete;

    State state() const { return state_; }
    qint64 producedBytes() const { return produced_; }

protected:
    int_type underflow() override;

private:
    struct Stream;
    std::unique_ptr<Stream> stream_;
    const QByteArray& input_;
    qsizetype consumed_ = 0;
    qint64 limit_;
    qint64 produced_ = 0;
    QByteArray slice_;
    State state_ = State::Reading;
};

}  // namespace vlx

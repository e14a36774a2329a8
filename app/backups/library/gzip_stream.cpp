#include "app/backups/library/gzip_stream.h"

#include <zlib.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>

namespace vlx {

namespace {

// 15-bit window with the gzip wrapper (and nothing else) on both sides.
constexpr int kGzipWindowBits = 15 + 16;
constexpr int kDeflateLevel = 6;
constexpr int kDeflateMemoryLevel = 8;

}  // namespace

bool hasGzipSignature(const QByteArray& bytes) {
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1F &&
           static_cast<unsigned char>(bytes[1]) == 0x8B;
}

struct GzipWriter::Stream {
    z_stream z{};
    std::mutex lock;
    std::condition_variable changed;
    std::deque<std::string> waiting;
    bool ending = false;
    std::exception_ptr failure;
    std::thread compressor;
};

namespace {

constexpr std::size_t kGzipGatherBytes = std::size_t{1} << 20;
constexpr std::size_t kGzipWaitingSlices = 4;

}  // namespace

GzipWriter::GzipWriter() : stream_(std::make_unique<Stream>()) {
    if (deflateInit2(&stream_->z, kDeflateLevel, Z_DEFLATED, kGzipWindowBits, kDeflateMemoryLevel,
                     Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("the gzip compressor could not start");
    }
}

GzipWriter::~GzipWriter() {
    if (stream_->compressor.joinable()) {
        {
            const std::lock_guard guard(stream_->lock);
            stream_->ending = true;
            stream_->waiting.clear();
        }
        stream_->changed.notify_all();
        stream_->compressor.join();
    }
    deflateEnd(&stream_->z);
}

void GzipWriter::deflateInput(std::string_view text, int flush) {
    char buffer[kGzipSliceBytes];
    do {
        const auto piece = std::min<std::size_t>(text.size(), std::size_t{1} << 30);
        stream_->z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
        stream_->z.avail_in = static_cast<uInt>(piece);
        const int pieceFlush = piece == text.size() ? flush : Z_NO_FLUSH;
        int status = Z_OK;
        do {
            stream_->z.next_out = reinterpret_cast<Bytef*>(buffer);
            stream_->z.avail_out = sizeof buffer;
            status = deflate(&stream_->z, pieceFlush);
            if (status == Z_STREAM_ERROR) throw std::runtime_error("the gzip compressor failed");
            out_.append(buffer, static_cast<qsizetype>(sizeof buffer - stream_->z.avail_out));
        } while (stream_->z.avail_out == 0 || (pieceFlush == Z_FINISH && status != Z_STREAM_END));
        text.remove_prefix(piece);
    } while (!text.empty());
}

void GzipWriter::compressSlices() {
    for (;;) {
        std::string slice;
        {
            std::unique_lock guard(stream_->lock);
            stream_->changed.wait(guard, [&] { return stream_->ending || !stream_->waiting.empty(); });
            if (stream_->waiting.empty()) return;
            slice = std::move(stream_->waiting.front());
            stream_->waiting.pop_front();
        }
        stream_->changed.notify_all();
        try {
            deflateInput(slice, Z_NO_FLUSH);
        } catch (...) {
            const std::lock_guard guard(stream_->lock);
            stream_->failure = std::current_exception();
            stream_->waiting.clear();
            return;
        }
    }
}

void GzipWriter::handOver(std::string slice) {
    if (!stream_->compressor.joinable()) stream_->compressor = std::thread([this] { compressSlices(); });
    {
        std::unique_lock guard(stream_->lock);
        stream_->changed.wait(
            guard, [&] { return stream_->waiting.size() < kGzipWaitingSlices || stream_->failure != nullptr; });
        if (stream_->failure) std::rethrow_exception(stream_->failure);
        stream_->waiting.push_back(std::move(slice));
    }
    stream_->changed.notify_all();
}

void GzipWriter::append(std::string_view text) {
    original_ += static_cast<qint64>(text.size());
    gathered_.append(text);
    if (gathered_.size() < kGzipGatherBytes) return;
    handOver(std::exchange(gathered_, {}));
}

QByteArray GzipWriter::finish() {
    if (stream_->compressor.joinable()) {
        {
            const std::lock_guard guard(stream_->lock);
            stream_->ending = true;
        }
        stream_->changed.notify_all();
        stream_->compressor.join();
        if (stream_->failure) std::rethrow_exception(stream_->failure);
    }
    deflateInput(gathered_, Z_FINISH);
    gathered_.clear();
    return std::move(out_);
}

struct GzipReadBuffer::Stream {
    z_stream z{};
    bool started = false;
};

GzipReadBuffer::GzipReadBuffer(const QByteArray& gzip, qint64 limit)
    : stream_(std::make_unique<Stream>()), input_(gzip), limit_(limit) {
    if (inflateInit2(&stream_->z, kGzipWindowBits) != Z_OK) {
        state_ = State::Damaged;
        return;
    }
    stream_->started = true;
    slice_.resize(kGzipSliceBytes);
}

GzipReadBuffer::~GzipReadBuffer() {
    if (stream_->started) inflateEnd(&stream_->z);
}

GzipReadBuffer::int_type GzipReadBuffer::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    while (state_ == State::Reading) {
        if (stream_->z.avail_in == 0) {
            const qsizetype left = input_.size() - consumed_;
            if (left == 0) {
                // The input ended inside the member.
                state_ = State::Damaged;
                break;
            }
            const qsizetype piece = std::min<qsizetype>(left, kGzipSliceBytes);
            stream_->z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input_.constData() + consumed_));
            stream_->z.avail_in = static_cast<uInt>(piece);
            consumed_ += piece;
        }
        stream_->z.next_out = reinterpret_cast<Bytef*>(slice_.data());
        stream_->z.avail_out = static_cast<uInt>(slice_.size());
        const int status = inflate(&stream_->z, Z_NO_FLUSH);
        const qint64 made = slice_.size() - static_cast<qint64>(stream_->z.avail_out);
        if (status != Z_OK && status != Z_STREAM_END && !(status == Z_BUF_ERROR && made > 0)) {
            state_ = State::Damaged;
            break;
        }
        if (produced_ + made > limit_) {
            state_ = State::TooLarge;
            break;
        }
        produced_ += made;
        if (status == Z_STREAM_END) {
            // A second member or any other bytes after the first are not ours.
            const bool trailing = stream_->z.avail_in > 0 || consumed_ < input_.size();
            state_ = trailing ? State::Damaged : State::Complete;
            if (trailing) break;
        }
        if (made > 0) {
            setg(slice_.data(), slice_.data(), slice_.data() + made);
            return traits_type::to_int_type(*gptr());
        }
    }
    return traits_type::eof();
}

}  // namespace vlx

#include "app/backups/library/gzip_stream.h"

#include "app/backups/library/in_order_work.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>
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

namespace {

constexpr std::size_t kGzipSliceTextBytes = std::size_t{1} << 20;
constexpr std::size_t kDeflateWindowBytes = std::size_t{32} << 10;
// A raw deflate stream: the writer puts the gzip header and trailer around it.
constexpr int kRawWindowBits = -15;
// The gzip header zlib writes at level 6: no name, no time, Unix.
constexpr char kGzipHeader[] = {'\x1F', '\x8B', 8, 0, 0, 0, 0, 0, 0, 3};

void appendLittleEndian32(QByteArray& out, unsigned long value) {
    for (int shift = 0; shift < 32; shift += 8) out.append(static_cast<char>((value >> shift) & 0xFF));
}

}  // namespace

struct GzipWriter::Work {
    struct DeflatedSlice {
        std::string bytes;
        unsigned long crc = 0;
        std::size_t textBytes = 0;
        bool failed = false;
    };

    // One slice as raw deflate with the member's settings, primed with the
    // text before it; the last one ends the stream, any other ends on a byte
    // boundary.
    static DeflatedSlice deflateSlice(const std::string& text, const std::string& dictionary, bool last);

    explicit Work(GzipWriter& writer)
        : slices(backupWorkThreads(), [&writer](DeflatedSlice&& slice) { join(writer, slice); }) {}

    // The slice's stream after those before it in the member.
    static void join(GzipWriter& writer, const DeflatedSlice& slice) {
        if (slice.failed) throw std::runtime_error("the gzip compressor failed");
        writer.out_.append(slice.bytes.data(), static_cast<qsizetype>(slice.bytes.size()));
        writer.crc_ = crc32_combine(writer.crc_, slice.crc, static_cast<z_off_t>(slice.textBytes));
    }

    InOrderWork<DeflatedSlice> slices;
};

GzipWriter::Work::DeflatedSlice GzipWriter::Work::deflateSlice(const std::string& text, const std::string& dictionary,
                                                               bool last) {
    DeflatedSlice slice;
    slice.textBytes = text.size();
    slice.crc = crc32_z(0, reinterpret_cast<const Bytef*>(text.data()), text.size());
    z_stream z{};
    if (deflateInit2(&z, kDeflateLevel, Z_DEFLATED, kRawWindowBits, kDeflateMemoryLevel, Z_DEFAULT_STRATEGY) != Z_OK) {
        slice.failed = true;
        return slice;
    }
    if (!dictionary.empty() && deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(dictionary.data()),
                                                    static_cast<uInt>(dictionary.size())) != Z_OK) {
        slice.failed = true;
    }
    const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    // Library text shrinks to a tenth or less; the buffer grows when it does not.
    slice.bytes.resize(text.size() / 8 + 4096);
    std::size_t written = 0;
    int status = Z_OK;
    while (!slice.failed) {
        if (written == slice.bytes.size()) slice.bytes.resize(2 * written);
        z.next_out = reinterpret_cast<Bytef*>(slice.bytes.data() + written);
        z.avail_out = static_cast<uInt>(slice.bytes.size() - written);
        status = deflate(&z, flush);
        slice.failed = status == Z_STREAM_ERROR;
        written = slice.bytes.size() - z.avail_out;
        if (z.avail_in == 0 && z.avail_out > 0 && (!last || status == Z_STREAM_END)) break;
    }
    slice.bytes.resize(written);
    deflateEnd(&z);
    return slice;
}

GzipWriter::GzipWriter() {
    out_.append(kGzipHeader, sizeof kGzipHeader);
    gathered_.reserve(kGzipSliceTextBytes);
}

GzipWriter::~GzipWriter() = default;

void GzipWriter::handOver(bool last) {
    std::string text = std::exchange(gathered_, {});
    std::string dictionary = window_;
    if (text.size() >= kDeflateWindowBytes) {
        window_.assign(text, text.size() - kDeflateWindowBytes);
    } else {
        window_ += text;
        if (window_.size() > kDeflateWindowBytes) window_.erase(0, window_.size() - kDeflateWindowBytes);
    }
    if (!work_ && last) {
        // The whole text is one slice: no thread is worth starting for it.
        Work::join(*this, Work::deflateSlice(text, dictionary, true));
        return;
    }
    if (!last) gathered_.reserve(kGzipSliceTextBytes);
    if (!work_) work_ = std::make_unique<Work>(*this);
    work_->slices.add([text = std::move(text), dictionary = std::move(dictionary), last] {
        return Work::deflateSlice(text, dictionary, last);
    });
    if (last) work_->slices.finish();
}

void GzipWriter::append(std::string_view text) {
    original_ += static_cast<qint64>(text.size());
    while (!text.empty()) {
        const std::size_t taken = std::min(text.size(), kGzipSliceTextBytes - gathered_.size());
        gathered_.append(text.substr(0, taken));
        text.remove_prefix(taken);
        if (gathered_.size() == kGzipSliceTextBytes) handOver(false);
    }
}

QByteArray GzipWriter::finish() {
    handOver(true);
    appendLittleEndian32(out_, crc_);
    appendLittleEndian32(out_, static_cast<unsigned long>(original_) & 0xFFFFFFFFUL);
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

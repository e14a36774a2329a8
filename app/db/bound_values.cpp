#include "app/db/bound_values.h"

#include <algorithm>
#include <utility>

namespace vlx {

namespace {

// Each thread's scratch; a writer holds it while it writes, so that another
// writer started meanwhile on the same thread gets one of its own. One grown
// past a row's size for a long text is not kept.
thread_local QByteArray threadScratch;
constexpr qsizetype kMostScratchKept = 64 * 1024;

}  // namespace

BoundValues::Writer::Writer(std::size_t mostValues)
    : encoder_(QStringConverter::Utf8, QStringConverter::Flag::Stateless),
      scratch_(std::exchange(threadScratch, {})),
      kindsOffset_(mostValues * sizeof(qint64)),
      textsOffset_(kindsOffset_ + mostValues),
      textsEnd_(static_cast<qsizetype>(textsOffset_)) {
    if (scratch_.size() < textsEnd_) scratch_.resize(textsEnd_);
}

BoundValues::Writer::~Writer() {
    if (scratch_.size() <= kMostScratchKept && scratch_.size() > threadScratch.size()) {
        threadScratch = std::move(scratch_);
    }
}

void BoundValues::Writer::addText(QStringView text) {
    const qsizetype room = textsEnd_ + encoder_.requiredSpace(text.size());
    if (scratch_.size() < room) scratch_.resize(std::max(room, 2 * scratch_.size()));
    char* const start = scratch_.data() + textsEnd_;
    char* const end = encoder_.appendToBuffer(start, text);
    const TextPlace place{static_cast<qint32>(textsEnd_ - static_cast<qsizetype>(textsOffset_)),
                          static_cast<qint32>(end - start)};
    addSlot(Kind::Text, place);
    textsEnd_ += end - start;
}

void BoundValues::Writer::add(const SqlValue& value) {
    if (const auto* integer = std::get_if<qint64>(&value)) {
        addInteger(*integer);
    } else if (const auto* real = std::get_if<double>(&value)) {
        addReal(*real);
    } else if (const auto* text = std::get_if<QString>(&value)) {
        addText(*text);
    } else {
        addNull();
    }
}

BoundValues BoundValues::Writer::finish() const {
    BoundValues values;
    values.count_ = count_;
    const qsizetype textsSize = textsEnd_ - static_cast<qsizetype>(textsOffset_);
    values.data_ = QByteArray(static_cast<qsizetype>(values.textsOffset()) + textsSize, Qt::Uninitialized);
    char* const out = values.data_.data();
    const char* const in = scratch_.constData();
    std::memcpy(out, in, count_ * sizeof(qint64));
    std::memcpy(out + values.kindsOffset(), in + kindsOffset_, count_);
    std::memcpy(out + values.textsOffset(), in + textsOffset_, static_cast<std::size_t>(textsSize));
    return values;
}

BoundValues::BoundValues(const SqlParams& params) {
    Writer writer(params.size());
    for (const SqlValue& value : params) writer.add(value);
    *this = writer.finish();
}

}  // namespace vlx

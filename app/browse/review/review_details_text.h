#pragma once

#include "app/browse/review/review_queue.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vlx {

// What the details panel of a review item says, section by section; the
// panel only lays it out.

struct ReviewDetailRow {
    QString label;
    QString value;
    bool operator==(const ReviewDetailRow&) const = default;
};

struct ReviewDetailsText {
    QString title;        // the display name
    QString subtitle;     // "Film", "TV episode" or "TV episode · S01E02"
    QStringList reasons;  // "• <sentence>", most pressing first
    std::vector<ReviewDetailRow> file;
    std::vector<ReviewDetailRow> library;  // "What VLX has"
    std::vector<ReviewDetailRow> media;    // empty: "VLX has not read this file's media details yet."
};

// `episode` and `film` are the rows the queue holds for the item's path.
ReviewDetailsText reviewDetailsText(const ReviewItem& item, const std::optional<LibraryEpisode>& episode,
                                    const std::optional<LibraryMovie>& film);

// "800 kbps", "4.5 Mbps", "12 Mbps".
QString formatReviewBitRate(qint64 bitsPerSecond);

}  // namespace vlx

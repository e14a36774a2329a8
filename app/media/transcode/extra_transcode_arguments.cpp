#include "app/media/transcode/extra_transcode_arguments.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <string_view>

namespace vlx {
namespace {

enum class ValueKind {
    none,     // a switch without a value
    number,   // "23", "-1", "2.5", "5M"
    rate,     // "30", "30000/1001", "16:9"
    word,     // encoder, preset, pixel format, "+faststart"
    filters,  // one simple filter chain
    streams,  // a stream selection of the one input
    metadata  // "key=value"
};

struct AllowedOption {
    std::string_view name;
    ValueKind value;
    bool takesStreamSpecifier;
};

// Options that tune the encode of the one input into the one output; none of
// them names a file.
constexpr std::array kAllowedOptions{
    AllowedOption{"-an", ValueKind::none, false},
    AllowedOption{"-vn", ValueKind::none, false},
    AllowedOption{"-sn", ValueKind::none, false},
    AllowedOption{"-dn", ValueKind::none, false},
    AllowedOption{"-shortest", ValueKind::none, false},
    AllowedOption{"-c", ValueKind::word, true},
    AllowedOption{"-codec", ValueKind::word, true},
    AllowedOption{"-vcodec", ValueKind::word, false},
    AllowedOption{"-acodec", ValueKind::word, false},
    AllowedOption{"-b", ValueKind::number, true},
    AllowedOption{"-q", ValueKind::number, true},
    AllowedOption{"-qscale", ValueKind::number, true},
    AllowedOption{"-crf", ValueKind::number, true},
    AllowedOption{"-qp", ValueKind::number, true},
    AllowedOption{"-cq", ValueKind::number, true},
    AllowedOption{"-global_quality", ValueKind::number, true},
    AllowedOption{"-maxrate", ValueKind::number, true},
    AllowedOption{"-minrate", ValueKind::number, true},
    AllowedOption{"-bufsize", ValueKind::number, true},
    AllowedOption{"-preset", ValueKind::word, true},
    AllowedOption{"-tune", ValueKind::word, true},
    AllowedOption{"-profile", ValueKind::word, true},
    AllowedOption{"-level", ValueKind::word, true},
    AllowedOption{"-rc", ValueKind::word, true},
    AllowedOption{"-multipass", ValueKind::word, true},
    AllowedOption{"-b_ref_mode", ValueKind::word, true},
    AllowedOption{"-spatial_aq", ValueKind::number, true},
    AllowedOption{"-temporal_aq", ValueKind::number, true},
    AllowedOption{"-rc-lookahead", ValueKind::number, true},
    AllowedOption{"-cpu-used", ValueKind::number, true},
    AllowedOption{"-row-mt", ValueKind::number, true},
    AllowedOption{"-deadline", ValueKind::word, true},
    AllowedOption{"-g", ValueKind::number, true},
    AllowedOption{"-keyint_min", ValueKind::number, true},
    AllowedOption{"-sc_threshold", ValueKind::number, true},
    AllowedOption{"-bf", ValueKind::number, true},
    AllowedOption{"-refs", ValueKind::number, true},
    AllowedOption{"-pix_fmt", ValueKind::word, true},
    AllowedOption{"-r", ValueKind::rate, true},
    AllowedOption{"-aspect", ValueKind::rate, true},
    AllowedOption{"-fps_mode", ValueKind::word, true},
    AllowedOption{"-vsync", ValueKind::word, false},
    AllowedOption{"-ac", ValueKind::number, true},
    AllowedOption{"-ar", ValueKind::number, true},
    AllowedOption{"-sample_fmt", ValueKind::word, true},
    AllowedOption{"-tag", ValueKind::word, true},
    AllowedOption{"-disposition", ValueKind::word, true},
    AllowedOption{"-strict", ValueKind::word, true},
    AllowedOption{"-threads", ValueKind::number, false},
    AllowedOption{"-max_muxing_queue_size", ValueKind::number, true},
    AllowedOption{"-movflags", ValueKind::word, false},
    AllowedOption{"-avoid_negative_ts", ValueKind::word, false},
    AllowedOption{"-map_chapters", ValueKind::number, false},
    AllowedOption{"-map", ValueKind::streams, false},
    AllowedOption{"-metadata", ValueKind::metadata, true},
    AllowedOption{"-vf", ValueKind::filters, false},
    AllowedOption{"-af", ValueKind::filters, false},
    AllowedOption{"-filter", ValueKind::filters, true},
};

// Filters that only compute on the frames or samples they are given: none of
// them reads, writes or sends anything.
constexpr auto kAllowedFilters = std::to_array<std::string_view>({
    "scale",      "crop",       "pad",     "fps",         "setsar",   "setdar",    "format",    "yadif",   "bwdif",
    "hqdn3d",     "nlmeans",    "unsharp", "deblock",     "deband",   "gradfun",   "transpose", "hflip",   "vflip",
    "eq",         "colorspace", "zscale",  "tonemap",     "volume",   "aresample", "atempo",    "aformat", "loudnorm",
    "dynaudnorm", "highpass",   "lowpass", "acompressor", "alimiter", "setpts",
});

const AllowedOption* allowedOption(const QString& name) {
    const QByteArray latin = name.toLatin1();
    const std::string_view wanted(latin.constData(), std::size_t(latin.size()));
    const auto found = std::find_if(kAllowedOptions.begin(), kAllowedOptions.end(),
                                    [&](const AllowedOption& option) { return option.name == wanted; });
    return found == kAllowedOptions.end() ? nullptr : &*found;
}

bool matchesWhole(const QString& text, const char* pattern) {
    const QRegularExpression expression(QRegularExpression::anchoredPattern(QLatin1String(pattern)));
    return expression.match(text).hasMatch();
}

// The allowed option a piece such as "-c:v" or "-b:a:1" names, when its stream
// specifier (if any) is one that option takes.
const AllowedOption* allowedOptionFor(const QString& piece) {
    const qsizetype colon = piece.indexOf(QLatin1Char(':'));
    const AllowedOption* option = allowedOption(colon < 0 ? piece : piece.left(colon));
    if (!option || colon < 0) return option;
    const bool specifierFits =
        option->takesStreamSpecifier && matchesWhole(piece.mid(colon + 1), R"(([vasdtV]|[0-9]+)(:([vasdtV]|[0-9]+))*)");
    return specifierFits ? option : nullptr;
}

// No quoting, escaping, labels or second chain: FFmpeg then splits the chain
// exactly where this check does, at its commas.
std::optional<QString> filterChainRefusal(const QString& chain) {
    if (!matchesWhole(chain, R"([A-Za-z0-9_.:=,+*/()-]+)")) {
        return QStringLiteral(
                   "The filters \"%1\" must form one simple chain, without quotes, escapes, labels or "
                   "a second chain.")
            .arg(chain);
    }
    for (const QString& filter : chain.split(QLatin1Char(','))) {
        const QString name = filter.section(QLatin1Char('='), 0, 0);
        const QByteArray latin = name.toLatin1();
        const std::string_view wanted(latin.constData(), std::size_t(latin.size()));
        if (std::find(kAllowedFilters.begin(), kAllowedFilters.end(), wanted) == kAllowedFilters.end()) {
            return QStringLiteral("The filter \"%1\" may not be used in extra arguments.").arg(name);
        }
        // Newer FFmpeg reads the value of a filter option written "/name" from
        // the file the value names.
        const QStringList options = filter.section(QLatin1Char('='), 1).split(QLatin1Char(':'));
        if (std::any_of(options.begin(), options.end(),
                        [](const QString& setting) { return setting.startsWith(QLatin1Char('/')); })) {
            return QStringLiteral("The filter \"%1\" may not read an option from a file.").arg(filter);
        }
    }
    return std::nullopt;
}

std::optional<QString> valueRefusal(const QString& option, ValueKind kind, const QString& value) {
    bool fits = false;
    switch (kind) {
        case ValueKind::none:
            return std::nullopt;
        case ValueKind::number:
            fits = matchesWhole(value, R"(-?[0-9]+(\.[0-9]+)?[kKMG]?)");
            break;
        case ValueKind::rate:
            fits = matchesWhole(value, R"([0-9]+(\.[0-9]+)?([/:][0-9]+(\.[0-9]+)?)?)");
            break;
        case ValueKind::word:
            fits = matchesWhole(value, R"([A-Za-z0-9_.+-]+)") && !value.startsWith(QLatin1String("--"));
            break;
        case ValueKind::streams:
            fits = matchesWhole(value, R"(-?0(:[A-Za-z0-9_]+)*\??)");
            break;
        case ValueKind::metadata:
            fits = matchesWhole(value, R"([A-Za-z0-9_.:+-]+=[A-Za-z0-9_.:+=-]*)");
            break;
        case ValueKind::filters:
            return filterChainRefusal(value);
    }
    if (fits) return std::nullopt;
    return QStringLiteral("\"%1\" is not a value that \"%2\" takes.").arg(value, option);
}

}  // namespace

ExtraTranscodeArguments parseExtraTranscodeArguments(const QString& text) {
    ExtraTranscodeArguments checked;
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format) {
            checked.refusals << QStringLiteral("Extra arguments may not hold control characters.");
            return checked;
        }
    }
    const QStringList pieces = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const auto isOption = [](const QString& piece) { return piece.size() >= 2 && piece.startsWith(QLatin1Char('-')); };
    qsizetype i = 0;
    while (i < pieces.size()) {
        const QString& piece = pieces[i++];
        if (!isOption(piece)) {
            checked.refusals
                << QStringLiteral("\"%1\" is not an option: FFmpeg would take it as another output file.").arg(piece);
            continue;
        }
        const AllowedOption* option = allowedOptionFor(piece);
        if (!option) {
            QString refusal = QStringLiteral("\"%1\" is not an FFmpeg option that extra arguments may set").arg(piece);
            if (i < pieces.size() && !isOption(pieces[i])) {
                refusal += QStringLiteral(" (left out with \"%1\")").arg(pieces[i++]);
            }
            checked.refusals << refusal + QLatin1Char('.');
            continue;
        }
        if (option->value == ValueKind::none) {
            checked.accepted << piece;
            continue;
        }
        // An option where the value should be is the next option, not a value.
        const auto refusal = i < pieces.size() ? valueRefusal(piece, option->value, pieces[i]) : std::nullopt;
        if (i >= pieces.size() || (refusal && allowedOptionFor(pieces[i]))) {
            checked.refusals << QStringLiteral("\"%1\" needs a value.").arg(piece);
            continue;
        }
        const QString& value = pieces[i++];
        if (refusal) {
            checked.refusals << *refusal;
            continue;
        }
        checked.accepted << piece << value;
    }
    return checked;
}

}  // namespace vlx

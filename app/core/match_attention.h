#pragma once

namespace vlx {

// What a show, film or episode needs of the user about its match, as its
// badge flags it: it may not be a show at all, its file name and match
// disagree, it has no match, or its automatic match is too unsure to trust.
// The library decides it from the match states; the kit's badge takes its
// colour and tooltip from it.
enum class MatchAttention { notAShow, checkMatch, needsMatch, needsVerification };

}  // namespace vlx

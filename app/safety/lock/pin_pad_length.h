#pragma once

namespace vlx {

class SettingsStore;

inline constexpr int kShortestPin = 4;
inline constexpr int kLongestPin = 8;

// How many digits the lock screen's PIN pad takes and when it checks them.
struct PinPadLength {
    int maxDigits = kLongestPin;
    // True: check as soon as the last place is filled. False: the stored
    // length is not to be trusted, so the pad takes up to `maxDigits` and
    // checks only when the user presses Enter.
    bool submitWhenFull = false;

    // Whether Enter may check an entry of this many digits: one shorter than
    // any PIN is never checked, so it never counts as a wrong attempt.
    bool mayCheckOnEnter(int digits) const { return !submitWhenFull && digits >= kShortestPin; }
};

// From "pin_length", which `setPin` writes. A length that is absent or not
// one a PIN can have (a settings file set aside, restored or edited) must
// never make the pad check a wrong number of digits: each such check would
// count as a wrong attempt, and with the erase on, the program would erase
// itself while the user types the right PIN.
PinPadLength pinPadLength(const SettingsStore& settings);

}  // namespace vlx

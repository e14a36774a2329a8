#pragma once

#include <QString>

#include <tl/expected.hpp>

#include <utility>

namespace vlx {

// What a fallible call gives back: its value, or what went wrong (by default a
// sentence a user can read). It is `tl::expected` under a name of our own that
// cannot be dropped silently: a call whose result is ignored is a compile
// warning, and the build treats warnings as errors. A caller that really has
// nothing to do with a failure says so with a `(void)` and a comment.
//
// This header is a vocabulary type with no code behind it, so the platform
// layer below core may use it too.
template <class T, class E = QString>
class [[nodiscard]] Result : public tl::expected<T, E> {
public:
    using Base = tl::expected<T, E>;
    using Base::Base;

    Result() = default;
    Result(const Base& other) : Base(other) {}
    Result(Base&& other) noexcept(std::is_nothrow_move_constructible_v<Base>) : Base(std::move(other)) {}

    // Spelled out so that comparing two results does not also match the
    // base's comparison of a result with a plain value.
    friend bool operator==(const Result& a, const Result& b) {
        return static_cast<const Base&>(a) == static_cast<const Base&>(b);
    }
};

}  // namespace vlx

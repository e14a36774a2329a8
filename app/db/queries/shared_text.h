#pragma once

#include <QAtomicInt>
#include <QString>

#include <optional>
#include <utility>

namespace vlx {

namespace detail {

// One text and the count of its holders; never changed once made.
struct SharedTextNode {
    explicit SharedTextNode(QString value) : text(std::move(value)) {}
    QAtomicInt holders{1};
    const QString text;
};

// A reference to a `SharedTextNode`, or to none: a pointer wide, so a record
// that keeps many texts its rows repeat pays eight bytes for each instead of
// a whole QString (24) or std::optional<QString> (32). Copies share the node.
class SharedTextRef {
public:
    SharedTextRef() = default;
    explicit SharedTextRef(QString text) : node_(new SharedTextNode(std::move(text))) {}
    SharedTextRef(const SharedTextRef& other) : node_(other.node_) {
        if (node_ != nullptr) node_->holders.ref();
    }
    SharedTextRef(SharedTextRef&& other) noexcept : node_(std::exchange(other.node_, nullptr)) {}
    SharedTextRef& operator=(SharedTextRef other) noexcept {
        std::swap(node_, other.node_);
        return *this;
    }
    ~SharedTextRef() {
        if (node_ != nullptr && !node_->holders.deref()) delete node_;
    }

    bool isSet() const { return node_ != nullptr; }
    // The text; a null QString for none.
    const QString& text() const {
        static const QString none;
        return node_ != nullptr ? node_->text : none;
    }

private:
    SharedTextNode* node_ = nullptr;
};

}  // namespace detail

// A text (never none) that many records hold the same: it reads as a const
// QString, and a copy of the value shares its one node.
class SharedText {
public:
    SharedText() = default;
    SharedText(QString text) : ref_(std::move(text)) {}  // NOLINT(google-explicit-constructor)

    const QString& text() const { return ref_.text(); }
    operator const QString&() const { return text(); }  // NOLINT(google-explicit-constructor)
    const QString* operator->() const { return &text(); }
    bool isEmpty() const { return text().isEmpty(); }
    void clear() { ref_ = {}; }

    friend bool operator==(const SharedText& a, const SharedText& b) { return a.text() == b.text(); }
    friend bool operator==(const SharedText& a, const QString& b) { return a.text() == b; }
    friend bool operator==(const SharedText& a, QLatin1StringView b) { return a.text() == b; }

private:
    friend class OptionalSharedText;
    detail::SharedTextRef ref_;
};

// An optional text that many records hold the same, with std::optional's
// reading: none, or a text that a copy shares.
class OptionalSharedText {
public:
    OptionalSharedText() = default;
    OptionalSharedText(std::nullopt_t) {}                          // NOLINT(google-explicit-constructor)
    OptionalSharedText(QString text) : ref_(std::move(text)) {}  // NOLINT(google-explicit-constructor)
    OptionalSharedText(const std::optional<QString>& text) {     // NOLINT(google-explicit-constructor)
        if (text) ref_ = detail::SharedTextRef(*text);
    }
    // The same node as `text`.
    OptionalSharedText(const SharedText& text) : ref_(text.ref_) {}  // NOLINT(google-explicit-constructor)

    bool has_value() const { return ref_.isSet(); }
    explicit operator bool() const { return has_value(); }
    // Like std::optional, only with a value.
    const QString& operator*() const { return ref_.text(); }
    const QString* operator->() const { return &ref_.text(); }
    const QString& value() const {
        if (!has_value()) throw std::bad_optional_access();
        return ref_.text();
    }
    QString value_or(const QString& otherwise) const { return has_value() ? ref_.text() : otherwise; }
    void reset() { ref_ = {}; }
    operator std::optional<QString>() const {  // NOLINT(google-explicit-constructor)
        return has_value() ? std::optional<QString>(ref_.text()) : std::nullopt;
    }

    friend bool operator==(const OptionalSharedText& a, const OptionalSharedText& b) {
        return a.has_value() == b.has_value() && (!a.has_value() || *a == *b);
    }
    friend bool operator==(const OptionalSharedText& a, const std::optional<QString>& b) {
        return a.has_value() == b.has_value() && (!a.has_value() || *a == *b);
    }
    friend bool operator==(const OptionalSharedText& a, std::nullopt_t) { return !a.has_value(); }
    friend bool operator==(const OptionalSharedText& a, const QString& b) { return a.has_value() && *a == b; }
    friend bool operator==(const OptionalSharedText& a, QLatin1StringView b) { return a.has_value() && *a == b; }

private:
    detail::SharedTextRef ref_;
};

}  // namespace vlx

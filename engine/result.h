#pragma once
// Result: what an operation that can fail for a reason someone must hear answers: its value, or
// why there is none, in words.
// Contract:
//  - A Result<T, Kind> holds either a T (a success) or a Failure: a message in words, for a player,
//    an admin or the log ("disk full", "settings.conf is a folder"), and, where callers act on the
//    kind of failure, a Kind: an enum whose value-initialised member (Kind{}) means success, as
//    `StoreStatus::Ok` does. Without a Kind, failures carry the message alone.
//  - Result<> (`Status`) and Result<void, Kind> hold no value: made by default they are a success.
//    A Result<T> is made from its value; any Result is made from Fail(message) or
//    Fail(kind, message).
//  - ok() (and the explicit bool) says which it is. message() is empty and kind() is Kind{} for a
//    success. value() may be read only from a success (asserted); valueOr(fallback), on a Result
//    about to go, moves the value out or answers the fallback. failure() hands a failure on to a
//    caller whose Result holds another value.
//  - It copies and moves as its contents do and throws nothing itself. A moved-from Result is what
//    it was, ok or not; only its value or message was moved out.
//  - [[nodiscard]]: an answer dropped unread is a compiler warning, so no failure is dropped
//    quietly. Where a caller truly has nothing to do with one, it says so with `(void)`.
#include <cassert>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>  // std::monostate

// The Kind of failures that carry only their message.
struct NoKind {
    friend bool operator==(const NoKind&, const NoKind&) = default;
};

template <typename Kind = NoKind>
struct Failure {
    Kind kind{};
    std::string message;
};

inline Failure<> Fail(std::string message) { return Failure<>{NoKind{}, std::move(message)}; }

template <typename Kind>
Failure<Kind> Fail(Kind kind, std::string message) {
    return Failure<Kind>{kind, std::move(message)};
}

template <typename T = void, typename Kind = NoKind>
class [[nodiscard]] Result {
    // A success without a value holds an empty placeholder, so that ok() is one test for both.
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

public:
    // A success without a value; only where there is none to hold.
    template <typename U = T, std::enable_if_t<std::is_void_v<U>, int> = 0>
    Result() : value_(std::monostate{}) {}
    Result(Value value) : value_(std::move(value)) {}
    Result(Failure<Kind> failure) : kind_(failure.kind), message_(std::move(failure.message)) {}

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }

    Kind kind() const { return kind_; }
    const std::string& message() const { return message_; }

    Value& value() & {
        assert(ok());
        return *value_;
    }
    const Value& value() const& {
        assert(ok());
        return *value_;
    }
    Value&& value() && {
        assert(ok());
        return std::move(*value_);
    }

    // The value moved out, or `fallback` for a failure; ok(), kind() and message() stay as they were.
    Value valueOr(Value fallback) && { return ok() ? std::move(*value_) : std::move(fallback); }

    // The failure, to be answered by a caller whose Result holds another value (asserted to be one).
    Failure<Kind> failure() const {
        assert(!ok());
        return Failure<Kind>{kind_, message_};
    }

private:
    // Either the value is there, or kind_ and message_ say why not; a success keeps them empty.
    std::optional<Value> value_;
    Kind kind_{};
    std::string message_;
};

// An operation that answers only whether it worked, and why not.
using Status = Result<>;

#pragma once
#include <string>
#include <utility>
#include <variant>

namespace quillwave {

// Why an operation failed, in the words the user is shown.
struct Failure {
    std::string message;
};

// What an operation that can fail gives back: its value, or the Failure that says why not.
// An operation with nothing to give back returns Result<void>; its message() is the text of
// the old convention, empty when the operation succeeded.
template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() { return std::get<0>(state_); }
    const T& value() const { return std::get<0>(state_); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    // Empty when ok.
    const std::string& message() const { return ok() ? empty() : std::get<1>(state_).message; }

private:
    static const std::string& empty()
    {
        static const std::string none;
        return none;
    }
    std::variant<T, Failure> state_;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Failure failure) : message_(std::move(failure.message)) {}

    bool ok() const { return message_.empty(); }
    explicit operator bool() const { return ok(); }
    const std::string& message() const { return message_; }

private:
    std::string message_;
};

} // namespace quillwave

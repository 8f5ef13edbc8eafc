#pragma once

#include "support/SupportTexts.h"

#include <QString>
#include <QtGlobal>

#include <optional>
#include <utility>
#include <variant>

namespace tally {

// A failed step, described the way the program describes failures to the
// user: a number and a text ("13 Type mismatch"). Low layers return it; the
// window decides whether it becomes a message box, the error reporter, the
// red background or nothing.
struct Error {
    qint32 number = 0;
    QString description;

    friend bool operator==(const Error&, const Error&) = default;
};

namespace err {
inline constexpr qint32 InvalidProcedureCall = 5;
inline constexpr qint32 Overflow = 6;
inline constexpr qint32 TypeMismatch = 13;
inline constexpr qint32 FileError = 75; // fileAccessError (support/FileError.h)
// 0x80040000: the value rule's own refusal of negative numbers.
inline constexpr qint32 NegativeValue = -2147221504;

inline Error invalidProcedureCall() {
    return {InvalidProcedureCall, QString::fromUtf8(texts::InvalidProcedureCallError)};
}
inline Error overflow() { return {Overflow, QString::fromUtf8(texts::OverflowError)}; }
inline Error typeMismatch() { return {TypeMismatch, QString::fromUtf8(texts::TypeMismatchError)}; }
inline Error negativeValue() {
    return {NegativeValue, QString::fromUtf8(texts::NegativeValueError)};
}
} // namespace err

// A value or the Error of the step that failed to produce it.
template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : m_state(std::in_place_index<1>, std::move(error)) {}

    bool ok() const noexcept { return m_state.index() == 0; }
    explicit operator bool() const noexcept { return ok(); }

    const T& value() const& { return std::get<0>(m_state); }
    T& value() & { return std::get<0>(m_state); }
    T&& value() && { return std::get<0>(std::move(m_state)); }
    T valueOr(T fallback) const { return ok() ? value() : std::move(fallback); }

    const Error& error() const& { return std::get<1>(m_state); }

private:
    std::variant<T, Error> m_state;
};

// The outcome of a step that produces nothing but may fail.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : m_error(std::move(error)) {}

    bool ok() const noexcept { return !m_error.has_value(); }
    explicit operator bool() const noexcept { return ok(); }
    const Error& error() const& { return *m_error; }

private:
    std::optional<Error> m_error;
};

using Status = Result<void>;

} // namespace tally

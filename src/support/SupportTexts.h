#pragma once

// The descriptions of the errors the low layers report, in one place. They
// are the program's own and compared exactly.
namespace tally::texts {

inline constexpr char InvalidProcedureCallError[] = "Invalid procedure call or argument";
inline constexpr char OverflowError[] = "Overflow";
inline constexpr char TypeMismatchError[] = "Type mismatch";
// The value rule's own refusal of negative numbers.
inline constexpr char NegativeValueError[] = "Значение не может быть меньше нуля.";
// A file step that failed: the path, then why.
inline constexpr char FileAccessError[] = "Path/File access error: %1: %2";

} // namespace tally::texts

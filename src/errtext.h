// Composition of the error box text, kept free of Windows so that it is
// tested natively.
#pragma once

#include <string>
#include <string_view>

// Lengths of the error reporter's buffers, terminator not counted.
constexpr std::size_t kErrorMessageMax = 49;
constexpr std::size_t kErrorCaptionMax = 26;
constexpr std::size_t kErrorTextMax = 511;

// The first `max` characters of `text`.
std::string CutText(std::string_view text, std::size_t max);

// "message" when `line` is 0, else "message, \nLine <line>, File <path>";
// the message is cut at 49 characters and the whole at 511.
std::string ComposeErrorText(std::string_view message, int line, std::string_view sourcePath);

// A string-table text with its "%s" replaced by `name` (a path the message
// is about), cut at the error box's length.
std::string NameInText(std::string_view text, std::string_view name);

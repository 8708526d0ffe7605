#pragma once
// The argument of a method called by name (SendMessage, Invoke, scripts).

#include <string>
#include <variant>

namespace engine {

/// The argument of a call by name: none, an int, a float, a bool or a text.
using MethodArg = std::variant<std::monostate, int, float, bool, std::string>;
std::string DescribeArg(const MethodArg& arg);

}  // namespace engine

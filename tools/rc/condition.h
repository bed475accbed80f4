// The integer expressions of #if and #elif, after macros and `defined` are
// replaced: C operators over 64-bit values.
#pragma once

#include <cstdint>
#include <vector>

#include "scanner.h"

namespace rc {

// Parentheses and unary operators nest at most this deep in one expression.
inline constexpr int MaxConditionNesting = 64;

// The value of the expression in tokens; a fault (a syntax error, division by
// zero, nesting past MaxConditionNesting) is reported at `at`. Arithmetic wraps
// around as two's complement instead of overflowing.
int64_t EvaluateCondition(const std::vector<Token>& tokens, const Token& at);

}  // namespace rc

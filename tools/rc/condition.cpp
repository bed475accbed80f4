// The integer expressions of #if: a recursive-descent evaluator over tokens.
#include "condition.h"

#include <string>

namespace rc {

namespace {

// Wrapping arithmetic: the values of a script's #if never overflow.
int64_t Wrap(uint64_t value) { return static_cast<int64_t>(value); }
// Signed overflow is undefined in C++, while unsigned arithmetic wraps modulo 2^64. Operands
// therefore pass through here and the result returns through Wrap: the largest int64_t plus 1
// becomes the smallest.
uint64_t Bits(int64_t value) { return static_cast<uint64_t>(value); }

// Parses and evaluates in one pass, with m_pos moving only forward. Ternary calls Binary at level
// 0, each level calls the next tighter one, and Unary at the bottom goes back to Ternary for a
// parenthesis. An object serves one expression.
class ConditionEvaluator {
public:
    ConditionEvaluator(const std::vector<Token>& tokens, const Token& at) : m_tokens(tokens), m_at(at) {}

    int64_t Evaluate() {
        int64_t value = Ternary();
        // A complete expression must use up the tokens: in "1 2" the 2 is left over, and the error
        // points at that token.
        if (m_pos != m_tokens.size()) Fail(m_tokens[m_pos], "unexpected '" + m_tokens[m_pos].text + "' in #if");
        return value;
    }

private:
    // Compares one Punct token per character of op, so "<<" has to match two tokens in a row. It
    // consumes nothing; Take does that.
    bool IsOp(const char* op) const {
        if (m_pos >= m_tokens.size() || m_tokens[m_pos].kind != TokenKind::Punct) return false;
        size_t n = std::char_traits<char>::length(op);
        if (m_pos + n > m_tokens.size()) return false;
        for (size_t k = 0; k < n; ++k) {
            const Token& t = m_tokens[m_pos + k];
            if (t.kind != TokenKind::Punct || t.text[0] != op[k]) return false;
        }
        return true;
    }
    bool Take(const char* op) {
        if (!IsOp(op)) return false;
        m_pos += std::char_traits<char>::length(op);
        return true;
    }
    // Counts one level of nesting while it lives.
    class Nesting {
    public:
        // The operand itself also counts, because Unary opens a level on each call: "((1))"
        // reaches depth 3. The limit keeps a long run of parentheses or signs from exhausting the
        // call stack.
        explicit Nesting(ConditionEvaluator& evaluator) : m_evaluator(evaluator) {
            if (++m_evaluator.m_depth > MaxConditionNesting)
                Fail(m_evaluator.m_at,
                     "expression nested more than " + std::to_string(MaxConditionNesting) + " levels deep in #if");
        }
        ~Nesting() { --m_evaluator.m_depth; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        ConditionEvaluator& m_evaluator;
    };

    int64_t Ternary() {
        int64_t c = Binary(0);
        if (Take("?")) {
            Nesting nesting(*this);  // "a ? b ? c : d : e" nests to the right
            int64_t a = Ternary();
            if (!Take(":")) Fail(m_at, "expected ':' in #if");
            // Both branches are parsed before one is chosen, since m_pos must pass the whole
            // expression: "1 ? 2 : 3" gives 2 with the 3 consumed.
            int64_t b = Ternary();
            return c ? a : b;
        }
        return c;
    }
    // Binary operators by precedence level, loosest first.
    int64_t Binary(int level) {
        static const std::vector<std::vector<const char*>> Levels = {
            {"||"},       {"&&"},     {"|"},          {"^"}, {"&"}, {"==", "!="}, {"<=", ">=", "<", ">"},
            {"<<", ">>"}, {"+", "-"}, {"*", "/", "%"}};
        // Past the tightest level there are only operands left.
        if (level == static_cast<int>(Levels.size())) return Unary();
        int64_t left = Binary(level + 1);
        // Looping here, with the right side taken one level tighter, groups operators to the left:
        // "10 - 4 - 3" goes from 10 to 6 to 3.
        for (;;) {
            const char* matched = nullptr;
            for (const char* op : Levels[static_cast<size_t>(level)]) {
                // "|" must not take the first half of "||", nor "&" of "&&", nor "<" of "<<".
                if (IsOp(op)) {
                    std::string s(op);
                    // In "a || b" the level of "|" sees a second '|' and declines, so control
                    // returns to level 0, which takes both characters.
                    if (s.size() == 1 && m_pos + 1 < m_tokens.size() && m_tokens[m_pos + 1].kind == TokenKind::Punct) {
                        char next = m_tokens[m_pos + 1].text[0];
                        if ((s == "|" && next == '|') || (s == "&" && next == '&') ||
                            (s == "<" && (next == '<' || next == '=')) || (s == ">" && (next == '>' || next == '='))) {
                            continue;
                        }
                    }
                    matched = op;
                    break;
                }
            }
            if (!matched) return left;
            Take(matched);
            int64_t right = Binary(level + 1);
            std::string op(matched);
            // right is parsed already, so the short circuit of || and && cannot leave tokens
            // unread. These two give 0 or 1: "2 && 4" is 1 where "2 & 4" is 0. Shift counts are
            // masked to 0..63, as C++ leaves larger ones undefined; "1 << 65" shifts by 1 and
            // gives 2.
            if (op == "||")
                left = (left || right);
            else if (op == "&&")
                left = (left && right);
            else if (op == "|")
                left |= right;
            else if (op == "^")
                left ^= right;
            else if (op == "&")
                left &= right;
            else if (op == "==")
                left = left == right;
            else if (op == "!=")
                left = left != right;
            else if (op == "<=")
                left = left <= right;
            else if (op == ">=")
                left = left >= right;
            else if (op == "<")
                left = left < right;
            else if (op == ">")
                left = left > right;
            else if (op == "<<")
                left = static_cast<int64_t>(static_cast<uint64_t>(left) << (right & 63));
            else if (op == ">>")
                left >>= (right & 63);
            else if (op == "+")
                left = Wrap(Bits(left) + Bits(right));
            else if (op == "-")
                left = Wrap(Bits(left) - Bits(right));
            else if (op == "*")
                left = Wrap(Bits(left) * Bits(right));
            else {
                // Only "/" and "%" get this far.
                if (right == 0) Fail(m_at, "division by zero in #if");
                // The one quotient that does not fit wraps to itself; its remainder is 0.
                if (right == -1)
                    left = op == "/" ? Wrap(0 - Bits(left)) : 0;
                else
                    left = op == "/" ? left / right : left % right;
            }
        }
    }
    // Prefix operators recurse, so the innermost applies first: "-!0" turns 0 into 1 and then into
    // -1. They bind tighter than the binary operators, which makes "-2 + 3" equal 1.
    int64_t Unary() {
        Nesting nesting(*this);
        if (Take("!")) return !Unary();
        if (Take("~")) return ~Unary();
        if (Take("-")) return Wrap(0 - Bits(Unary()));
        if (Take("+")) return Unary();
        if (Take("(")) {
            int64_t value = Ternary();
            if (!Take(")")) Fail(m_at, "expected ')' in #if");
            return value;
        }
        // Guards the read below and catches a missing operand, as in "1 +". No token is left to
        // blame, so the error goes to m_at.
        if (m_pos >= m_tokens.size()) Fail(m_at, "incomplete expression in #if");
        const Token& t = m_tokens[m_pos++];
        if (t.kind == TokenKind::Number) return t.value;
        if (t.kind == TokenKind::Identifier) return 0;  // names that are not macros count as 0
        Fail(t, "unexpected '" + t.text + "' in #if");
    }

    // Both references must stay valid while the evaluator lives; EvaluateCondition uses it up
    // within one statement.
    const std::vector<Token>& m_tokens;
    const Token& m_at;
    size_t m_pos = 0;
    int m_depth = 0;
};

}  // namespace

int64_t EvaluateCondition(const std::vector<Token>& tokens, const Token& at) {
    return ConditionEvaluator(tokens, at).Evaluate();
}

}  // namespace rc

/*
 * Parses a Plural-Forms header into an expression tree and evaluates that tree to pick a form for
 * a count. parse() cuts the two fields out of the header, the parser turns the plural expression
 * into shared constant nodes, and formFor() walks them with the count as n. A null node means a
 * syntax error and passes up through the parser until parse() returns none. Comparisons give 0 or
 * 1 as in C, so a comparison can itself be the form number.
 */
#include "platform/i18n/PluralRule.h"

#include <cctype>
#include <string>
#include <vector>

namespace i18n {

// A node of the parsed expression: a number, n, or an operator over one to three operands.
struct PluralRule::Node {
    enum class Kind { Number, Count, Not, Binary, Choice } kind = Kind::Number;
    std::int64_t number = 0;
    std::string op;
    std::vector<std::shared_ptr<const Node>> operands;
};

namespace {

using NodeRef = std::shared_ptr<const PluralRule::Node>;
using Node = PluralRule::Node;

// A recursive-descent parser of the C expression, loosest binding first.
class ExpressionParser {
public:
    explicit ExpressionParser(std::string_view text) : text_(text) {}

    NodeRef parseAll() {
        NodeRef result = choice();
        // Text left after the expression makes it invalid, so "n != 1 x" is refused instead of
        // being read as "n != 1".
        skipSpace();
        return result && position_ == text_.size() ? result : nullptr;
    }

private:
    // Binary operators from the loosest to the tightest binding.
    static constexpr std::string_view levels[][4] = {
        {"||"}, {"&&"}, {"==", "!="}, {"<=", ">=", "<", ">"}, {"+", "-"}, {"*", "/", "%"}};

    NodeRef choice() {
        NodeRef condition = binary(0);
        if (!condition || !take("?"))
            return condition;
        // Both branches parse a whole choice, so "n==1 ? 0 : n==2 ? 1 : 2" nests the second
        // condition in the else branch of the first.
        NodeRef yes = choice();
        if (!yes || !take(":"))
            return nullptr;
        NodeRef no = choice();
        if (!no)
            return nullptr;
        return std::make_shared<Node>(Node{Node::Kind::Choice, 0, "?", {condition, yes, no}});
    }

    // Operands come from the next tighter level, and the loop folds them to the left: "9-3-2"
    // becomes (9-3)-2, which is 4. Past the last level a single operand is read by unary().
    NodeRef binary(std::size_t level) {
        if (level == std::size(levels))
            return unary();
        NodeRef left = binary(level + 1);
        while (left) {
            std::string_view matched;
            // Rows with fewer than four operators are padded with empty views, which would match
            // at any position and so are skipped.
            for (std::string_view op : levels[level])
                if (!op.empty() && takeOperator(op)) {
                    matched = op;
                    break;
                }
            if (matched.empty())
                return left;
            NodeRef right = binary(level + 1);
            if (!right)
                return nullptr;
            left = std::make_shared<Node>(Node{Node::Kind::Binary, 0, std::string(matched), {left, right}});
        }
        return left;
    }

    NodeRef unary() {
        if (takeOperator("!")) {
            NodeRef operand = unary();
            return operand ? std::make_shared<Node>(Node{Node::Kind::Not, 0, "!", {operand}}) : nullptr;
        }
        // Parentheses start again at the loosest binding.
        if (take("(")) {
            NodeRef inner = choice();
            return inner && take(")") ? inner : nullptr;
        }
        skipSpace();
        if (position_ < text_.size() && text_[position_] == 'n') {
            ++position_;
            return std::make_shared<Node>(Node{Node::Kind::Count, 0, "", {}});
        }
        std::int64_t number = 0;
        std::size_t digits = 0;
        // At most nine digits are taken, which bounds the value; a tenth digit is left over and
        // makes the parse fail.
        while (position_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[position_])) &&
               digits < 9) {
            number = number * 10 + (text_[position_++] - '0');
            ++digits;
        }
        return digits ? std::make_shared<Node>(Node{Node::Kind::Number, number, "", {}}) : nullptr;
    }

    void skipSpace() {
        while (position_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[position_])))
            ++position_;
    }

    bool take(std::string_view token) {
        skipSpace();
        if (text_.substr(position_, token.size()) != token)
            return false;
        position_ += token.size();
        return true;
    }

    // Takes `op` unless it is the start of a longer operator ("<" of "<=", "!" of "!=").
    bool takeOperator(std::string_view op) {
        skipSpace();
        if (text_.substr(position_, op.size()) != op)
            return false;
        const std::size_t after = position_ + op.size();
        if (op.size() == 1 && after < text_.size() && text_[after] == '=')
            return false;
        position_ = after;
        return true;
    }

    std::string_view text_;
    std::size_t position_ = 0;
};

// For "n%10==1 ? 0 : 1" and n = 21 the remainder is 1, the comparison gives 1, and the choice
// returns its second operand, 0.
std::int64_t evaluate(const Node& node, std::int64_t n) {
    switch (node.kind) {
    case Node::Kind::Number:
        return node.number;
    case Node::Kind::Count:
        return n;
    case Node::Kind::Not:
        return !evaluate(*node.operands[0], n);
    case Node::Kind::Choice:
        return evaluate(*node.operands[0], n) ? evaluate(*node.operands[1], n)
                                              : evaluate(*node.operands[2], n);
    case Node::Kind::Binary:
        break;
    }
    const std::int64_t a = evaluate(*node.operands[0], n);
    if (node.op == "||")
        return a || evaluate(*node.operands[1], n);
    if (node.op == "&&")
        return a && evaluate(*node.operands[1], n);
    // Computed after || and && have been dealt with, since those leave the right side unevaluated
    // when the left one settles the result.
    const std::int64_t b = evaluate(*node.operands[1], n);
    if (node.op == "==")
        return a == b;
    if (node.op == "!=")
        return a != b;
    if (node.op == "<")
        return a < b;
    if (node.op == ">")
        return a > b;
    if (node.op == "<=")
        return a <= b;
    if (node.op == ">=")
        return a >= b;
    if (node.op == "+")
        return a + b;
    if (node.op == "-")
        return a - b;
    if (node.op == "*")
        return a * b;
    // A division by zero picks the first form rather than failing.
    if (b == 0)
        return 0;
    return node.op == "/" ? a / b : a % b;
}

// The value after `name=` in a header such as "nplurals=2; plural=(n != 1);", up to the ';'.
std::string_view field(std::string_view header, std::string_view name) {
    std::size_t at = 0;
    while ((at = header.find(name, at)) != std::string_view::npos) {
        // Looking for "plural" in "nplurals=2; plural=(n != 1);" first hits position 1, which
        // follows the letter n and is rejected; the hit at position 12 is followed by '=' and
        // gives "(n != 1)".
        const bool starts = at == 0 || !std::isalpha(static_cast<unsigned char>(header[at - 1]));
        std::size_t after = at + name.size();
        while (after < header.size() && header[after] == ' ')
            ++after;
        if (starts && after < header.size() && header[after] == '=') {
            const std::size_t end = header.find(';', after + 1);
            return header.substr(after + 1,
                                 end == std::string_view::npos ? header.size() - after - 1 : end - after - 1);
        }
        at = after;
    }
    return {};
}

} // namespace

// The default expression is n != 1: a count of 1 evaluates to 0 and any other count to 1.
PluralRule::PluralRule()
    : expression_(
          std::make_shared<Node>(Node{Node::Kind::Binary,
                                      0,
                                      "!=",
                                      {std::make_shared<Node>(Node{Node::Kind::Count, 0, "", {}}),
                                       std::make_shared<Node>(Node{Node::Kind::Number, 1, "", {}})}})) {}
PluralRule::~PluralRule() = default;
PluralRule::PluralRule(const PluralRule&) = default;
PluralRule& PluralRule::operator=(const PluralRule&) = default;
// Copies share one constant expression tree, but a move leaves the source without a tree.
// formFor() dereferences it, so a moved-from rule must be assigned again before it is asked for a
// form.
PluralRule::PluralRule(PluralRule&&) noexcept = default;
PluralRule& PluralRule::operator=(PluralRule&&) noexcept = default;

std::optional<PluralRule> PluralRule::parse(std::string_view header) {
    const std::string countText(field(header, "nplurals"));
    const std::string_view expression = field(header, "plural");
    int forms = 0;
    for (char c : countText) {
        if (c == ' ')
            continue;
        // Testing the value before another digit is added keeps it from overflowing: it can reach
        // 109 at most, and the next digit or the range test below refuses that.
        if (!std::isdigit(static_cast<unsigned char>(c)) || forms > 10)
            return std::nullopt;
        forms = forms * 10 + (c - '0');
    }
    // An absent or blank nplurals field leaves forms at 0 and is refused here.
    if (forms < 1 || forms > 10 || expression.empty())
        return std::nullopt;
    NodeRef parsed = ExpressionParser(expression).parseAll();
    if (!parsed)
        return std::nullopt;
    PluralRule rule;
    rule.forms_ = forms;
    rule.expression_ = std::move(parsed);
    return rule;
}

int PluralRule::formFor(std::int64_t count) const {
    const std::int64_t form = evaluate(*expression_, count);
    // A result outside 0 to forms_ - 1 picks the first form: with two forms, a result of 2 becomes
    // 0. Callers can therefore use the return value as an index without checking for negative
    // numbers.
    return form < 0 || form >= forms_ ? 0 : static_cast<int>(form);
}

} // namespace i18n

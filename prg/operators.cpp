// A result carries decimals as Clipper's do, which Xbase++ follows: + and -
// the larger of the operands', * their sum, / % and ** SET DECIMALS.
#include "prg/operators.h"

#include <algorithm>
#include <cmath>

#include "standin/xpphost.h"

namespace prg {

namespace {

// Being noreturn, it can end a branch of a function that returns a value.
[[noreturn]] void wrongTypes(const std::string& op, ContainerHandle a, ContainerHandle b,
                             const Where& at) {
    fail(at, "wrong operand types for '" + op + "': " + typeLetter(a) + " and " + typeLetter(b));
}

bool both(char type, ContainerHandle a, ContainerHandle b) {
    return typeLetter(a) == type && typeLetter(b) == type;
}

bool eitherDate(ContainerHandle a, ContainerHandle b) {
    return typeLetter(a) == 'D' || typeLetter(b) == 'D';
}

// "-" on strings moves the left operand's trailing blanks to the end.
std::string joinTrimmed(const std::string& a, const std::string& b) {
    // "ab  " - "cd" keeps "ab", appends "cd" and then the 4 - 2 = 2 blanks: "abcd  ". The length
    // is the sum of both. With a left side all blank, nothing is kept and all its blanks go
    // behind.
    size_t end = a.find_last_not_of(' ');
    std::string kept = end == std::string::npos ? std::string() : a.substr(0, end + 1);
    return kept + b + std::string(a.size() - kept.size(), ' ');
}

// Two numbers; + and - also join strings. A result beyond the floating
// range (or none, as (-8) ** 0.5) is an error, not an infinity or a NaN
// passed on.
Val arithmetic(const BinaryOperator& self, ContainerHandle a, ContainerHandle b, const Where& at) {
    // Strings are settled first, then two numbers are required. A date on either side of + or - is
    // reported as unsupported rather than as a wrong type, whatever the other operand is.
    std::string op = self.symbol;
    bool joins = op == "+" || op == "-";
    if (joins && both('C', a, b))
        return makeText(op == "+" ? bytesOf(a) + bytesOf(b) : joinTrimmed(bytesOf(a), bytesOf(b)));
    if (!both('N', a, b)) {
        if (joins && eitherDate(a, b))
            unsupported(at, "date arithmetic");
        wrongTypes(op, a, b, at);
    }
    double x = numberOf(a), y = numberOf(b);
    // Tested before computing, so that a zero divisor gets its own message instead of the overflow
    // one below.
    if ((op == "/" || op == "%") && y == 0)
        fail(at, "division by zero");
    double r = self.compute(x, y);
    if (!std::isfinite(r))
        fail(at, "numeric overflow: the result of '" + op + "' is not a finite number");
    int da = decimalsOf(a), db = decimalsOf(b);
    // 1.50 and 2.5 carry 2 and 1 decimals: their sum carries 2, their product 3, their quotient
    // DEFAULT_DECIMALS.
    int decimals = op == "+" || op == "-" ? std::max(da, db)
                   : op == "*"            ? da + db
                                          : DEFAULT_DECIMALS;
    return makeNumber(r, decimals);
}

// A substring; for two numbers, every bit set on the left is set on the
// right too.
Val contained(const BinaryOperator& self, ContainerHandle a, ContainerHandle b, const Where& at) {
    // Fractions are cut off first. 5 $ 7 holds, as 5 & 7 is 5; 8 $ 7 does not, as 8 & 7 is 0; 0 is
    // contained in every number.
    if (both('N', a, b)) {
        auto x = static_cast<long long>(std::trunc(numberOf(a)));
        auto y = static_cast<long long>(std::trunc(numberOf(b)));
        return makeLogical((x & y) == x);
    }
    if (typeLetter(b) == 'A')
        unsupported(at, "$ with an array");
    if (!both('C', a, b))
        wrongTypes(self.symbol, a, b, at);
    // The empty string is in none (Clipper), as At( "", s ) is 0.
    std::string x = bytesOf(a), y = bytesOf(b);
    return makeLogical(!x.empty() && y.find(x) != std::string::npos);
}

// -1, 0 or 1 for two values of one orderable type.
int order(ContainerHandle a, ContainerHandle b, bool exact) {
    // Callers must have checked that both types agree, as only the left one is looked at. Whatever
    // is not N, D or L is read as a string.
    char t = typeLetter(a);
    if (t == 'N') {
        double x = numberOf(a), y = numberOf(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    if (t == 'D') {
        long x = dateOf(a), y = dateOf(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    if (t == 'L')
        return logicalOf(a) - logicalOf(b);
    std::string x = bytesOf(a), y = bytesOf(b);
    // Without exact the left string is cut to the right's length: "abcd" against "abc" gives 0, so
    // both <= and >= hold. A shorter left side is not padded: "ab" against "abc" gives -1.
    if (!exact && x.size() > y.size())
        x.resize(y.size());
    int c = x.compare(y);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// = between two strings with SET EXACT OFF: a prefix match up to the right's length.
bool textEquals(const std::string& a, const std::string& b) {
    // "abc" = "ab" holds and "ab" = "abc" does not, so the operands cannot be swapped; any string
    // equals an empty right side.
    return b.size() <= a.size() && a.compare(0, b.size(), b) == 0;
}

// NIL is handled before the type check, so comparing it with a value of another type answers false
// instead of failing. Arrays and blocks must be dealt with before order(), which would read them
// as strings.
bool equality(const std::string& op, ContainerHandle a, ContainerHandle b, const Where& at) {
    char ta = typeLetter(a), tb = typeLetter(b);
    bool exact = op == "==";
    if (ta == 'U' || tb == 'U')
        return ta == tb;
    if (ta != tb)
        wrongTypes(op, a, b, at);
    if (ta == 'A' && exact)
        return xhSameArray(a, b) != 0;
    if (ta == 'B' && exact)
        unsupported(at, "comparing code blocks");
    if (ta == 'A' || ta == 'B')
        wrongTypes(op, a, b, at);
    if (ta == 'C' && !exact)
        return textEquals(bytesOf(a), bytesOf(b));
    // Strings get here only under ==, where the length counts too: "ab" == "ab " is false.
    return order(a, b, true) == 0;
}

Val equal(const BinaryOperator& self, ContainerHandle a, ContainerHandle b, const Where& at) {
    return makeLogical(equality(self.symbol, a, b, at));
}

// Passing "=" gives != and its synonyms the prefix rule: "abc" != "ab" is false.
Val unequal(const BinaryOperator&, ContainerHandle a, ContainerHandle b, const Where& at) {
    return makeLogical(!equality("=", a, b, at));
}

// Numbers, strings and dates are ordered, each with its own type; logicals are refused although
// order() could rank them. The last return serves >=, so a further symbol in the table needs its
// own test before it.
Val ordered(const BinaryOperator& self, ContainerHandle a, ContainerHandle b, const Where& at) {
    std::string op = self.symbol;
    char t = typeLetter(a);
    if (t != typeLetter(b) || (t != 'N' && t != 'C' && t != 'D'))
        wrongTypes(op, a, b, at);
    int c = order(a, b, false);
    if (op == "<")
        return makeLogical(c < 0);
    if (op == ">")
        return makeLogical(c > 0);
    if (op == "<=")
        return makeLogical(c <= 0);
    return makeLogical(c >= 0);
}

double add(double x, double y) {
    return x + y;
}
double subtract(double x, double y) {
    return x - y;
}
double multiply(double x, double y) {
    return x * y;
}
double divide(double x, double y) {
    return x / y;
}
// fmod takes the sign of the left operand: -7 % 3 is -1.
double remainder(double x, double y) {
    return std::fmod(x, y);
}
double raise(double x, double y) {
    return std::pow(x, y);
}

// Binding comes from the level column, not from the order of the rows. The symbols must match the
// lexer's text exactly, and a row with arithmetic needs a compute function, as that is called
// without a test.
const BinaryOperator OPERATORS[] = {
    {".OR.", OR, nullptr, nullptr},
    {".AND.", AND, nullptr, nullptr},
    {"==", COMPARE, equal, nullptr},
    {"=", COMPARE, equal, nullptr},
    {"!=", COMPARE, unequal, nullptr},
    {"<>", COMPARE, unequal, nullptr},
    {"#", COMPARE, unequal, nullptr},
    {"<", COMPARE, ordered, nullptr},
    {">", COMPARE, ordered, nullptr},
    {"<=", COMPARE, ordered, nullptr},
    {">=", COMPARE, ordered, nullptr},
    {"$", COMPARE, contained, nullptr},
    {"+", ADD, arithmetic, add},
    {"-", ADD, arithmetic, subtract},
    {"*", MULTIPLY, arithmetic, multiply},
    {"/", MULTIPLY, arithmetic, divide},
    {"%", MULTIPLY, arithmetic, remainder},
    {"**", POWER, arithmetic, raise},
};

} // namespace

// Null is an ordinary answer: the parser asks about whatever symbol comes next, and for ")" or
// ":=" it ends the operand there. The pointer is to the static table and stays valid.
const BinaryOperator* binaryOperator(const std::string& symbol) {
    for (const BinaryOperator& o : OPERATORS)
        if (symbol == o.symbol)
            return &o;
    return nullptr;
}

// .AND. and .OR. are in the table without apply, so they are caught here before a null pointer is
// called.
Val binary(const std::string& op, ContainerHandle a, ContainerHandle b, const Where& at) {
    const BinaryOperator* o = binaryOperator(op);
    if (!o || !o->apply)
        fail(at, "internal error: no binary operator " + op);
    return o->apply(*o, a, b, at);
}

Val unary(const std::string& op, ContainerHandle a, const Where& at) {
    if (op == "!")
        return makeLogical(!truth(a, at, "'!' (.NOT.)"));
    if (!isNumber(a))
        fail(at, "wrong operand type for unary '" + op + "': " + typeLetter(a));
    // Any op but "-" gives the value back unchanged; decimals and digits are carried over, so a
    // sign does not alter how the number is shown.
    return makeNumber(op == "-" ? -numberOf(a) : numberOf(a), decimalsOf(a), digitsOf(a));
}

// There is no conversion: 0, an empty string and NIL are errors here, not false.
bool truth(ContainerHandle h, const Where& at, const std::string& what) {
    if (typeLetter(h) != 'L')
        fail(at, what + " needs a logical value, not " + typeLetter(h));
    return logicalOf(h);
}

} // namespace prg

// The runtime functions the library calls by name: SUBSTR, BIN2U and EVAL.
// A wrong argument type is a runtime error: it is recorded, the result is
// NIL and the call reports failure.
#include <algorithm>

#include "standin/numbers.h"
#include "standin/runtime.h"
#include "standin/substring.h"

using namespace standin;

namespace {

const char* const SUBSTR_ERROR = "BASE/1110 Argument error: SUBSTR";
const char* const BIN2U_ERROR = "BASE/1099 Argument error: BIN2U";
const char* const EVAL_ERROR = "BASE/1004 No exported method: EVAL";

bool numeric(const Value& v) {
    return v.kind == Kind::Integer || v.kind == Kind::Real;
}

// Toward zero; floating values outside the 64-bit range are clamped.
long long wholeNumber(const Value& v) {
    return v.kind == Kind::Integer ? v.number : truncateSaturated(v.real);
}

// Parameter i's value, NIL when it is missing.
Value argument(ParamList* list, int i, const char* name) {
    Lock held = lock();
    const Value* v = paramValue(list, i, name);
    return v ? *v : Value();
}

int fail(ParamList* list, const char* text) {
    Lock held = lock();
    raiseFunctionError(list, text);
    return 1;
}

int succeed(ParamList* list, Value v) {
    Lock held = lock();
    setResult(list, std::move(v));
    return 0;
}

// The positions are the rule the interpreter's SubStr() shares
// (standin/substring.h); nCount NIL or missing takes the rest.
std::string substring(const std::string& text, long long start, bool hasCount, long long count) {
    xh::Span span = xh::substringSpan(text.size(), start, hasCount, count);
    return text.substr(span.first, span.count);
}

int substr(ParamList* list) {
    Value text = argument(list, 1, "SUBSTR");
    Value start = argument(list, 2, "SUBSTR");
    Value count = argument(list, 3, "SUBSTR");
    bool hasCount = count.kind != Kind::Nil;
    if (text.kind != Kind::Character || !numeric(start) || (hasCount && !numeric(count)))
        return fail(list, SUBSTR_ERROR);
    long long n = hasCount ? wholeNumber(count) : 0;
    return succeed(list, textValue(substring(text.text.str(), wholeNumber(start), hasCount, n)));
}

int bin2u(ParamList* list) {
    Value text = argument(list, 1, "BIN2U");
    if (text.kind != Kind::Character)
        return fail(list, BIN2U_ERROR);
    unsigned long n = 0;
    size_t bytes = std::min<size_t>(text.text.str().size(), 4);
    for (size_t i = 0; i < bytes; ++i)
        n |= static_cast<unsigned long>(static_cast<unsigned char>(text.text.str()[i])) << (8 * i);
    // An integer where one holds it; above 2^31 - 1 a floating numeric.
    if (n <= 0x7FFFFFFFul)
        return succeed(list, integerValue(static_cast<long>(n)));
    return succeed(list, realValue(realBits(static_cast<long long>(n))));
}

// The block gets EVAL's other parameters as they came, references included.
int eval(ParamList* list) {
    Callee callee;
    ParamList* inner;
    {
        Lock held = lock();
        const Value* block = paramValue(list, 1, "EVAL");
        if (!block || block->kind != Kind::Block || !block->block) {
            raiseFunctionError(list, EVAL_ERROR);
            return 1;
        }
        callee.type = Callee::Host;
        callee.host = block->block;
        callee.context = block->context;
        inner = newList();
        inner->params.assign(list->params.begin() + 1, list->params.end());
    }
    int status = invoke(callee, inner, "EVAL");
    Lock held = lock();
    setResult(list, inner->result);
    freeList(inner);
    return status;
}

} // namespace

namespace standin {

Callee builtinNamed(const std::string& upperName) {
    static const struct {
        const char* name;
        int (*function)(ParamList*);
    } builtins[] = {{"SUBSTR", substr}, {"BIN2U", bin2u}, {"EVAL", eval}};
    Callee c;
    for (const auto& b : builtins) {
        if (upperName != b.name)
            continue;
        c.type = Callee::Builtin;
        c.builtin = b.function;
    }
    return c;
}

} // namespace standin

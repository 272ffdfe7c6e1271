/*
 * Keeps the state of the call being made in file-level variables: the output stream, the current
 * place, the call node and a stack of caller places. The evaluator updates them as it runs, and
 * the argument readers at the end report a wrong type at the current place. A stream must be set
 * before output() is used, and leaveCall() must match an earlier enterCall().
 */
#include "prg/calls.h"

#include <cmath>

namespace prg {

namespace {

std::ostream* out = nullptr;
Where current;
const Node* currentCall = nullptr;
std::vector<Where> callers; // where each routine running was called from, innermost last

} // namespace

void setOutput(std::ostream* o) {
    out = o;
}

std::ostream& output() {
    return *out;
}

const Where& place() {
    return current;
}

void setPlace(const Where& at) {
    current = at;
}

const Node* callMade() {
    return currentCall;
}

void setCallMade(const Node* call) {
    currentCall = call;
}

void enterCall(const Where& from) {
    callers.push_back(from);
}

void leaveCall() {
    callers.pop_back();
}

const Where& callerOutside(const std::string& file) {
    // Goes from the innermost call outwards, so calls a library makes within its own file are
    // passed over.
    for (auto c = callers.rbegin(); c != callers.rend(); ++c)
        if (c->file != file)
            return *c;
    return current;
}

void argumentError(size_t i, const char* fn, const std::string& wanted) {
    fail(place(), std::string(fn) + "(): argument " + std::to_string(i + 1) + " must be " + wanted);
}

bool given(const Args& a, size_t i) {
    return i < a.size() && typeLetter(a[i].h) != 'U';
}

std::string textArg(const Args& a, size_t i, const char* fn) {
    if (i >= a.size() || typeLetter(a[i].h) != 'C')
        argumentError(i, fn, "a character string");
    return bytesOf(a[i].h);
}

double numberArg(const Args& a, size_t i, const char* fn) {
    if (i >= a.size() || !isNumber(a[i].h))
        argumentError(i, fn, "numeric");
    double d = numberOf(a[i].h);
    if (!std::isfinite(d))
        argumentError(i, fn, "a finite number");
    return d;
}

long long wholeArg(const Args& a, size_t i, const char* fn) {
    // Truncated before the range check, so -2.7 gives -2. Up to 2^53 a double holds every whole
    // number exactly, so the cast loses nothing.
    double d = std::trunc(numberArg(a, i, fn));
    if (std::fabs(d) > 9007199254740992.0)
        argumentError(i, fn, "a number below 2^53");
    return static_cast<long long>(d);
}

ContainerHandle arrayArg(const Args& a, size_t i, const char* fn) {
    if (i >= a.size() || typeLetter(a[i].h) != 'A')
        argumentError(i, fn, "an array");
    return a[i].h;
}

} // namespace prg

// The callback trampolines. Each forwards its C arguments to the Xbase++
// function named by the calling thread's current callback name and returns
// that function's numeric result, narrowed to its C result type. All twelve
// are one template: they differ only in how each argument is wrapped and how
// the result is read and narrowed.
#include "callbacks/trampolines.h"

#include <utility>

#include "thread/buffer.h"
#include "values/exact.h"
#include "values/handles.h"
#include "values/truncate.h"
#include "xpprt1.h"

namespace {

// The current callback name, or null when the thread has none (no buffer,
// or an empty name): then nothing is called.
const char* callbackName() {
    const char* buffer = csx::threadBuffer();
    if (!buffer || buffer[0] == '\0')
        return nullptr;
    return buffer;
}

// How one C argument becomes an Xbase++ value.
ContainerHandle unsignedValue(unsigned long value) {
    return csx::putUnsignedAsDouble(0, value);
}
// A signed number that saturates: 0 to 2^31 - 1 as they are, every larger
// value as -2^31, which is what this argument has always reached the function
// as (the x87's answer for a number outside the signed range). Integer work only.
ContainerHandle saturatedSignedValue(unsigned long value) {
    const long lowest = -2147483647L - 1;
    return __conPutNL(0, value <= 0x7FFFFFFFul ? static_cast<long>(value) : lowest);
}
ContainerHandle shortValue(short value) {
    return __conPutNL(0, value);
}
// C code may pass no string at all; the function then gets an empty one.
ContainerHandle stringValue(const char* text) {
    return __conPutC(0, text ? text : "");
}

// How the function's value becomes the C result; 0 when it cannot be read.
unsigned long modularResult(ContainerHandle result) {
    unsigned long value = 0;
    csx::truncateModularIn(result, &value);
    return value;
}
long longResult(ContainerHandle result) {
    long value = 0;
    csx::getNLMasked(result, &value);
    return value;
}
short shortResult(ContainerHandle result) {
    return static_cast<short>(longResult(result));
}

// The C parameter type a wrapping function takes.
template <typename F> struct ParameterOf;
template <typename T> struct ParameterOf<ContainerHandle (*)(T)> { using Type = T; };
template <auto Wrap> using CArgument = typename ParameterOf<decltype(Wrap)>::Type;

template <std::size_t... I>
int callFunction(ContainerHandle result, const char* name, const ContainerHandle* arguments,
                 std::index_sequence<I...>) {
    return __conCall(result, name, static_cast<int>(sizeof...(I)), arguments[I]...);
}

// Any of them may be 0 when the runtime made no container.
void releaseAll(ContainerHandle result, const ContainerHandle* arguments, int count) {
    csx::release(result);
    for (int i = 0; i < count; ++i)
        csx::release(arguments[i]);
}

// One trampoline: a __stdcall function taking one C argument per wrapping
// function, in order. The result container is made before the arguments'
// and released before them, the arguments' from the first to the last.
// Inlined into the named function of each code below, whose body it is.
template <typename Result, Result (*Read)(ContainerHandle), auto... Wraps>
[[gnu::always_inline]] inline Result trampoline(CArgument<Wraps>... arguments) {
    constexpr int count = sizeof...(Wraps);
    const char* name = callbackName();
    if (!name)
        return 0;
    Result value = 0;
    ContainerHandle result = __conNew(0);
    const ContainerHandle wrapped[count] = {Wraps(arguments)...};
    if (callFunction(result, name, wrapped, std::make_index_sequence<count>()) == 0)
        value = Read(result);
    releaseAll(result, wrapped, count);
    return value;
}

// CallbackUlongN: N unsigned arguments, the double result truncated modulo 2^32.
template <typename> constexpr auto unsignedArgument = unsignedValue;
template <typename... Arguments>
[[gnu::always_inline]] inline unsigned long ulongTrampoline(Arguments... arguments) {
    return trampoline<unsigned long, modularResult, unsignedArgument<Arguments>...>(arguments...);
}

} // namespace

// Each trampoline is a function with a name of its own, so that the linker's
// map (.debug/csx.map) lists it, and an address inside it is found there
// under its name. Not exported: csx.def lists the exports.
using ulong = unsigned long;
extern "C" {
long __stdcall CallbackLong4(ulong a, ulong b, ulong c, ulong d) {
    return trampoline<long, longResult, unsignedValue, unsignedValue, saturatedSignedValue,
                      unsignedValue>(a, b, c, d);
}
short __stdcall CallbackShort3(short a, short b, const char* c) {
    return trampoline<short, shortResult, shortValue, shortValue, stringValue>(a, b, c);
}
ulong __stdcall CallbackUlong1(ulong a) {
    return ulongTrampoline(a);
}
ulong __stdcall CallbackUlong2(ulong a, ulong b) {
    return ulongTrampoline(a, b);
}
ulong __stdcall CallbackUlong3(ulong a, ulong b, ulong c) {
    return ulongTrampoline(a, b, c);
}
ulong __stdcall CallbackUlong4(ulong a, ulong b, ulong c, ulong d) {
    return ulongTrampoline(a, b, c, d);
}
ulong __stdcall CallbackUlong5(ulong a, ulong b, ulong c, ulong d, ulong e) {
    return ulongTrampoline(a, b, c, d, e);
}
ulong __stdcall CallbackUlong6(ulong a, ulong b, ulong c, ulong d, ulong e, ulong f) {
    return ulongTrampoline(a, b, c, d, e, f);
}
ulong __stdcall CallbackUlong7(ulong a, ulong b, ulong c, ulong d, ulong e, ulong f, ulong g) {
    return ulongTrampoline(a, b, c, d, e, f, g);
}
ulong __stdcall CallbackUlong8(ulong a, ulong b, ulong c, ulong d, ulong e, ulong f, ulong g,
                               ulong h) {
    return ulongTrampoline(a, b, c, d, e, f, g, h);
}
ulong __stdcall CallbackUlong9(ulong a, ulong b, ulong c, ulong d, ulong e, ulong f, ulong g,
                               ulong h, ulong i) {
    return ulongTrampoline(a, b, c, d, e, f, g, h, i);
}
ulong __stdcall CallbackUlong10(ulong a, ulong b, ulong c, ulong d, ulong e, ulong f, ulong g,
                                ulong h, ulong i, ulong j) {
    return ulongTrampoline(a, b, c, d, e, f, g, h, i, j);
}
}

namespace {

struct CodeEntry {
    long code;
    const void* trampoline;
};

const CodeEntry trampolines[] = {
    {100, reinterpret_cast<const void*>(CallbackLong4)},
    {200, reinterpret_cast<const void*>(CallbackShort3)},
    {401, reinterpret_cast<const void*>(CallbackUlong1)},
    {402, reinterpret_cast<const void*>(CallbackUlong2)},
    {403, reinterpret_cast<const void*>(CallbackUlong3)},
    {404, reinterpret_cast<const void*>(CallbackUlong4)},
    {405, reinterpret_cast<const void*>(CallbackUlong5)},
    {406, reinterpret_cast<const void*>(CallbackUlong6)},
    {407, reinterpret_cast<const void*>(CallbackUlong7)},
    {408, reinterpret_cast<const void*>(CallbackUlong8)},
    {409, reinterpret_cast<const void*>(CallbackUlong9)},
    {410, reinterpret_cast<const void*>(CallbackUlong10)},
};
static_assert(sizeof trampolines / sizeof trampolines[0] == csx::SIGNATURE_CODES,
              "one trampoline per signature code");

} // namespace

namespace csx {

const void* trampolineFor(long code) {
    for (const CodeEntry& entry : trampolines)
        if (entry.code == code)
            return entry.trampoline;
    return nullptr;
}

} // namespace csx

/*
 * Turns table rows into calls by name and compares the text of each result with the row's
 * expectation. Prepared builds the arguments in its constructor, so run() is left with the call
 * alone and can be wrapped in runUnder() without argument building touching the measured x87
 * state. Operations of csx.dll and runtime functions share this path and part only in
 * Prepared::run().
 */
#include "memory_test.h"

#include <sstream>

#include "support/library.h"

namespace memtest {

// VALUE would fall to the default and lose its value, so show() and Prepared test for that kind
// before calling this.
xh::Value Arg::make() const {
    switch (kind) {
    case NUMBER:
        return xh::Value::num(static_cast<long>(number));
    case REAL:
        return xh::Value::real(number);
    case TEXT:
        return xh::Value::str(text);
    case LOGICAL:
        return xh::Value::logical(number != 0);
    default:
        return xh::Value();
    }
}

std::string Arg::show() const {
    return kind == VALUE ? value->text() : make().text();
}

Arg nil() {
    return {Arg::NIL, 0, "", nullptr};
}
Arg num(long n) {
    return {Arg::NUMBER, static_cast<double>(n), "", nullptr};
}
Arg real(double d) {
    return {Arg::REAL, d, "", nullptr};
}
Arg str(const std::string& s) {
    return {Arg::TEXT, 0, s, nullptr};
}
Arg logical(bool b) {
    return {Arg::LOGICAL, b ? 1.0 : 0.0, "", nullptr};
}
// Keeps only a pointer: v has to outlive the Arg.
Arg value(const xh::Value& v) {
    return {Arg::VALUE, 0, "", &v};
}

// long has 32 bits here, so 0x80000000 would turn negative as an integer; it becomes the real
// 2147483648 instead.
Arg address(unsigned long a) {
    if (a < 0x80000000ul)
        return num(static_cast<long>(a));
    return real(static_cast<double>(a));
}

Arg address(const void* p) {
    return address(reinterpret_cast<unsigned long>(p));
}

std::string show(const std::vector<Arg>& args) {
    std::ostringstream text;
    text << "(";
    for (size_t i = 0; i < args.size(); ++i)
        text << (i ? ", " : "") << args[i].show();
    text << ")";
    return text.str();
}

Prepared::Prepared(const char* name, const std::vector<Arg>& args) : name_(name) {
    for (const Arg& arg : args) {
        if (arg.kind == Arg::VALUE)
            call_.arg(*arg.value);
        else
            call_.arg(arg.make());
    }
}

Prepared::Prepared(const char* name, const std::vector<const xh::Value*>& args) : name_(name) {
    for (const xh::Value* value : args)
        call_.arg(*value);
}

xh::Value Prepared::run() {
    if (csxtest::operation(name_))
        return csxtest::call(call_, name_);
    // A runtime function reports its runtime errors through the status too.
    xh::Value result = call_.run(name_);
    // An error status is acceptable from a runtime function, but not one that says the name itself
    // was not found.
    if (call_.status() != 0) {
        EXPECT_EQ(std::string::npos, xh::lastError().find("Undefined function")) << name_;
    }
    return result;
}

xh::Value run(const char* name, const std::vector<Arg>& args) {
    return Prepared(name, args).run();
}

xh::Value runWith(const char* name, const std::vector<const xh::Value*>& args) {
    return Prepared(name, args).run();
}

Fpu runUnder(unsigned short control, const std::function<void()>& body) {
    unsigned short saved;
    Fpu found{};
    __asm__ volatile("fnstcw %0" : "=m"(saved) : : "memory");
    // Flags are cleared before the new word is loaded; a stale flag whose exception the new word
    // unmasks would otherwise fault at a later x87 instruction.
    __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(control) : "memory");
    body();
    // Read before the restore below, which clears the flags body left.
    __asm__ volatile("fnstcw %0\n\tfnstsw %1"
                     : "=m"(found.control), "=m"(found.status)
                     :
                     : "memory");
    __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(saved) : "memory");
    return found;
}

void expectResults(const std::vector<Case>& cases) {
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, run(c.name, c.args).text()) << c.name << show(c.args);
}

void expectResultsUnderCallerControlWords(const std::vector<Case>& cases) {
    for (unsigned short control : CALLER_CONTROL_WORDS) {
        for (const Case& c : cases) {
            Prepared call(c.name, c.args);
            xh::Value result;
            // Only the call runs under control; the texts are made afterwards, on the restored
            // state.
            Fpu after = runUnder(control, [&] { result = call.run(); });
            std::string shown = c.name + show(c.args);
            EXPECT_EQ(c.expected, result.text()) << shown;
            EXPECT_EQ(control, after.control) << shown;
            EXPECT_EQ(0, after.status & (FPU_INVALID | FPU_ERROR_SUMMARY))
                << shown << " under control word " << std::hex << control;
        }
    }
}

} // namespace memtest

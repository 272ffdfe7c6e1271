/*
 * Describes call arguments as Arg recipes, turns them into values when a call is prepared, and
 * runs the call by name. run builds a PreparedCall, whose constructor collects the values in order
 * and whose run method picks how strictly to check the outcome. resultAndErrors and expectResults
 * are built on run. An Arg of kind VALUE points at the caller's own value, which must outlive the
 * call.
 */
#include "support/calls.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <sstream>

namespace csxtest {

// Builds a new value each time, so one Arg can serve several calls. VALUE is not handled here and
// would come out as the default value, so callers check for that kind first.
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
    case DATE:
        return xh::Value::date(static_cast<long>(number));
    case MADE:
        return maker();
    default:
        return xh::Value();
    }
}

std::string Arg::show() const {
    // Anything but a VALUE is made afresh just to be shown, so a MADE argument runs its maker once
    // more.
    return (byRef ? "@" : "") + (kind == VALUE ? value->text() : make().text());
}

namespace {

Arg of(Arg::Kind kind) {
    Arg a;
    a.kind = kind;
    return a;
}

// A double holds every 32-bit long exactly, so one field serves numbers, dates and logicals alike.
Arg numeric(Arg::Kind kind, double number) {
    Arg a = of(kind);
    a.number = number;
    return a;
}

} // namespace

Arg nil() {
    return of(Arg::NIL);
}
Arg num(long n) {
    return numeric(Arg::NUMBER, static_cast<double>(n));
}
Arg real(double d) {
    return numeric(Arg::REAL, d);
}
Arg str(const std::string& s) {
    Arg a = of(Arg::TEXT);
    a.text = s;
    return a;
}
Arg logical(bool b) {
    return numeric(Arg::LOGICAL, b ? 1.0 : 0.0);
}
Arg date(long yyyymmdd) {
    return numeric(Arg::DATE, static_cast<double>(yyyymmdd));
}
Arg made(xh::Value (*maker)()) {
    Arg a = of(Arg::MADE);
    a.maker = maker;
    return a;
}
Arg val(const xh::Value& v) {
    Arg a = of(Arg::VALUE);
    a.value = &v;
    return a;
}
Arg ref(const xh::Value& v) {
    return pass(v, true);
}
Arg pass(const xh::Value& v, bool byRef) {
    Arg a = val(v);
    a.byRef = byRef;
    return a;
}

Arg address(unsigned long a) {
    // 0x7FFFFFFF still fits a signed long. From 0x80000000 up a long would turn negative, so the
    // address travels as a real, here 2147483648.0.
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

PreparedCall::PreparedCall(const char* name, const std::vector<Arg>& args) : name_(name) {
    for (const Arg& arg : args) {
        const xh::Value* v = arg.value;
        if (arg.kind != Arg::VALUE) {
            // Each made value has its own allocation, so the raw pointers kept in passed_ stay
            // good while made_ grows.
            made_.push_back(std::make_unique<xh::Value>(arg.make()));
            v = made_.back().get();
        }
        passed_.push_back(v);
        if (arg.byRef)
            call_.ref(*v);
        else
            call_.arg(*v);
    }
}

xh::Value PreparedCall::call() {
    return call_.run(name_);
}

xh::Value PreparedCall::run() {
    // Asked of the loaded csx.dll only: a test of loading decides itself
    // when the library is there.
    HMODULE loaded = GetModuleHandleA("csx.dll");
    // A name exported by csx.dll must succeed with exactly one result; other names take the looser
    // path below.
    if (loaded && GetProcAddress(loaded, name_))
        return callWithOneResult(call_, name_);
    // A runtime function reports its runtime errors through the status too.
    xh::Value result = call();
    // Only an undefined function fails the test here; other runtime errors are left for the caller
    // to judge.
    if (status() != 0) {
        EXPECT_EQ(std::string::npos, xh::lastError().find("Undefined function")) << name_;
    }
    return result;
}

void expectOneResult(const char* name, int status, int results) {
    EXPECT_EQ(0, status) << name << " is not callable";
    EXPECT_EQ(1, results) << name << " must hand back exactly one result";
}

xh::Value callWithOneResult(xh::Call& c, const char* name) {
    xh::Value result = c.run(name);
    expectOneResult(name, c.status(), c.results());
    return result;
}

xh::Value run(const char* name, const std::vector<Arg>& args) {
    // The temporary PreparedCall lives to the end of this statement, which keeps the values it
    // made alive throughout the call.
    return PreparedCall(name, args).run();
}

ResultAndErrors resultAndErrors(const char* name, const std::vector<Arg>& args) {
    // Only errors raised during this call are reported: a count going from 3 to 5 gives 2.
    long before = xh::counts().errors;
    xh::Value got = run(name, args);
    return {std::move(got), xh::counts().errors - before};
}

void expectResults(const std::vector<Case>& cases) {
    // Results are compared as text, and a mismatch does not stop the remaining cases.
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, run(c.name, c.args).text()) << c.name << show(c.args);
}

} // namespace csxtest

// The host's C++ wrappers of the stand-in's host API (standin/xpphost.h):
// containers the host owns (Value), C++ callables the runtime calls
// (Function), one call by name (Call), and the instrumentation read as text.
// Inline; they need nothing but XPPRT1.dll.
#ifndef CSX_STANDIN_XH_H
#define CSX_STANDIN_XH_H

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include "standin/xpphost.h"

namespace xh {

inline std::string describe(ContainerHandle h) {
    unsigned long n = xhDescribe(h, nullptr, 0);
    std::string text(n + 1, '\0');
    xhDescribe(h, &text[0], n + 1);
    text.resize(n);
    return text;
}

inline XhCounts counts() {
    XhCounts c{};
    xhGetCounts(&c);
    return c;
}

inline std::string fault(int index) {
    char text[512];
    xhFault(index, text, sizeof text);
    return text;
}

inline std::string lastError() {
    char text[512];
    xhLastError(text, sizeof text);
    return text;
}

/* A container's number, bytes and logical, read without taking it over. */
inline double numberOf(ContainerHandle h) {
    double d = 0;
    __conGetND(h, &d);
    return d;
}
inline std::string bytesOf(ContainerHandle h) {
    char* p = nullptr;
    unsigned long n = 0;
    if (__conRLockC(h, &p, &n) != 0)
        return std::string();
    std::string s(p, n);
    __conUnlockC(h);
    return s;
}
inline bool logicalOf(ContainerHandle h) {
    int b = 0;
    __conGetL(h, &b);
    return b != 0;
}

/* A host-owned container, released when the object ends. */
class Value {
  public:
    Value() : h_(__conNew(0)) {}
    explicit Value(ContainerHandle adopted) : h_(adopted) {}
    Value(const Value&) = delete;
    Value& operator=(const Value&) = delete;
    Value(Value&& other) noexcept : h_(std::exchange(other.h_, 0)) {}
    Value& operator=(Value&& other) noexcept {
        std::swap(h_, other.h_);
        return *this;
    }
    ~Value() {
        if (h_)
            __conRelease(h_);
    }

    static Value num(long n) { return Value(__conPutNL(0, n)); }
    static Value real(double d) { return Value(__conPutND(0, d)); }
    static Value logical(bool b) { return Value(__conPutL(0, b ? 1 : 0)); }
    static Value str(const std::string& s) { return Value(__conPutCL(0, s.data(), s.size())); }
    static Value date(long yyyymmdd) { return Value(xhPutDate(0, yyyymmdd)); }
    static Value array(std::initializer_list<const Value*> items) {
        Value a(__conNewArray(1, static_cast<unsigned long>(items.size())));
        int i = 1;
        for (const Value* item : items)
            __conArrayPut(a.h_, item->h_, i++, 0);
        return a;
    }

    ContainerHandle handle() const { return h_; }
    ContainerHandle release() { return std::exchange(h_, 0); }
    std::string text() const { return describe(h_); }
    unsigned long type() const {
        unsigned long t = 0;
        __conType(h_, &t);
        return t;
    }
    long nl() const {
        long n = 0;
        __conGetNL(h_, &n);
        return n;
    }
    double nd() const { return numberOf(h_); }
    bool l() const { return logicalOf(h_); }
    std::string bytes() const { return bytesOf(h_); }
    /* Element [i] or [i][j] (a copy of its value). */
    Value at(int i, int j = 0) const {
        return Value(j ? __conArrayGet(h_, 0, i, j, 0) : __conArrayGet(h_, 0, i, 0));
    }

  private:
    ContainerHandle h_;
};

/* A C++ callable made callable from the runtime: by name while the object
 * lives, or as the function of a code block. */
class Function {
  public:
    using Body = std::function<void(XppParamList)>;
    explicit Function(Body body) : body_(std::move(body)) {}
    Function(const char* name, Body body) : body_(std::move(body)), name_(name) {
        xhRegisterFunction(name, &Function::thunk, this);
    }
    Function(const Function&) = delete;
    Function& operator=(const Function&) = delete;
    ~Function() {
        if (!name_.empty())
            xhUnregisterFunction(name_.c_str());
    }
    Value block() { return Value(xhPutBlock(0, &Function::thunk, this)); }

  private:
    static void __cdecl thunk(XppParamList list, void* self) {
        static_cast<Function*>(self)->body_(list);
    }
    Body body_;
    std::string name_;
};

/* One call: arguments by value or by reference, then the result. */
class Call {
  public:
    Call() : list_(xhListNew()) {}
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;
    ~Call() { xhListFree(list_); }

    Call& arg(const Value& v) {
        xhListAdd(list_, v.handle());
        return *this;
    }
    Call& ref(const Value& variable) {
        xhListAddRef(list_, variable.handle());
        return *this;
    }
    Call& nil() {
        Value v;
        return arg(v);
    }
    template <typename... Rest> Call& args(const Value& first, const Rest&... rest) {
        arg(first);
        if constexpr (sizeof...(rest) > 0)
            args(rest...);
        return *this;
    }

    /* Calls by name; status_ is 0 when the function was found. */
    Value run(const char* name) {
        status_ = xhListCall(list_, name);
        return Value(xhListResult(list_));
    }
    Value run(XhOperation op) {
        xhListCallAddress(list_, op);
        status_ = 0;
        return Value(xhListResult(list_));
    }
    int status() const { return status_; }
    int results() const { return xhListResultCount(list_); }
    XppParamList list() const { return list_; }

  private:
    XppParamList list_;
    int status_ = 0;
};

} // namespace xh

#endif

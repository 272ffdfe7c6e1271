// The library's side of the benchmark: csx's operations as a program reaches
// them, parameter lists to call them with, descriptors, and what the runtime
// saw of a call.
#ifndef CSX_BENCH_LIBRARY_H
#define CSX_BENCH_LIBRARY_H

#include <string>
#include <vector>

#include "standin/xh.h"

namespace bench {

struct Library {
    XhOperation init, add, access, extract, stringof, byteof, expointer, dereference, evalPtrArray,
        cscallback;
};
extern Library csx;
// Loads csx.dll and finds its operations; false when it cannot be loaded.
bool loadLibrary();

// A parameter list of values (by value) and variables (by reference).
struct List {
    XppParamList list = xhListNew();
    List() = default;
    List(const List&) = delete;
    List& operator=(const List&) = delete;
    ~List() { xhListFree(list); }
    List& value(ContainerHandle h) {
        xhListAdd(list, h);
        return *this;
    }
    List& owned(ContainerHandle h) {
        xhListAdd(list, h);
        __conRelease(h);
        return *this;
    }
    List& variable(ContainerHandle h) {
        xhListAddRef(list, h);
        return *this;
    }
    void run(XhOperation op) const { xhListCallAddress(list, op); }
    std::string result() const {
        xh::Value r(xhListResult(list));
        return r.text();
    }
};

// CSINIT(members).
ContainerHandle newDescriptor(long members);
// A descriptor filled with n numeric members by value: nothing to give back.
ContainerHandle fullDescriptor(long n);
// CSCALLBACK(name, code) as the address it hands back.
unsigned long selectCallback(long code);

// What the runtime saw of one body: its calls, and what it handed back.
struct Seen {
    std::string calls;
    std::string results;
    std::vector<long> each; // calls of each call, when the body made several
};
long countCalls(const std::string& trace);

} // namespace bench

#endif

/*
 * Connects the benchmark to csx.dll and prepares the inputs its measurements need. loadLibrary
 * fills the shared table csx with the addresses of the exports, and must succeed before the
 * descriptor and callback helpers run, as they call through that table. Those helpers pass their
 * arguments in a List and take the result from it.
 */
#include "bench/library.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "bench/bench.h"

namespace bench {

Library csx;

namespace {

XhOperation exported(HMODULE module, const char* name) {
    auto op = reinterpret_cast<XhOperation>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    if (!op) {
        std::fprintf(stderr, "csx.dll does not export %s\n", name);
        std::exit(1);
    }
    return op;
}

} // namespace

bool loadLibrary() {
    HMODULE module = LoadLibraryA("csx.dll");
    if (!module)
        return false;
    // Filled by position: the exports must follow the member order of Library, and as all share
    // one type, a swap would still compile.
    csx = {exported(module, "CSINIT"),         exported(module, "CSSTRUCT"),
           exported(module, "CSACCESS"),       exported(module, "CSEXTRACT"),
           exported(module, "STRINGOF"),       exported(module, "BYTEOF"),
           exported(module, "CSEXPOINTER"),    exported(module, "CSDEREFERENCE"),
           exported(module, "CSEVALPTRARRAY"), exported(module, "CSCALLBACK")};
    return true;
}

ContainerHandle newDescriptor(long members) {
    List l;
    l.owned(__conPutNL(0, members));
    l.run(csx.init);
    return xhListResult(l.list);
}

ContainerHandle fullDescriptor(long n) {
    ContainerHandle descriptor = newDescriptor(n);
    List l;
    // The same list serves all n calls; value leaves the descriptor's handle with this function,
    // which returns it.
    l.value(descriptor).owned(memberValue(NUMERIC));
    for (long i = 0; i < n; ++i)
        l.run(csx.add);
    return descriptor;
}

unsigned long selectCallback(long code) {
    List l;
    l.owned(__conPutC(0, CALLBACK_NAME)).owned(__conPutNL(0, code));
    l.run(csx.cscallback);
    xh::Value r(xhListResult(l.list));
    return static_cast<unsigned long>(r.nd());
}

long countCalls(const std::string& trace) {
    return trace.empty() ? 0 : 1 + static_cast<long>(std::count(trace.begin(), trace.end(), ' '));
}

} // namespace bench

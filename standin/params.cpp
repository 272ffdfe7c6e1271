// Parameter lists: reading arguments, handing results back, and the host's
// side of building a list and calling with it.
#include <algorithm>
#include <cstring>

#include "standin/numbers.h"
#include "standin/runtime.h"

using namespace standin;
using namespace standin::trace_args;

namespace {

// Call it with the lock held, and keep using the result only while it is: the pointer leads to the
// runtime's own value, not to a copy.
const Value* param(const char* op, XppParamList list, int index) {
    return paramValue(findList(op, list), index, op);
}

// The common path of the __ret functions. The value arrives ready made, so the lock covers only
// the lookup and the move into the list; if the list isn't found, the value is dropped.
void giveResult(const char* op, XppParamList list, Value v) {
    boundary([&] {
        Lock held = lock();
        ParamList* p = findList(op, list);
        if (p)
            setResult(p, std::move(v));
    });
}

} // namespace

extern "C" {

int XPPAPI __partype(XppParamList list, int index) {
    // Counting stands outside the boundary and before the lookup, so a call with a bad list or
    // index counts as well.
    counted(__func__, [&] { return join(paramList(list), number(index)); });
    return boundary<int>(0, [&] {
        Lock held = lock();
        ParamList* p = findList("__partype", list);
        // Index 0 asks for the number of parameters and must be handled before paramValue, since
        // parameters are numbered from 1.
        if (p && index == 0)
            return static_cast<int>(p->params.size());
        const Value* v = paramValue(p, index, "__partype");
        return v ? static_cast<int>(typeFlags(*v)) : 0;
    });
}

long XPPAPI __parnl(XppParamList list, int index) {
    counted(__func__, [&] { return join(paramList(list), number(index)); });
    return boundary<long>(0, [&] {
        Lock held = lock();
        const Value* v = param("__parnl", list, index);
        long n = 0;
        // A missing parameter and one that isn't numeric both give 0, the same as a real zero;
        // __partype can tell them apart.
        return v && numberAsLong(*v, &n) ? n : 0;
    });
}

double XPPAPI __parnd(XppParamList list, int index) {
    counted(__func__, [&] { return join(paramList(list), number(index)); });
    // The value leaves the lambda as integer bits, so it enters an FPU register only in the final
    // return, once the lock is released.
    std::uint64_t bits = boundary<std::uint64_t>(0, [&] {
        Lock held = lock();
        const Value* v = param("__parnd", list, index);
        std::uint64_t b = 0;
        return v && numberAsReal(*v, &b) ? b : 0;
    });
    return x87Copies ? loadRealThroughX87(bits) : loadReal(bits);
}

unsigned long XPPAPI __parc(char* buffer, unsigned long size, XppParamList list, int index) {
    counted(__func__,
            [&] { return join(out(buffer), count(size), paramList(list), number(index)); });
    return boundary<unsigned long>(0, [&]() -> unsigned long {
        Lock held = lock();
        const Value* v = param("__parc", list, index);
        // A missing parameter, another type or a null buffer gives 0, and nothing is written.
        if (!v || v->kind != Kind::Character || !buffer)
            return 0;
        unsigned long n = std::min<unsigned long>(size, v->text.size());
        std::memcpy(buffer, v->text.str().data(), n);
        buffer[n] = '\0';
        // The number of bytes copied, not the full length that the host's text functions return. A
        // result equal to size can therefore mean that the text was cut.
        return n;
    });
}

// Hands out a by-value parameter as a new container holding a copy, a new one on each call, but a
// by-reference one as the caller's own variable, so that a change made through the handle reaches
// the caller.
ContainerHandle XPPAPI __conParam(XppParamList list, int index, int* isRef) {
    long entry =
        counted(__func__, [&] { return join(paramList(list), number(index), out(isRef)); });
    // Cleared before anything can fail, so the caller never reads a stale flag beside a 0 handle.
    if (isRef)
        *isRef = 0;
    return handedOut(entry, boundary<ContainerHandle>(0, [&]() -> ContainerHandle {
                         Lock held = lock();
                         ParamList* p = findList("__conParam", list);
                         const Value* v = paramValue(p, index, "__conParam");
                         if (!v)
                             return 0;
                         // A value was found, so the list exists and the index lies between 1 and
                         // the number of parameters; index - 1 is the position in the vector.
                         const Param& got = p->params[static_cast<size_t>(index - 1)];
                         if (!got.byRef)
                             return newContainer(*v);
                         if (isRef)
                             *isRef = 1;
                         return got.variable;
                     }));
}

void XPPAPI __ret(XppParamList list) {
    counted(__func__, [&] { return paramList(list); });
    // A default Value is NIL.
    giveResult("__ret", list, Value());
}

void XPPAPI __retl(XppParamList list, int value) {
    counted(__func__, [&] { return join(paramList(list), number(value)); });
    giveResult("__retl", list, logicalValue(value != 0));
}

void XPPAPI __retnl(XppParamList list, long value) {
    counted(__func__, [&] { return join(paramList(list), number(value)); });
    giveResult("__retnl", list, integerValue(value));
}

void XPPAPI __retnd(XppParamList list, double value) {
    counted(__func__, [&] { return join(paramList(list), real(value)); });
    giveResult("__retnd", list, realValue(bitsOf(value)));
}

void XPPAPI __conReturn(XppParamList list, ContainerHandle value) {
    counted(__func__, [&] { return join(paramList(list), handle(value)); });
    boundary([&] {
        Lock held = lock();
        ParamList* p = findList("__conReturn", list);
        // Read even when the list is unknown, so that a bad value handle still records its own
        // fault. Such a handle, like 0, returns NIL.
        Value v = valueOf("__conReturn", value);
        if (p)
            setResult(p, std::move(v));
    });
}

XppParamList XPPAPI xhListNew(void) {
    return boundary<XppParamList>(nullptr, [] {
        Lock held = lock();
        return static_cast<XppParamList>(newList());
    });
}

// Adds a copy taken now: assigning to the container later doesn't change the parameter, though an
// array in it stays shared.
void XPPAPI xhListAdd(XppParamList list, ContainerHandle value) {
    boundary([&] {
        Lock held = lock();
        ParamList* p = findList("xhListAdd", list);
        Param param;
        param.value = valueOf("xhListAdd", value);
        if (p)
            p->params.push_back(std::move(param));
    });
}

// Stores the variable's handle instead of its value, so what the variable holds is looked up when
// the parameter is read.
void XPPAPI xhListAddRef(XppParamList list, ContainerHandle variable) {
    boundary([&] {
        Lock held = lock();
        ParamList* p = findList("xhListAddRef", list);
        Param param;
        // A variable that is not live goes in as NIL, so later positions stay.
        param.byRef = findContainer("xhListAddRef", variable) != nullptr;
        param.variable = param.byRef ? variable : 0;
        if (p)
            p->params.push_back(std::move(param));
    });
}

int XPPAPI xhListCall(XppParamList list, const char* name) {
    // An unknown list, a missing name and an exception all give 1, which leaves 0 to mean that the
    // call ran without a runtime error.
    return boundary<int>(1, [&] {
        ParamList* p;
        // Filled in under the lock and used after it. invoke must run without the lock because the
        // function it calls can call back into the runtime, which would deadlock on the mutex. The
        // callee is a copy, so using it later doesn't touch the shared tables.
        Callee callee;
        {
            Lock held = lock();
            p = findList("xhListCall", list);
            if (p && !name)
                fault("xhListCall: no name");
            if (!p || !name)
                return 1;
            callee = resolve(upper(name));
        }
        // The upper-case form serves only the lookup; invoke gets the name as the host wrote it.
        return invoke(callee, p, name);
    });
}

void XPPAPI xhListCallAddress(XppParamList list, XhOperation op) {
    boundary([&] {
        ParamList* p;
        {
            Lock held = lock();
            p = findList("xhListCallAddress", list);
            if (p && !op)
                fault("xhListCallAddress: no operation");
            if (!p || !op)
                return;
        }
        // There is no name to look up, so a fixed label takes its place. The outcome of invoke is
        // dropped, and the host has to look at the recorded errors to see whether the operation
        // failed.
        invoke(operationCallee(op), p, "(address)");
    });
}

int XPPAPI xhListResultCount(XppParamList list) {
    return boundary<int>(0, [&] {
        Lock held = lock();
        ParamList* p = findList("xhListResultCount", list);
        // Also 0 for an unknown list, so 0 alone doesn't prove that a call handed nothing back.
        return p ? p->results : 0;
    });
}

ContainerHandle XPPAPI xhListResult(XppParamList list) {
    return boundary<ContainerHandle>(0, [&]() -> ContainerHandle {
        Lock held = lock();
        ParamList* p = findList("xhListResult", list);
        // Each call makes another container from the stored result, and the list keeps its own.
        // Before anything has been handed back the result is NIL.
        return p ? newContainer(p->result) : 0;
    });
}

void XPPAPI xhListFree(XppParamList list) {
    boundary([&] {
        Lock held = lock();
        ParamList* p = findList("xhListFree", list);
        // A call in progress still uses the list, so deleting it here would leave invoke with a
        // dangling pointer. The request isn't remembered: the list stays until xhListFree is
        // called again after the call has ended.
        if (p && p->active > 0) {
            fault("xhListFree: list %p freed during its own call; kept", list);
            return;
        }
        if (p)
            freeList(p);
    });
}

} // extern "C"

// CSEXVALUE, CSEXPOINTER, CSDEREFERENCE, CSEVALPTRARRAY: bytes and 32-bit
// pointers cut out of buffers and read from memory, built from the runtime's
// SUBSTR, BIN2U and EVAL and from one another. Arguments are not examined:
// each goes on, as the caller gave it, to the runtime function that uses it,
// and a wrong one meets that function's own error handling. (CSDEREFERENCE's
// address goes to STRINGOF's reading, which takes only a number.)
//
// When a runtime call fails (its error has been through the runtime's error
// handling by then), nothing further is called for it: CSEXVALUE,
// CSEXPOINTER and CSDEREFERENCE give NIL, and CSEVALPTRARRAY ends the walk and
// gives the number of elements handed to the block so far.
#include "memory/operations.h"
#include "memory/readers.h"
#include "values/handles.h"
#include "values/raw.h"
#include "values/truncate.h"

namespace {

// The function's value, or 0 when the call failed or no container was to be
// had. count says how many of the handles the function gets.
ContainerHandle callRuntime(const char* name, int count, ContainerHandle a, ContainerHandle b = 0,
                            ContainerHandle c = 0) {
    ContainerHandle result = __conNew(0);
    if (!result)
        return 0;
    if (__conCall(result, name, count, a, b, c) != 0) {
        __conRelease(result);
        return 0;
    }
    return result;
}

// The first parameters as the caller gave them, NIL for those left out.
struct Arguments {
    ContainerHandle at[3];
};

Arguments arguments(XppParamList list, int count) {
    Arguments taken = {};
    for (int i = 0; i < count; ++i) {
        ContainerHandle h = __conParam(list, i + 1, nullptr);
        taken.at[i] = h ? h : __conNew(0);
    }
    return taken;
}

void releaseArguments(const Arguments& taken) {
    for (ContainerHandle h : taken.at)
        csx::release(h);
}

// The address a number held in h stands for; false when h holds no number.
// The runtime's read fails for any other type.
bool addressIn(ContainerHandle h, unsigned long* address) {
    return h && csx::truncateModularIn(h, address);
}

// BIN2U(bytes), bytes released.
ContainerHandle bin2u(ContainerHandle bytes) {
    if (!bytes)
        return 0;
    ContainerHandle value = callRuntime("BIN2U", 1, bytes);
    __conRelease(bytes);
    return value;
}

// SUBSTR(buffer, start, length).
ContainerHandle substring(ContainerHandle buffer, ContainerHandle start, ContainerHandle length) {
    return callRuntime("SUBSTR", 3, buffer, start, length);
}

// BIN2U(SUBSTR(buffer, position, 4)): the pointer held at the position.
ContainerHandle pointerIn(ContainerHandle buffer, ContainerHandle position) {
    ContainerHandle width = __conPutNL(0, static_cast<long>(csx::RAW_VALUE_BYTES));
    if (!width)
        return 0;
    ContainerHandle bytes = substring(buffer, position, width);
    __conRelease(width);
    return bin2u(bytes);
}

// BIN2U(STRINGOF(address, 4)).
ContainerHandle dereference(unsigned long address) {
    return bin2u(csx::bytesAt(address, csx::RAW_VALUE_BYTES));
}

// Hands the element at address to the block: false when the walk ends here,
// either at the terminating 0 or because a runtime call failed.
bool evalElementAt(unsigned long address, ContainerHandle block, long* count) {
    ContainerHandle element = dereference(address);
    unsigned long value = 0;
    if (!addressIn(element, &value) || value == 0) {
        csx::release(element);
        return false;
    }
    ++*count;
    // The block's result is ignored: only the terminating 0 ends the walk.
    ContainerHandle ignored = callRuntime("EVAL", 2, block, element);
    __conRelease(element);
    csx::release(ignored);
    return ignored != 0;
}

// The block sees each element before the next is read, so it may change what
// follows. The walk has no limit of its own. The address CSEXPOINTER gave is
// an integer from the moment it is read, so each step adds exactly 4 bytes
// whatever precision the caller's x87 runs with.
long evalPtrArray(ContainerHandle buffer, ContainerHandle position, ContainerHandle block) {
    long count = 0;
    unsigned long at = 0;
    ContainerHandle first = pointerIn(buffer, position);
    bool found = addressIn(first, &at);
    csx::release(first);
    if (!found || at == 0)
        return count;
    while (evalElementAt(at, block, &count))
        at += csx::RAW_VALUE_BYTES;
    return count;
}

} // namespace

// CSEXVALUE(cBuffer, nStart, nLength): SUBSTR of the three arguments.
extern "C" void __cdecl CSEXVALUE(XppParamList list) {
    Arguments args = arguments(list, 3);
    ContainerHandle part = substring(args.at[0], args.at[1], args.at[2]);
    releaseArguments(args);
    csx::returnAndRelease(list, part);
}

// CSEXPOINTER(cBuffer, nPosition): the 32-bit pointer held low byte first at
// the position, as a number from 0 to 2^32 - 1.
extern "C" void __cdecl CSEXPOINTER(XppParamList list) {
    Arguments args = arguments(list, 2);
    ContainerHandle pointer = pointerIn(args.at[0], args.at[1]);
    releaseArguments(args);
    csx::returnAndRelease(list, pointer);
}

// CSDEREFERENCE(nAddress): the 32-bit value stored at the address. A
// non-numeric address gives BIN2U what STRINGOF gives for it: NIL.
extern "C" void __cdecl CSDEREFERENCE(XppParamList list) {
    bool numeric = (__partype(list, 1) & XPP_NUMERIC) != 0;
    ContainerHandle value =
        numeric ? dereference(csx::truncateModularParam(list, 1)) : bin2u(__conNew(0));
    csx::returnAndRelease(list, value);
}

// CSEVALPTRARRAY(cBuffer, nPosition, bBlock): evaluates the block once per
// element of the zero-terminated pointer array whose address the buffer holds
// at the position; gives the number of elements.
extern "C" void __cdecl CSEVALPTRARRAY(XppParamList list) {
    Arguments args = arguments(list, 3);
    long count = evalPtrArray(args.at[0], args.at[1], args.at[2]);
    releaseArguments(args);
    __retnl(list, count);
}

// Calling an address as C code does: the arguments pushed, the x87 control
// word of the caller's choice, and what the caller sees afterwards.
#ifndef CSX_TESTS_SUPPORT_NATIVE_H
#define CSX_TESTS_SUPPORT_NATIVE_H

#include <vector>

namespace csxtest {

// What a C caller sees after calling a __stdcall function.
struct NativeResult {
    unsigned long eax;
    long removed;               // stack bytes the callee took away
    unsigned short controlWord; // the x87 control word after the call
};

// Calls the function at address as C code would: the slots pushed from the
// last to the first, ESP recorded before and after the call, and the x87
// control word set to controlWord for the call. The control word is read
// after the call with a waiting store, so an exception the callee left
// pending and unmasked strikes here.
NativeResult callNative(unsigned long address, const std::vector<unsigned long>& slots,
                        unsigned short controlWord);

} // namespace csxtest

#endif

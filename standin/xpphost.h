/* The host side of the stand-in runtime: what a program (or a test) that
 * plays an Xbase++ application uses besides the runtime interface itself.
 *
 * The C functions below are exported by the stand-in XPPRT1.dll. Containers
 * the host makes (with the runtime interface or with these functions) belong
 * to the host and are released with __conRelease. The C++ wrappers are in
 * standin/xh.h, the trace read with handles by role in standin/trace_roles.h.
 */
#ifndef CSX_STANDIN_XPPHOST_H
#define CSX_STANDIN_XPPHOST_H

#include "xpprt1.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A function written against the runtime interface: it reads its arguments
 * from the list and hands one result back, like a library operation. */
typedef void(__cdecl* XhFunction)(XppParamList list, void* context);
typedef void(__cdecl* XhOperation)(XppParamList list);

/* Values the runtime interface cannot make. */
ContainerHandle XPPAPI xhPutDate(ContainerHandle h, long yyyymmdd);
ContainerHandle XPPAPI xhPutBlock(ContainerHandle h, XhFunction fn, void* context);
/* What the runtime interface cannot do to an array: change its length in
 * place, so every variable that holds it sees the change (new elements are
 * NIL; 0 on success), and tell whether two containers hold the same array. */
int XPPAPI xhResizeArray(ContainerHandle array, unsigned long length);
int XPPAPI xhSameArray(ContainerHandle a, ContainerHandle b);

/* A numeric as Xbase++ shows it when Str() gets no length: the decimals it
 * carries and the places of its integer part (0: the default, 10). A value of
 * __conPutNL carries 0 decimals, one of __conPutND none of its own (-1); every
 * copy keeps them. xhPutNumber makes an integer when the number is whole,
 * fits in 32 bits and carries 0 decimals, a floating numeric otherwise.
 * xhNumberFormat gives 0 for a numeric, nonzero for any other value. */
ContainerHandle XPPAPI xhPutNumber(ContainerHandle h, double value, int decimals, int digits);
int XPPAPI xhNumberFormat(ContainerHandle h, int* decimals, int* digits);

/* Strings share their bytes with the copies made of them until one changes,
 * so a copy costs no more than its handle. xhAppendString appends tail's
 * bytes to h's string in place, in amortised constant time per byte (bytes
 * shared with a copy are copied once first); 0 on success, nonzero when
 * either is not a string or h is locked (a fault). xhSameString gives 1 when
 * a and b share their bytes: one was copied from the other, neither changed
 * since. xhAppendBytes appends length bytes from memory the same way, with
 * no container made for them. */
int XPPAPI xhAppendString(ContainerHandle h, ContainerHandle tail);
int XPPAPI xhAppendBytes(ContainerHandle h, const char* bytes, unsigned long length);
/* Reads a string with no lock taken: its length in *length and as many of
 * its bytes as size holds copied to bytes; 0 for a string, nonzero for any
 * other value. */
int XPPAPI xhReadString(ContainerHandle h, char* bytes, unsigned long size, unsigned long* length);
int XPPAPI xhSameString(ContainerHandle a, ContainerHandle b);

/* A put of source's value, as an assignment makes it: an array by reference,
 * every other value as a copy (a string's bytes shared until one changes).
 * Into h, or into a new container when h is 0; the handle, or 0 when source
 * is not live or h is locked (a fault). */
ContainerHandle XPPAPI xhPutCopy(ContainerHandle h, ContainerHandle source);

/* Renders a value as Xbase++-like text: NIL, 5, 5.0 (a floating numeric),
 * .T., "a\x00b" (bytes outside 0x20-0x7E, the quote and the backslash as \xHH),
 * D"20261223", {1, {"x"}}, {|| }. Copies at most size - 1 characters and a
 * zero byte; returns the full length of the text. */
unsigned long XPPAPI xhDescribe(ContainerHandle h, char* buffer, unsigned long size);

/* Functions callable by name through __conCall and xhListCall (names are
 * case-insensitive). Registering a name again replaces it. */
int XPPAPI xhRegisterFunction(const char* name, XhFunction fn, void* context);
void XPPAPI xhUnregisterFunction(const char* name);
/* Binds an exported `void NAME(XppParamList)` of a loaded DLL under its own
 * name, as an Xbase++ program declares a DLL function it calls; 0 on success.
 * The binding ends with xhUnbindDll or when the DLL's registrations end. */
int XPPAPI xhBindDllFunction(const char* dllName, const char* exportName);
void XPPAPI xhUnbindDll(const char* dllName);

/* Parameter lists: the arguments of one call and the result it handed back. */
XppParamList XPPAPI xhListNew(void);
void XPPAPI xhListAdd(XppParamList list, ContainerHandle value);       /* a copy of the value */
void XPPAPI xhListAddRef(XppParamList list, ContainerHandle variable); /* by reference */
int XPPAPI xhListCall(XppParamList list, const char* name);            /* 0: called */
void XPPAPI xhListCallAddress(XppParamList list, XhOperation op);
int XPPAPI xhListResultCount(XppParamList list);        /* results handed back by the last call */
ContainerHandle XPPAPI xhListResult(XppParamList list); /* new container: the result, or NIL */
void XPPAPI xhListFree(XppParamList list);

/* Instrumentation. */
typedef struct XhCounts {
    long containers;   /* live containers, host's and library's */
    long memoryBlocks; /* live memory blocks */
    long stringLocks;  /* string locks held, over all containers */
    long memoryLocks;  /* memory block locks held */
    long faults;       /* ownership and locking faults recorded */
    long errors;       /* runtime errors raised */
    long calls;        /* runtime interface calls made (xpprt1.h functions only) */
} XhCounts;
void XPPAPI xhGetCounts(XhCounts* counts);
/* The faults of xhGetCounts, without its heap checks (cheap enough to read
 * after every call), and of its errors those a runtime function raised as it
 * ran (SUBSTR, BIN2U, EVAL given a wrong argument), not the refusal of a call
 * by name; the text of the last of these. */
void XPPAPI xhGetRecordCounts(long* faults, long* functionErrors);
unsigned long XPPAPI xhLastFunctionError(char* buffer, unsigned long size); /* "" when none */
/* Fault i (0-based) as text, e.g. "__conRelease: handle 0x80000012 released twice". */
unsigned long XPPAPI xhFault(int index, char* buffer, unsigned long size);
unsigned long XPPAPI xhLastError(char* buffer, unsigned long size); /* "" when none */
void XPPAPI xhClearFaults(void); /* also clears errors and by-reference releases */
/* Handles of by-reference parameters that a called operation released. */
int XPPAPI xhByRefReleaseCount(void);
ContainerHandle XPPAPI xhByRefRelease(int index);

/* The runtime interface calls made on this thread, in the order made:
 * recorded from xhTraceBegin until xhTraceEnd, which returns how many. The
 * last trace stays readable until the next xhTraceBegin. xhTraceName gives a
 * call's name; xhTraceCall the call with its arguments and the handle it
 * handed out, e.g. __conArrayGet(#80000012,0,2,1)=#80000015: container
 * handles #hex, memory handles @hex, parameter lists &hex, addresses the call
 * writes to *, texts quoted, a floating numeric that equals a handle issued
 * as that handle. */
void XPPAPI xhTraceBegin(void);
int XPPAPI xhTraceEnd(void);
const char* XPPAPI xhTraceName(int index); /* null past the end */
const char* XPPAPI xhTraceCall(int index); /* null past the end */

/* Registrations received through __conRegisterDll, oldest first, also those
 * already unregistered. */
typedef struct XhRegistration {
    void* instance;
    unsigned long record[5]; /* the record's five words as received */
    unsigned long entries;   /* entries read from the table */
    const char* names[32];   /* copies of the entry names */
    void* functions[32];
    long firstCallbackResult;  /* of the record's first callback, called at registration */
    long secondCallbackResult; /* of the second, called at unregistration; -1 before */
    int active;
} XhRegistration;
int XPPAPI xhRegistrationCount(void);
int XPPAPI xhGetRegistration(int index, XhRegistration* out); /* 0 on success */
/* Forgets the registrations already unregistered, so a long load loop keeps
 * the runtime's memory flat; returns how many were forgotten. */
int XPPAPI xhForgetRegistrations(void);
/* Called inside __conUnRegisterDll, before it returns. */
typedef void(__cdecl* XhUnregisterHook)(void* instance, void* context);
void XPPAPI xhSetUnregisterHook(XhUnregisterHook hook, void* context);

/* Fault injection: the next call of that operation fails, or the one after
 * skip calls that succeed. */
enum {
    XH_FAIL_MOMALLOC = 1,
    XH_FAIL_WLOCKC = 2,
    XH_FAIL_RLOCKC = 3,
    XH_FAIL_REGISTERDLL = 4,
    XH_FAIL_PUTCL = 5
};
void XPPAPI xhFailNext(int operation);
void XPPAPI xhFailLater(int operation, long skip);

/* Conversions as a runtime built for SSE makes them: with 1, __parnl and
 * __conGetNL turn a floating numeric into 32 bits with cvttsd2si under the
 * caller's MXCSR, so an SSE exception the caller unmasked (invalid for NaN
 * or a number out of range, precision for a fraction) is raised inside them,
 * and out of range gives -2^31. 0, the default, converts on the bits and
 * raises nothing. Set for the whole process. */
void XPPAPI xhSetSseConversions(int on);
/* Doubles as a runtime compiled for the x87 hands them back: with 1,
 * __parnd loads its result into st(0) and __conGetND copies the number with
 * fld/fstp, both under the caller's control word, so a signalling NaN or a
 * denormal raises inside them when the caller unmasked that (and sets the
 * x87 flags when it did not). 0, the default, moves the bits and raises
 * nothing. Set for the whole process. */
void XPPAPI xhSetX87Copies(int on);
/* Guard pages: with XPPRT1_GUARD=1 in its environment when it loads, the
 * runtime places the bytes of every locked string (and their zero byte) and
 * of every memory block right before a no-access page, so that an access one
 * byte past them faults at once. xhGuardPages gives 1 when the mode is on. */
int XPPAPI xhGuardPages(void);
/* The host's own switch: with 1, the strings locked and the memory blocks
 * made from then on are guarded as XPPRT1_GUARD=1 guards them all; 0 ends
 * that (never below what XPPRT1_GUARD asks). A buffer keeps the kind it was
 * made with. xhGuardPages then gives 1 too. */
void XPPAPI xhSetGuardPages(int on);
/* size bytes of the host's, ending right before a no-access page (null when
 * out of memory); tag names them to xhGuardFind. Freed with xhGuardFree and
 * the same size. */
void* XPPAPI xhGuardAlloc(unsigned long size, unsigned long tag);
void XPPAPI xhGuardFree(void* bytes, unsigned long size);
/* The guarded buffer an address lies in (inside 1), or in whose no-access
 * page it lies (inside 0): 1 when there is one. For an exception handler: it
 * never waits, and gives 0 when the runtime is busy with its buffers. A
 * string's size counts its zero byte. */
enum { XH_GUARD_STRING = 1, XH_GUARD_BLOCK = 2, XH_GUARD_HOST = 3 };
typedef struct XhGuardBuffer {
    const void* bytes;
    unsigned long size;
    int kind;            /* XH_GUARD_... */
    unsigned long owner; /* the container or memory handle, or the host's tag */
    int inside;
} XhGuardBuffer;
int XPPAPI xhGuardFind(const void* address, XhGuardBuffer* out);
typedef struct XhGuardCounts {
    long buffers; /* guarded buffers handed out since start */
    long live;    /* guarded buffers held now */
    long peak;    /* most held at once */
} XhGuardCounts;
void XPPAPI xhGetGuardCounts(XhGuardCounts* counts);
/* Heap checks: with XPPRT1_HEAPCHECK=1 when it loads, xhGetCounts first
 * validates every heap of the process and records the fault "heap 0x...
 * fails validation" for each one that does not pass. Run under Wine's heap
 * checking (WINEDEBUG=warn+heap), that finds a block written past its end.
 * xhHeapChecks gives 1 when the mode is on. */
int XPPAPI xhHeapChecks(void);

#ifdef __cplusplus
}
#endif

#endif

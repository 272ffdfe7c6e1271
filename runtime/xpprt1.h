/* The C interface of the Xbase++ runtime, XPPRT1.dll, as csx uses it.
 *
 * Every function is cdecl and exported under exactly the name declared here.
 * Handles, indexes, counts, flags, lengths and pointers are 32 bits wide.
 * Container handle 0 and memory handle 0 mean "none".
 *
 * Ownership: a handle from __conNew, from a put with handle 0, from
 * __conArrayGet or from __conParam is released once, with __conRelease, by
 * whoever took it. __conReturn and __conArrayPut copy the value and leave the
 * handle with the caller.
 */
#ifndef CSX_RUNTIME_XPPRT1_H
#define CSX_RUNTIME_XPPRT1_H

#ifdef __cplusplus
extern "C" {
#endif

#ifdef XPPRT1_BUILDING
#define XPPAPI __declspec(dllexport) __cdecl
#else
#define XPPAPI __declspec(dllimport) __cdecl
#endif

typedef unsigned long ContainerHandle; /* an Xbase++ value; 0: none */
typedef unsigned long MomHandle;       /* a runtime memory block; 0: none */
typedef void* XppParamList;            /* the arguments of the current call */

/* Type flags, as __partype and __conType report them. */
#define XPP_UNDEF 0x00u
#define XPP_CHARACTER 0x02u
#define XPP_NUMERIC 0x04u
#define XPP_LOGICAL 0x08u
#define XPP_DATE 0x10u
#define XPP_ARRAY 0x20u
#define XPP_BLOCK 0x40u

/* Parameters. Index 0 of __partype gives the parameter count. */
int XPPAPI __partype(XppParamList list, int index);
long XPPAPI __parnl(XppParamList list, int index);
double XPPAPI __parnd(XppParamList list, int index);
/* Copies up to size characters and a zero byte; buffer holds size + 1 bytes.
 * Returns the number of characters copied, 0 when there is no character value. */
unsigned long XPPAPI __parc(char* buffer, unsigned long size, XppParamList list, int index);
/* isRef may be null; it is set nonzero for a parameter passed by reference. */
ContainerHandle XPPAPI __conParam(XppParamList list, int index, int* isRef);

/* Results: each operation hands back exactly one. */
void XPPAPI __ret(XppParamList list);
void XPPAPI __retl(XppParamList list, int value);
void XPPAPI __retnl(XppParamList list, long value);
void XPPAPI __retnd(XppParamList list, double value);
void XPPAPI __conReturn(XppParamList list, ContainerHandle value);

/* Values. A put with handle 0 makes a new container; the handle is returned. */
ContainerHandle XPPAPI __conNew(ContainerHandle unused);
ContainerHandle XPPAPI __conPutNL(ContainerHandle h, long value);
ContainerHandle XPPAPI __conPutND(ContainerHandle h, double value);
ContainerHandle XPPAPI __conPutL(ContainerHandle h, int value);
ContainerHandle XPPAPI __conPutC(ContainerHandle h, const char* text);
ContainerHandle XPPAPI __conPutCL(ContainerHandle h, const char* bytes, unsigned long length);
/* Readers return 0 on success and leave the out-value alone otherwise. */
int XPPAPI __conGetNL(ContainerHandle h, long* value);
int XPPAPI __conGetND(ContainerHandle h, double* value);
int XPPAPI __conGetL(ContainerHandle h, int* value);
int XPPAPI __conType(ContainerHandle h, unsigned long* flags);
void XPPAPI __conRelease(ContainerHandle h);

/* Arrays. Index lists are 1-based and end in 0. */
ContainerHandle XPPAPI __conNewArray(int dims, ...);
ContainerHandle XPPAPI __conArrayGet(ContainerHandle array, ContainerHandle result, ...);
int XPPAPI __conArrayPut(ContainerHandle array, ContainerHandle value, ...);
int XPPAPI __conSizeA(ContainerHandle array, unsigned long* count, ...);

/* Strings. Locks pin the bytes until __conUnlockC; both lock calls return 0
 * on success, and a failed read lock sets bytes to null. */
int XPPAPI __conSizeC(ContainerHandle h, unsigned long* length);
int XPPAPI __conResizeC(ContainerHandle h, unsigned long length);
int XPPAPI __conRLockC(ContainerHandle h, char** bytes, unsigned long* length);
int XPPAPI __conWLockC(ContainerHandle h, char** bytes, unsigned long* length);
int XPPAPI __conUnlockC(ContainerHandle h);

/* Memory blocks. */
MomHandle XPPAPI __momAlloc(unsigned long size);
void* XPPAPI __momLock(MomHandle m);
void XPPAPI __momUnlock(MomHandle m);
void XPPAPI __momFree(MomHandle m);

/* Calls a function by name with count argument handles; 0 is success. */
int XPPAPI __conCall(ContainerHandle result, const char* name, int count, ...);

/* Registration of a library's function table; nonzero on success. */
int XPPAPI __conRegisterDll(void* instance, const void* record);
void XPPAPI __conUnRegisterDll(void* instance);

#ifdef __cplusplus
}
#endif

#endif

//////////////////////////////////////////////////////////////////////
//
//  dll.ch
//
//  The DLL call constants of DllCall() for the csx interpreter
//  (prg/, docs/interpreter.md). The values are the interpreter's own.
//
//////////////////////////////////////////////////////////////////////

#ifndef _DLL_CH
#define _DLL_CH

// Calling conventions: the second argument of DllCall()
#define DLL_CDECL                1   // __cdecl: the caller removes the arguments
#define DLL_STDCALL              2   // __stdcall (WINAPI): the callee removes them
#define DLL_OSAPI                2   // the system's API convention: __stdcall on Win32
#define DLL_SYSTEM               4   // refused: not a Win32 convention
#define DLL_XPPCALL              8   // a function written against the Xbase++ C API

// Call modes, added to a convention; the interpreter refuses all but NORMAL
#define DLL_CALLMODE_NORMAL      0
#define DLL_CALLMODE_COPY        256
#define DLL_CALLMODE_RESTOREFPU  512

#endif

// csx.dll as a program loads it: LoadLibrary, and its operations by name.
#ifndef CSX_TESTS_SUPPORT_LIBRARY_H
#define CSX_TESTS_SUPPORT_LIBRARY_H

#include <windows.h>

#include "standin/xpphost.h"
#include "support/runtime_test.h"

namespace csxtest {

// csx.dll, loaded on first use and kept for the life of the test program.
HMODULE library();

// Where library() loads csx.dll from, when set before its first use: a copy
// of the DLL under the same name in another folder (loaded by that name, it
// is the csx.dll the runtime binds CSCALLBACK from).
void loadLibraryFrom(const char* path);

// An export of csx.dll by name, or null.
XhOperation operation(const char* name);

// CSCALLBACK is not in the registered table: a program declares it as a DLL
// function, and so do the tests. Binds it once; 0 when it is bound.
int bindCallback();

// The fixture of suites that call csx.dll by name: the library is loaded once
// for the suite, before the fixture counts what the runtime holds.
class LibraryTest : public RuntimeTest {
  protected:
    static void SetUpTestSuite();
};

} // namespace csxtest

#endif

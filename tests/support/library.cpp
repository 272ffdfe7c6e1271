#include "support/library.h"

namespace csxtest {

namespace {
const char* libraryPath = "csx.dll";
} // namespace

void loadLibraryFrom(const char* path) {
    libraryPath = path;
}

HMODULE library() {
    // Loaded once and kept for the life of the test program, as an
    // application keeps it; process exit unloads it.
    static HMODULE module = LoadLibraryA(libraryPath);
    return module;
}

void LibraryTest::SetUpTestSuite() {
    ASSERT_NE(nullptr, library()) << "csx.dll does not load";
}

XhOperation operation(const char* name) {
    return reinterpret_cast<XhOperation>(reinterpret_cast<void*>(GetProcAddress(library(), name)));
}

int bindCallback() {
    static const int bound = (library(), xhBindDllFunction("csx.dll", "CSCALLBACK"));
    return bound;
}

} // namespace csxtest

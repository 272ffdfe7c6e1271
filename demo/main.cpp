// Loads csx.dll as an Xbase++ application does and makes a structure descriptor.
#include <windows.h>

#include <cstdio>

#include "standin/xpphost.h"

int main() {
    HMODULE csx = LoadLibraryA("csx.dll");
    if (!csx) {
        std::printf("csx.dll did not load (error %lu)\n", GetLastError());
        return 1;
    }
    int status;
    std::string got;
    {
        xh::Call call;
        call.arg(xh::Value::num(2));
        xh::Value descriptor = call.run("CSINIT");
        status = call.status();
        got = descriptor.text();
    }
    std::printf("aDescriptor := CSINIT(2)\n  -> %s\n", got.c_str());
    FreeLibrary(csx);
    return status == 0 && got == R"({{"", 1, 0}, {0, 0, 0}, {0, 0, 0}})" ? 0 : 1;
}

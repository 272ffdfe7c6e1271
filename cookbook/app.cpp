#include "cookbook/app.h"

#include <cmath>
#include <cstdio>

namespace app {

namespace {
int failed = 0;
}

void section(const std::string& title) {
    std::printf("\n== %s ==\n", title.c_str());
}

void xpp(const std::string& line) {
    std::printf("  %s\n", line.c_str());
}

// A trailing "// comment" goes after the value.
void xpp(const std::string& line, const xh::Value& got) {
    size_t comment = line.find("   //");
    std::string code = line.substr(0, comment);
    std::string why = comment == std::string::npos ? "" : line.substr(comment);
    std::printf("  %-40s -> %s%s\n", code.c_str(), shown(got).c_str(), why.c_str());
}

void note(const std::string& text) {
    std::printf("    %s\n", text.c_str());
}

void hexdump(const char* name, const std::string& bytes) {
    std::printf("    %s, %u bytes:\n", name, static_cast<unsigned>(bytes.size()));
    for (size_t row = 0; row < bytes.size(); row += 16) {
        std::printf("      %04x ", static_cast<unsigned>(row));
        for (size_t i = row; i < row + 16; ++i) {
            if (i < bytes.size())
                std::printf(" %02x", static_cast<unsigned char>(bytes[i]));
            else
                std::printf("   ");
        }
        std::printf("  |");
        for (size_t i = row; i < row + 16 && i < bytes.size(); ++i) {
            unsigned char c = static_cast<unsigned char>(bytes[i]);
            std::putchar(c >= 0x20 && c < 0x7F ? c : '.');
        }
        std::printf("|\n");
    }
}

bool check(bool ok, const std::string& what) {
    std::printf("    %s %s\n", ok ? "ok:    " : "FAILED:", what.c_str());
    if (!ok)
        ++failed;
    return ok;
}

int failures() {
    return failed;
}

std::string shown(double n) {
    char text[64];
    if (std::isfinite(n) && n == std::trunc(n) && std::fabs(n) < 1e15)
        std::snprintf(text, sizeof text, "%.0f", n);
    else
        std::snprintf(text, sizeof text, "%.15g", n);
    return text;
}

// The runtime's own rendering, but numbers as Xbase++ shows them, also inside arrays.
std::string shown(const xh::Value& v) {
    if (isNumber(v))
        return shown(v.nd());
    if (!(v.type() & XPP_ARRAY))
        return v.text();
    unsigned long size = 0;
    __conSizeA(v.handle(), &size, 0);
    std::string text = "{";
    for (unsigned long i = 1; i <= size; ++i)
        text += (i > 1 ? ", " : "") + shown(v.at(static_cast<int>(i)));
    return text + "}";
}

xh::Value num(double n) {
    if (n == std::trunc(n) && n >= -2147483648.0 && n <= 2147483647.0)
        return xh::Value::num(static_cast<long>(n));
    return xh::Value::real(n);
}

xh::Value str(const std::string& s) {
    return xh::Value::str(s);
}

xh::Value logical(bool b) {
    return xh::Value::logical(b);
}

bool isNumber(const xh::Value& v) {
    return (v.type() & XPP_NUMERIC) != 0;
}
bool isString(const xh::Value& v) {
    return (v.type() & XPP_CHARACTER) != 0;
}
bool isLogical(const xh::Value& v) {
    return (v.type() & XPP_LOGICAL) != 0;
}
bool isTrue(const xh::Value& v) {
    return isLogical(v) && v.l();
}
bool isNil(const xh::Value& v) {
    return v.type() == 0;
}

xh::Value addByReference(const xh::Value& descriptor, const xh::Value& variable) {
    xh::Call call;
    call.arg(descriptor).ref(variable);
    return call.run("CSSTRUCT");
}

uintptr_t address(const xh::Value& n) {
    return static_cast<uint32_t>(static_cast<int64_t>(n.nd()));
}

xh::Value fromC(uintptr_t raw) {
    return xh::Value::num(static_cast<long>(static_cast<int32_t>(raw)));
}

HMODULE loadCsx() {
    HMODULE csx = LoadLibraryA("csx.dll");
    if (!check(csx != nullptr, "csx.dll loaded"))
        return nullptr;
    XhRegistration reg{};
    int count = xhRegistrationCount();
    bool registered = count > 0 && xhGetRegistration(count - 1, &reg) == 0;
    check(registered && reg.active && reg.entries == 12, "twelve functions registered by name");
    // CSCALLBACK is exported but not registered: a program binds it as a DLL function.
    if (!check(xhBindDllFunction("csx.dll", "CSCALLBACK") == 0,
               "CSCALLBACK bound as a DLL function")) {
        FreeLibrary(csx);
        return nullptr;
    }
    return csx;
}

void unloadCsx(HMODULE csx) {
    xhUnbindDll("csx.dll");
    FreeLibrary(csx);
}

void leftovers(const XhCounts& before) {
    XhCounts now = xh::counts();
    char line[200];
    std::snprintf(line, sizeof line,
                  "containers %ld -> %ld, memory blocks %ld -> %ld, string locks %ld, memory "
                  "locks %ld, faults %ld, runtime errors %ld",
                  before.containers, now.containers, before.memoryBlocks, now.memoryBlocks,
                  now.stringLocks, now.memoryLocks, now.faults, now.errors);
    note(line);
    for (long i = 0; i < now.faults; ++i)
        note("fault: " + xh::fault(static_cast<int>(i)));
    check(now.containers == before.containers && now.memoryBlocks == before.memoryBlocks &&
              now.stringLocks == before.stringLocks && now.memoryLocks == before.memoryLocks,
          "no container, memory block or lock left over");
    check(now.faults == 0 && now.errors == before.errors,
          "no ownership fault and no runtime error");
}

} // namespace app

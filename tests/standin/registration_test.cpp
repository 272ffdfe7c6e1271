// Modules and the runtime: its exports, a library's registration record and
// table, and DLL functions bound for as long as their module is there.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "standin.h"
#include "support/calls.h"
#include "support/runtime_names.h"

namespace {

using csxtest::lastFault;
using csxtest::Standin;
using xh::Value;

TEST(StandinExports, EveryRuntimeNameIsExportedUndecorated) {
    HMODULE runtime = GetModuleHandleA("XPPRT1.dll");
    ASSERT_NE(nullptr, runtime);
    // With an empty name list the loop below would pass without checking anything.
    ASSERT_GT(csxtest::runtimeNames().size(), 0u);
    for (const std::string& name : csxtest::runtimeNames())
        EXPECT_NE(nullptr, reinterpret_cast<void*>(GetProcAddress(runtime, name.c_str()))) << name;
}

// A library's registration as it lays it out: five words and a table of
// {name, function} pairs.
long __cdecl firstCallback() {
    return 7;
}
// Returns another number than firstCallback, so the two results cannot be mistaken for each other
// in the registration.
long __cdecl secondCallback() {
    return 9;
}
void __cdecl answer(XppParamList list) {
    __retnl(list, 42);
}
// The handle from __conParam is the callee's to release, which it does after handing the value
// back.
void __cdecl echo(XppParamList list) {
    ContainerHandle h = __conParam(list, 1, nullptr);
    __conReturn(list, h);
    __conRelease(h);
}

// The table points into the object's own name buffers and the record points at the table, so a
// copy would still refer to the original. The object must stay in place while it is being
// registered.
struct FakeLibrary {
    char answerName[8] = "ANSWER";
    char echoName[8] = "ECHO";
    std::uint32_t table[4];
    std::uint32_t record[5];
    FakeLibrary() {
        // Cuts an address to one 32-bit word, which keeps it whole only in a 32-bit process.
        auto word = [](const void* p) { return static_cast<std::uint32_t>(std::uintptr_t(p)); };
        table[0] = word(answerName);
        table[1] = word(reinterpret_cast<void*>(&answer));
        table[2] = word(echoName);
        table[3] = word(reinterpret_cast<void*>(&echo));
        record[0] = word(table);
        // The number of {name, function} pairs, not of words: four table words make 2 entries.
        record[1] = 2;
        record[2] = 0;
        record[3] = word(reinterpret_cast<void*>(&firstCallback));
        record[4] = word(reinterpret_cast<void*>(&secondCallback));
    }
};

struct HookSeen {
    void* instance = nullptr;
    int calls = 0;
    // Starts at -1 so that a hook that did not run differs from one that saw 0, inactive.
    int activeDuringHook = -1;
};

TEST_F(Standin, RegistrationReadsTheRecordAndTable) {
    FakeLibrary lib;
    void* instance = &lib;
    // The count before registering is the index of the new entry. It stays valid after
    // unregistering, because ended registrations remain listed.
    int before = xhRegistrationCount();
    ASSERT_EQ(1, __conRegisterDll(instance, lib.record));
    std::strcpy(lib.answerName, "XXXXXX"); // the runtime keeps its own copy
    ASSERT_EQ(before + 1, xhRegistrationCount());

    XhRegistration r{};
    ASSERT_EQ(0, xhGetRegistration(before, &r));
    EXPECT_EQ(instance, r.instance);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(lib.record[i], r.record[i]) << "word " << i;
    ASSERT_EQ(2u, r.entries);
    EXPECT_STREQ("ANSWER", r.names[0]);
    EXPECT_STREQ("ECHO", r.names[1]);
    EXPECT_EQ(reinterpret_cast<void*>(&answer), r.functions[0]);
    EXPECT_EQ(reinterpret_cast<void*>(&echo), r.functions[1]);
    // The callback in word 3 has run during registration. The one in word 4 waits for
    // unregistering, and until then its result reads -1.
    EXPECT_EQ(7, r.firstCallbackResult);
    EXPECT_EQ(-1, r.secondCallbackResult);
    EXPECT_EQ(1, r.active);

    xh::Call call;
    // Registered as "ANSWER" and called as "answer": the lookup ignores case.
    EXPECT_EQ("42", csxtest::callWithOneResult(call, "answer").text());
    xh::Call echoing;
    echoing.arg(Value::str("hi"));
    EXPECT_EQ("\"hi\"", csxtest::callWithOneResult(echoing, "Echo").text());

    static HookSeen seen;
    // A static keeps its values if the test is repeated in one process, so it is reset by hand.
    seen = HookSeen();
    xhSetUnregisterHook(
        [](void* inst, void* context) {
            auto* s = static_cast<HookSeen*>(context);
            s->instance = inst;
            ++s->calls;
            XhRegistration now{};
            // The newest registration is the last index, and here that is the one being ended.
            xhGetRegistration(xhRegistrationCount() - 1, &now);
            s->activeDuringHook = now.active;
        },
        &seen);
    __conUnRegisterDll(instance);
    // The hook is taken out again so that later unregistrations do not call it.
    xhSetUnregisterHook(nullptr, nullptr);
    EXPECT_EQ(instance, seen.instance);
    EXPECT_EQ(1, seen.calls);
    // The hook runs while the registration is still active; the flag turns 0 by the time
    // __conUnRegisterDll returns.
    EXPECT_EQ(1, seen.activeDuringHook);
    ASSERT_EQ(0, xhGetRegistration(before, &r));
    EXPECT_EQ(9, r.secondCallbackResult);
    EXPECT_EQ(0, r.active);
    call.run("ANSWER");
    EXPECT_NE(0, call.status());

    // Ending the same instance again is a fault. Finding the text at position 0 means the message
    // starts with it.
    __conUnRegisterDll(instance);
    EXPECT_EQ(1, xh::counts().faults);
    EXPECT_EQ(0u, lastFault().find("__conUnRegisterDll: instance "));
    xhClearFaults();
}

TEST_F(Standin, RegistrationCanBeMadeToFail) {
    static int firstCalls;
    firstCalls = 0;
    FakeLibrary lib;
    // Replaces the first callback with one that counts its runs. The unary plus turns the lambda
    // into a function pointer, which can then be cast to an address.
    lib.record[3] = static_cast<std::uint32_t>(
        std::uintptr_t(reinterpret_cast<void*>(+[]() -> long { return ++firstCalls; })));
    int before = xhRegistrationCount();
    xhFailNext(XH_FAIL_REGISTERDLL);
    EXPECT_EQ(0, __conRegisterDll(&lib, lib.record));
    // A registration that fails leaves no trace: no entry, no callback run and no callable name.
    EXPECT_EQ(before, xhRegistrationCount());
    EXPECT_EQ(0, firstCalls);
    xh::Call call;
    call.run("ANSWER");
    EXPECT_NE(0, call.status());

    // The failure is spent: the next registration goes through.
    EXPECT_EQ(1, __conRegisterDll(&lib, lib.record));
    EXPECT_EQ(1, firstCalls);
    __conUnRegisterDll(&lib);
    xhClearFaults();
}

} // namespace

// A DLL function as a program binds it; the test program itself exports it.
extern "C" __declspec(dllexport) void __cdecl StandinBoundAnswer(XppParamList list) {
    __retnl(list, 7);
}

namespace {

TEST_F(Standin, BoundDllFunctionsLiveAsLongAsTheirModule) {
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, sizeof path);
    // Keeps what follows the last backslash, so "C:\dir\tests.exe" becomes "tests.exe"; a path
    // without one is used whole.
    const char* exe = std::strrchr(path, '\\') ? std::strrchr(path, '\\') + 1 : path;
    EXPECT_NE(0, xhBindDllFunction("no_such_module.dll", "StandinBoundAnswer"));
    EXPECT_NE(0, xhBindDllFunction(exe, "NoSuchExport"));
    ASSERT_EQ(0, xhBindDllFunction(exe, "StandinBoundAnswer"));
    xh::Call call;
    EXPECT_EQ("7", csxtest::callWithOneResult(call, "STANDINBOUNDANSWER").text());
    // Unbinding by module name removes the function, so the same call now fails.
    xhUnbindDll(exe);
    call.run("StandinBoundAnswer");
    EXPECT_NE(0, call.status());

    // The module's registrations ending ends its bindings too.
    ASSERT_EQ(0, xhBindDllFunction(exe, "StandinBoundAnswer"));
    FakeLibrary lib;
    // The library registers under the test program's own module handle, the module that exports
    // the bound function. Ending that registration must therefore end the binding as well.
    void* instance = GetModuleHandleA(nullptr);
    ASSERT_EQ(1, __conRegisterDll(instance, lib.record));
    __conUnRegisterDll(instance);
    call.run("StandinBoundAnswer");
    EXPECT_NE(0, call.status());
    xhClearFaults();
}

} // namespace

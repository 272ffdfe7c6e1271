// Loading and unloading csx.dll: what the runtime receives, and failed loads.
// Every test loads and unloads the library itself, so each sees a real attach.
#include <windows.h>

#include <vector>

#include "support/calls.h"
#include "support/runtime_test.h"

namespace {

const char* const tableOrder[12] = {"CSSTRUCT",  "CSACCESS",    "CSEXTRACT",     "CSINIT",
                                    "STRINGOF",  "BYTEOF",      "WORDOF",        "LOGICOF",
                                    "CSEXVALUE", "CSEXPOINTER", "CSDEREFERENCE", "CSEVALPTRARRAY"};

XhRegistration registration(int index) {
    XhRegistration r{};
    EXPECT_EQ(0, xhGetRegistration(index, &r));
    return r;
}

bool callable(const char* name) {
    csxtest::PreparedCall call(name, {});
    call.call();
    return call.status() == 0;
}

// Takes every free thread-local slot; gives them back when it ends.
struct AllSlots {
    std::vector<DWORD> taken;
    AllSlots() {
        for (DWORD slot; (slot = TlsAlloc()) != TLS_OUT_OF_INDEXES;)
            taken.push_back(slot);
    }
    ~AllSlots() {
        for (DWORD slot : taken)
            TlsFree(slot);
    }
};

size_t freeSlots() {
    return AllSlots().taken.size();
}

class Frame : public csxtest::RuntimeTest {};

} // namespace

TEST_F(Frame, RegistersTwelveOperationsInTableOrderWhileLoaded) {
    int index = xhRegistrationCount();
    HMODULE csx = LoadLibraryA("csx.dll");
    ASSERT_NE(nullptr, csx);
    ASSERT_EQ(index + 1, xhRegistrationCount());

    XhRegistration r = registration(index);
    EXPECT_EQ(csx, r.instance);
    EXPECT_TRUE(r.active);
    EXPECT_EQ(12u, r.record[1]);
    EXPECT_EQ(0u, r.record[2]);
    ASSERT_EQ(12u, r.entries);
    // The record's first word is the table: pairs of name and function.
    auto table = reinterpret_cast<const unsigned long*>(r.record[0]);
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(tableOrder[i]);
        EXPECT_STREQ(tableOrder[i], r.names[i]);
        EXPECT_STREQ(tableOrder[i], reinterpret_cast<const char*>(table[2 * i]));
        void* exported = reinterpret_cast<void*>(GetProcAddress(csx, tableOrder[i]));
        EXPECT_EQ(exported, r.functions[i]);
        EXPECT_EQ(reinterpret_cast<unsigned long>(exported), table[2 * i + 1]);
        EXPECT_TRUE(callable(tableOrder[i]));
    }
    EXPECT_NE(0u, r.record[3]);
    EXPECT_NE(0u, r.record[4]);
    EXPECT_EQ(1, r.firstCallbackResult);
    EXPECT_FALSE(callable("CSCALLBACK")) << "CSCALLBACK is exported, not registered";

    ASSERT_TRUE(FreeLibrary(csx));
    r = registration(index);
    EXPECT_FALSE(r.active);
    EXPECT_EQ(1, r.secondCallbackResult);
    for (const char* name : tableOrder)
        EXPECT_FALSE(callable(name)) << name << " still callable after unload";
}

TEST_F(Frame, LoadFailsWhenTheRuntimeRefusesTheTable) {
    size_t slots = freeSlots();
    xhFailNext(XH_FAIL_REGISTERDLL);
    EXPECT_EQ(nullptr, LoadLibraryA("csx.dll"));
    EXPECT_FALSE(callable("CSINIT"));
    EXPECT_EQ(slots, freeSlots()) << "the refused load kept its slot";
    // The detach after the failed attach unregisters nothing: the runtime
    // records a fault for an unknown instance, and the fixture checks faults.

    HMODULE csx = LoadLibraryA("csx.dll");
    EXPECT_NE(nullptr, csx) << "a refused load must not spoil the next one";
    FreeLibrary(csx);
}

TEST_F(Frame, LoadFailsWithoutAThreadLocalSlot) {
    int registrations = xhRegistrationCount();
    HMODULE csx;
    {
        AllSlots exhausted;
        ASSERT_FALSE(exhausted.taken.empty());
        csx = LoadLibraryA("csx.dll");
    }
    EXPECT_EQ(nullptr, csx);
    EXPECT_EQ(registrations, xhRegistrationCount()) << "registered without a slot";
    if (csx)
        FreeLibrary(csx);
}

TEST_F(Frame, LoadCyclesGiveEverySlotBack) {
    size_t before = freeSlots();
    for (int i = 0; i < 20; ++i) {
        HMODULE csx = LoadLibraryA("csx.dll");
        ASSERT_NE(nullptr, csx);
        ASSERT_TRUE(FreeLibrary(csx));
    }
    EXPECT_EQ(before, freeSlots());
}

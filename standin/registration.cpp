// A library's function table, received through its registration record:
// five 32-bit words {table, entry count, 0, callback 1, callback 2}, the
// table a run of {name, function} word pairs.
#include <algorithm>
#include <cstdint>

#include "standin/runtime.h"

using namespace standin;
using namespace standin::trace_args;

namespace {

// Positions of the five words within a registration record.
enum Word { TABLE, ENTRIES, ZERO, FIRST_CALLBACK, SECOND_CALLBACK };
// A count beyond this is not a table but whatever lay there.
const unsigned long MAX_ENTRIES = 4096;
// xhGetRegistration fills at most this many name and function slots.
const int SHOWN_ENTRIES = 32;

using RegistrationCallback = long(__cdecl*)();

template <typename T> T pointerAt(unsigned long word) {
    return reinterpret_cast<T>(static_cast<std::uintptr_t>(word));
}

// Expects the lock to be held, as it records faults. When it returns false, reg may already hold
// the record and some of the entries, so the caller has to discard it.
bool readRecord(const void* record, Registration& reg) {
    if (!record) {
        fault("__conRegisterDll: no registration record");
        return false;
    }
    // The words are copied first, and everything later works from the copy, including the second
    // callback at unregistration; the library's record is not read again.
    std::copy_n(static_cast<const unsigned long*>(record), 5, reg.record);
    unsigned long count = reg.record[ENTRIES];
    const auto* table = pointerAt<const unsigned long*>(reg.record[TABLE]);
    // A null table is accepted as long as the count is 0, which registers a library without
    // functions.
    if (count > MAX_ENTRIES || (count > 0 && !table)) {
        fault("__conRegisterDll: no table of %lu entries at 0x%08lX", count, reg.record[TABLE]);
        return false;
    }
    for (unsigned long i = 0; i < count; ++i) {
        // Entry i occupies words 2 * i and 2 * i + 1, so the second entry is read from words 2 and
        // 3. The fault message counts entries from 1.
        const char* name = pointerAt<const char*>(table[2 * i]);
        XhOperation function = pointerAt<XhOperation>(table[2 * i + 1]);
        if (!name || !function) {
            fault("__conRegisterDll: table entry %lu has no name or no function", i + 1);
            return false;
        }
        reg.entries.emplace_back(name, function);
    }
    return true;
}

long callBack(unsigned long word) {
    auto callback = pointerAt<RegistrationCallback>(word);
    // A zero word means that there is no callback; -1 is also what a Registration holds before its
    // callbacks have run. The lock must not be held here, since the callback may call into the
    // runtime.
    return callback ? callback() : -1;
}

// Works in three steps: read the record under the lock, run the first callback without it, then
// add the registration under the lock again. While that callback runs, the registration is
// therefore not yet in the shared list. Returns 1 on success and 0 on failure.
int registerTable(void* instance, const void* record) {
    auto reg = std::make_unique<Registration>();
    reg->instance = instance;
    {
        Lock held = lock();
        // An injected failure is tested first, so it ends the call before the record is touched
        // and without a fault about the table.
        if (takeFailure(XH_FAIL_REGISTERDLL) || !readRecord(record, *reg))
            return 0;
    }
    reg->firstResult = callBack(reg->record[FIRST_CALLBACK]);
    reg->active = true;
    Lock held = lock();
    state().registrations.push_back(std::move(reg));
    return 1;
}

void unregisterTable(void* instance) {
    // Raw pointers stay valid while the lock is released: the shared list holds each Registration
    // in its own allocation, and xhForgetRegistrations removes only inactive ones, which these are
    // not until the end.
    std::vector<Registration*> mine;
    XhUnregisterHook hook;
    void* context;
    {
        Lock held = lock();
        // An instance that registered more than once has all its active registrations ended
        // together.
        for (auto& r : state().registrations)
            if (r->active && r->instance == instance)
                mine.push_back(r.get());
        if (mine.empty()) {
            fault("__conUnRegisterDll: instance %p is not registered", instance);
            return;
        }
        // Hook and context are copied under the lock so that they belong together even if another
        // thread sets a new pair.
        hook = state().unregisterHook;
        context = state().unregisterContext;
    }
    // The hook runs before the second callbacks, while the registrations still count as active and
    // the bindings still exist.
    if (hook)
        hook(instance, context);
    std::vector<long> results;
    for (Registration* r : mine)
        results.push_back(callBack(r->record[SECOND_CALLBACK]));
    Lock held = lock();
    for (size_t i = 0; i < mine.size(); ++i) {
        mine[i]->secondResult = results[i];
        mine[i]->active = false;
    }
    // Bindings into this module go as well, so that no name stays bound to a function of a library
    // that has unregistered.
    auto& all = state().bindings;
    all.erase(std::remove_if(all.begin(), all.end(),
                             [&](const Binding& b) { return b.module == instance; }),
              all.end());
}

} // namespace

extern "C" {

int XPPAPI __conRegisterDll(void* instance, const void* record) {
    counted(__func__, [&] { return join(out(instance), out(record)); });
    return boundary<int>(0, [&] { return registerTable(instance, record); });
}

void XPPAPI __conUnRegisterDll(void* instance) {
    counted(__func__, [&] { return out(instance); });
    boundary([&] { unregisterTable(instance); });
}

// Includes registrations that have ended, until xhForgetRegistrations drops them.
int XPPAPI xhRegistrationCount(void) {
    Lock held = lock();
    return static_cast<int>(state().registrations.size());
}

// Returns 0 when out was filled, and 1 for a null out or an index out of range, leaving out
// unchanged.
int XPPAPI xhGetRegistration(int index, XhRegistration* out) {
    Lock held = lock();
    const auto& all = state().registrations;
    if (!out || index < 0 || static_cast<size_t>(index) >= all.size())
        return 1;
    const Registration& r = *all[static_cast<size_t>(index)];
    XhRegistration x{};
    x.instance = r.instance;
    std::copy_n(r.record, 5, x.record);
    // This is the full count, which may exceed the slots filled: with 40 entries it says 40, and
    // the first 32 are listed.
    x.entries = static_cast<unsigned long>(r.entries.size());
    for (size_t i = 0; i < r.entries.size() && i < SHOWN_ENTRIES; ++i) {
        // The pointer leads into the registration's own string, so it is good only until that
        // registration is forgotten.
        x.names[i] = r.entries[i].first.c_str();
        x.functions[i] = reinterpret_cast<void*>(r.entries[i].second);
    }
    x.firstCallbackResult = r.firstResult;
    x.secondCallbackResult = r.secondResult;
    x.active = r.active ? 1 : 0;
    *out = x;
    return 0;
}

// Removes the ended registrations and returns how many there were. The indexes of those left may
// shift, and name pointers obtained earlier for the removed ones become invalid.
int XPPAPI xhForgetRegistrations(void) {
    Lock held = lock();
    auto& all = state().registrations;
    size_t before = all.size();
    all.erase(std::remove_if(all.begin(), all.end(), [](const auto& r) { return !r->active; }),
              all.end());
    return static_cast<int>(before - all.size());
}

// There is one hook at a time: a new one replaces the last, and null turns it off.
void XPPAPI xhSetUnregisterHook(XhUnregisterHook hook, void* context) {
    Lock held = lock();
    state().unregisterHook = hook;
    state().unregisterContext = context;
}

} // extern "C"

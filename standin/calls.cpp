// Calls by name: host functions, registered library operations, bound DLL
// functions and the built-ins, from any thread and re-entrantly.
#include <algorithm>
#include <cstdarg>

#include "standin/runtime.h"

using namespace standin;

namespace {

// A call's count beyond this has lost its arguments.
const int MAX_ARGUMENTS = 1024;

// Ends the call's mark on its list however the callee leaves.
class InCall {
  public:
    // Made after active has been raised; it only takes the count down again.
    explicit InCall(ParamList* list) : list_(list) {}
    // A copy would lower the count a second time.
    InCall(const InCall&) = delete;
    InCall& operator=(const InCall&) = delete;
    ~InCall() {
        // The destructor takes the lock itself because the callee ran without it.
        Lock held = lock();
        --list_->active;
    }

  private:
    ParamList* list_;
};

// name equals upperName without regard to case. No copies: every call by
// name that is not a host function compares against every registered entry.
bool matchesUpper(const std::string& name, const std::string& upperName) {
    // upperName must already be in upper case, since only name is folded, and only a to z: "Eval"
    // matches "EVAL", but nothing matches "Eval" given as upperName.
    if (name.size() != upperName.size())
        return false;
    for (size_t i = 0; i < name.size(); ++i) {
        char ch = name[i];
        if (ch >= 'a' && ch <= 'z')
            ch = static_cast<char>(ch - 'a' + 'A');
        if (ch != upperName[i])
            return false;
    }
    return true;
}

Callee registered(const std::string& upperName) {
    const State& s = state();
    // Goes from the last registration back, so a later one hides an earlier one with the same
    // name; inactive ones are passed over. Within one registration the first matching entry wins.
    for (auto r = s.registrations.rbegin(); r != s.registrations.rend(); ++r) {
        if (!(*r)->active)
            continue;
        for (const auto& entry : (*r)->entries)
            if (matchesUpper(entry.first, upperName))
                return operationCallee(entry.second);
    }
    return Callee();
}

Callee bound(const std::string& upperName) {
    // A plain comparison is enough, as xhBindDllFunction stores names in upper case and keeps one
    // binding per name.
    for (const Binding& b : state().bindings)
        if (b.name == upperName)
            return operationCallee(b.function);
    return Callee();
}

// Works in three steps: prepare the list and find the callee under the lock, run the callee
// without it, then take it again to deliver the result. The callee can thus call back into the
// runtime while other threads go on.
int callByName(ContainerHandle result, const char* name, const std::vector<ContainerHandle>& args) {
    ParamList* list;
    Callee callee;
    {
        Lock held = lock();
        if (!name) {
            fault("__conCall: no name");
            return 1;
        }
        // Checked before the list is made, so a bad result handle fails without running the callee
        // and leaves nothing to free.
        if (result && !findContainer("__conCall", result))
            return 1;
        list = newList();
        for (ContainerHandle h : args) {
            Param p;
            p.value = valueOf("__conCall", h);
            list->params.push_back(std::move(p));
        }
        // A copy, so unregistering the name while the call runs does not change what is being
        // called.
        callee = resolve(upper(name));
    }
    int status = invoke(callee, list, name);
    Lock held = lock();
    // A runtime error has left NIL as the result.
    Container* c = result ? findContainer("__conCall", result) : nullptr;
    // The container was looked up anew because the callee, or another thread, may have released it
    // while the lock was open; the result is then dropped.
    if (c)
        assign("__conCall", result, c, list->result);
    freeList(list);
    return status;
}

bool sameName(const std::string& a, const char* b) {
    return upper(a.c_str()) == upper(b);
}

} // namespace

namespace standin {

Callee operationCallee(XhOperation op) {
    Callee c;
    c.type = Callee::Operation;
    c.operation = op;
    return c;
}

// The caller holds the lock and passes the name in upper case. The first hit wins, so a host
// function named SUBSTR replaces the built-in. When nothing matches, the type stays None, which
// invoke turns into a runtime error.
Callee resolve(const std::string& upperName) {
    const State& s = state();
    auto host = s.hostFunctions.find(upperName);
    if (host != s.hostFunctions.end())
        return host->second;
    Callee c = registered(upperName);
    if (c.type == Callee::None)
        c = bound(upperName);
    if (c.type == Callee::None)
        c = builtinNamed(upperName);
    return c;
}

// Must be entered without counting on the lock being held through the call; EVAL uses it too. The
// list stays the caller's, who reads the result from it and frees it.
int invoke(const Callee& callee, ParamList* list, const std::string& name) {
    {
        Lock held = lock();
        list->results = 0;
        list->result = Value();
        // Returns before active is raised, so no InCall is needed on this path.
        if (callee.type == Callee::None) {
            raiseError(list, "BASE/1001 Undefined function: " + name);
            return 1;
        }
        ++list->active;
    }
    // Declared after the block above has let go of the lock and before the callee runs, so every
    // way out of the switch lowers the count.
    InCall mark(list);
    switch (callee.type) {
    // For host functions and operations 0 says only that they returned; built-ins report their own
    // status, 1 for a wrong argument.
    case Callee::Host:
        callee.host(list, callee.context);
        return 0;
    case Callee::Operation:
        callee.operation(list);
        return 0;
    // None has already returned above, which leaves the built-ins.
    default:
        return callee.builtin(list);
    }
}

} // namespace standin

using namespace standin::trace_args;

extern "C" {

int XPPAPI __conCall(ContainerHandle result, const char* name, int count, ...) {
    // An implausible count is refused before the argument list is touched, as reading by it would
    // run past what was passed.
    if (count < 0 || count > MAX_ARGUMENTS) {
        counted(__func__, [&] { return join(handle(result), text(name), number(count)); });
        boundary([&] {
            Lock held = lock();
            fault("__conCall: %d arguments", count);
        });
        return 1;
    }
    std::vector<ContainerHandle> args;
    va_list list;
    va_start(list, count);
    // The reading has its own boundary so that va_end is still reached if args cannot grow.
    bool read = boundary<bool>(false, [&] {
        for (int i = 0; i < count; ++i)
            args.push_back(va_arg(list, ContainerHandle));
        return true;
    });
    va_end(list);
    // Entered before the callee's own calls.
    counted(__func__, [&] {
        std::string all = join(handle(result), text(name), number(count));
        for (ContainerHandle arg : args)
            all += "," + handle(arg);
        return all;
    });
    if (!read)
        return 1;
    return boundary<int>(1, [&] { return callByName(result, name, args); });
}

int XPPAPI xhRegisterFunction(const char* name, XhFunction fn, void* context) {
    if (!name || !fn)
        return 1;
    return boundary<int>(1, [&] {
        Callee c;
        c.type = Callee::Host;
        c.host = fn;
        c.context = context;
        Lock held = lock();
        // Replaces an earlier function of the same name in any case. The context pointer is stored
        // as given and passed on at each call, so what it points to must last as long as the
        // function can be called.
        state().hostFunctions[upper(name)] = c;
        return 0;
    });
}

void XPPAPI xhUnregisterFunction(const char* name) {
    if (!name)
        return;
    boundary([&] {
        Lock held = lock();
        // An unknown name is ignored, and a call already under way finishes with its own copy of
        // the callee.
        state().hostFunctions.erase(upper(name));
    });
}

int XPPAPI xhBindDllFunction(const char* dllName, const char* exportName) {
    if (!dllName || !exportName)
        return 1;
    // Finds only a DLL that is already loaded and does not keep it loaded, so the caller must
    // unbind before the DLL goes away.
    HMODULE module = GetModuleHandleA(dllName);
    if (!module)
        return 1;
    auto function =
        reinterpret_cast<XhOperation>(reinterpret_cast<void*>(GetProcAddress(module, exportName)));
    if (!function)
        return 1;
    return boundary<int>(1, [&] {
        // GetProcAddress needs the exact case of the export, but the binding is stored in upper
        // case so that __conCall finds it in any case.
        Binding b{dllName, module, upper(exportName), function};
        Lock held = lock();
        auto& all = state().bindings;
        // Drops an older binding of this name whichever DLL it came from, so the newest one
        // counts.
        all.erase(std::remove_if(all.begin(), all.end(),
                                 [&](const Binding& old) { return old.name == b.name; }),
                  all.end());
        all.push_back(std::move(b));
        return 0;
    });
}

void XPPAPI xhUnbindDll(const char* dllName) {
    if (!dllName)
        return;
    HMODULE module = GetModuleHandleA(dllName);
    boundary([&] {
        Lock held = lock();
        auto& all = state().bindings;
        all.erase(std::remove_if(all.begin(), all.end(),
                                 [&](const Binding& b) {
                                     // The handle finds bindings made under another spelling of
                                     // the DLL's name, such as with a path. The name finds them
                                     // when the DLL is no longer loaded and module is null.
                                     return (module && b.module == module) ||
                                            sameName(b.dll, dllName);
                                 }),
                  all.end());
    });
}

} // extern "C"

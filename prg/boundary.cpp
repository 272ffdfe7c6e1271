#include "prg/boundary.h"

#include <windows.h>

#include <atomic>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>

#include "prg/faults.h"
#include "prg/hints.h"
#include "standin/xpphost.h"

namespace prg {

namespace {

struct State {
    DWORD thread = 0;
    bool pending = false;
    Error error;
    bool quit = false;
    std::mutex foreignMutex;
    std::atomic<int> foreign{0};
    std::string foreignName;
    std::vector<std::string> published;
    std::deque<Callee> callees; // stable addresses: the runtime holds them
    bool direct = false;        // the next callee run is the program's own call by name
    bool fromC = false;         // the callee running was called by C, not by the program
};

State* state = nullptr;

// Only the program's own thread runs its code: a call on a thread C started
// is refused (C gets NIL, which a trampoline passes on as 0) and reported.
bool admitted(const std::string& name) {
    if (!state)
        return false;
    if (GetCurrentThreadId() != state->thread) {
        std::lock_guard<std::mutex> held(state->foreignMutex);
        if (state->foreign++ == 0)
            state->foreignName = name;
        return false;
    }
    return !state->pending && !state->quit;
}

// An error without a place of its own happened at the call being made.
void keep(Error e) {
    if (!state || GetCurrentThreadId() != state->thread || state->pending)
        return;
    if (e.at.file.empty())
        e.at = place();
    state->pending = true;
    state->error = std::move(e);
}

// Who called the callee running, for as long as it runs.
class Caller {
  public:
    Caller() : outer_(state->fromC) {
        state->fromC = !state->direct;
        state->direct = false;
    }
    Caller(const Caller&) = delete;
    Caller& operator=(const Caller&) = delete;
    ~Caller() { state->fromC = outer_; }

  private:
    bool outer_;
};

// Runs the callee on behalf of C: nothing is thrown into C.
void __cdecl thunk(XppParamList list, void* context) noexcept {
    const Callee& c = *static_cast<const Callee*>(context);
    try {
        InProgram running;
        if (!admitted(c.name))
            return;
        Caller caller;
        Val result = c.run(c.target, list);
        __conReturn(list, result.handle());
    } catch (const Error& e) {
        keep(e);
    } catch (const Quit&) {
        state->quit = true;
    } catch (const std::bad_alloc&) {
        keep(Error{Where(), "out of memory"});
    } catch (const std::exception& e) {
        keep(Error{Where(), std::string("internal error: ") + e.what()});
    } catch (...) {
        keep(Error{Where(), "internal error"});
    }
}

Callee* kept(const Callee& callee) {
    state->callees.push_back(callee);
    return &state->callees.back();
}

struct Records {
    long faults = 0;
    long errors = 0;
};

Records records() {
    Records r;
    xhGetRecordCounts(&r.faults, &r.errors);
    return r;
}

// What the runtime recorded while the call had control: an ownership fault
// (a zero byte written over, found at an unlock, say) or an error one of the
// runtime's own functions raised as it ran (EVAL given no block), which C
// cannot pass on. The call stops with the first fault, or the last error.
void checkRecords(const std::string& name, const Records& before) {
    Records after = records();
    if (after.faults > before.faults) {
        fail(place(), name + "(): the runtime recorded a fault: " +
                          namedFault(xh::fault(static_cast<int>(before.faults))));
    }
    if (after.errors > before.errors) {
        char text[256];
        xhLastFunctionError(text, sizeof text);
        fail(place(), name + "(): " + text);
    }
}

// The names a call by name reaches: the program's functions (a STATIC one by
// its own name), the standard functions and those DLLs registered.
std::vector<std::string> knownNames() {
    std::vector<std::string> names;
    for (const std::string& name : state->published)
        names.push_back(name.substr(0, name.find('@')));
    XhRegistration r;
    for (int i = 0; i < xhRegistrationCount(); ++i)
        if (xhGetRegistration(i, &r) == 0)
            for (unsigned long e = 0; e < r.entries && e < 32; ++e)
                if (r.names[e])
                    names.push_back(r.names[e]);
    return names;
}

// Why the runtime refused a call by name.
std::string refusal(const std::string& name) {
    char text[256];
    xhLastError(text, sizeof text);
    if (std::strstr(text, "Undefined function"))
        return unknownFunction(name, knownNames());
    return name + "(): " + text;
}

} // namespace

void beginCalls(std::ostream& out) {
    state = new State();
    state->thread = GetCurrentThreadId();
    setOutput(&out);
}

void endCalls() {
    for (const std::string& name : state->published)
        xhUnregisterFunction(name.c_str());
    delete state;
    state = nullptr;
    setOutput(nullptr);
}

void publish(const std::string& name, const Callee& callee) {
    xhRegisterFunction(name.c_str(), thunk, kept(callee));
    state->published.push_back(name);
}

bool calledFromC() {
    return state && state->fromC;
}

Val blockOf(const Callee& callee) {
    return Val(made(xhPutBlock(0, thunk, kept(callee))));
}

void checkPending() {
    // Raised once, at the call C made: from then on it is an error like any.
    if (state->foreign > 0) {
        std::lock_guard<std::mutex> held(state->foreignMutex);
        state->foreign = 0;
        fail(place(), "a thread the program did not start called " + state->foreignName +
                          "; the call was refused (C got 0)");
    }
    if (state->quit)
        throw Quit();
    if (!state->pending)
        return;
    state->pending = false;
    throw state->error;
}

Val callByName(const std::string& name, const Args& args) {
    XppParamList list = xhListNew();
    for (const Arg& a : args) {
        if (a.ref)
            xhListAddRef(list, a.h);
        else
            xhListAdd(list, a.h);
    }
    Records before = records();
    int status;
    {
        InC called("", name, "()");
        state->direct = true;
        status = xhListCall(list, name.c_str());
        state->direct = false;
    }
    Val result(xhListResult(list));
    xhListFree(list);
    checkPending();
    if (status != 0)
        fail(place(), refusal(name));
    checkRecords(name, before);
    return result;
}

} // namespace prg

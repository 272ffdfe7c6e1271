#include "prg/boundary.h"

#include <windows.h>

#include <atomic>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>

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

// Runs the callee on behalf of C: nothing is thrown into C.
void __cdecl thunk(XppParamList list, void* context) noexcept {
    const Callee& c = *static_cast<const Callee*>(context);
    try {
        if (!admitted(c.name))
            return;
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

// Why the runtime refused a call by name.
std::string refusal(const std::string& name) {
    char text[256];
    xhLastError(text, sizeof text);
    if (std::strstr(text, "Undefined function"))
        return "unknown function " + name + "()";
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

Val blockOf(const Callee& callee) {
    return Val(xhPutBlock(0, thunk, kept(callee)));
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
    int status = xhListCall(list, name.c_str());
    Val result(xhListResult(list));
    xhListFree(list);
    checkPending();
    if (status != 0)
        fail(place(), refusal(name));
    return result;
}

} // namespace prg

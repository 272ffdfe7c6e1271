// Every call of a function goes through the runtime by name, also from one
// function of the program to another, so C code and the program reach a
// function the same way. Errors are C++ exceptions inside the interpreter and
// never leave it: a function or block called from C stores its error, and
// the interpreter raises it again once the C call it made has returned.
#include "prg/eval.h"

#include <windows.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>

#include "prg/builtins.h"
#include "prg/dll.h"
#include "prg/format.h"
#include "prg/operators.h"
#include "standin/xpphost.h"

namespace prg {

namespace {

// Deep enough for any program of the docs, far from the end of the stack.
const int MAX_DEPTH = 400;

struct Quit {};

struct Cell {
    ContainerHandle h = 0;
    bool borrowed = false; // a variable of the caller, passed by reference
    Cell() = default;
    Cell(const Cell&) = delete;
    Cell& operator=(const Cell&) = delete;
    Cell(Cell&& o) noexcept : h(std::exchange(o.h, 0)), borrowed(o.borrowed) {}
    Cell& operator=(Cell&&) = delete;
    ~Cell() {
        if (h && !borrowed)
            __conRelease(h);
    }
};

struct Frame {
    std::vector<Cell> cells;
    std::shared_ptr<Frame> parent; // the frame a code block was made in
};
using FramePtr = std::shared_ptr<Frame>;

struct Closure {
    const Node* block;
    FramePtr env;
};

enum class Flow { Next, Exit, Loop, Return };

struct Run {
    std::ostream* out = nullptr;
    std::vector<Cell> statics;
    std::vector<std::unique_ptr<Closure>> closures;
    std::vector<std::string> registered;
    Where place;
    std::vector<Where> callers; // where each routine running was called from, innermost last
    bool pending = false;
    Error error;
    bool quit = false;
    DWORD thread = 0;
    int depth = 0;
    std::mutex foreignMutex;
    std::atomic<int> foreign{0};
    std::string foreignName;
};

Run* run = nullptr;

// ---- cells and frames

void fill(std::vector<Cell>& cells, size_t n) {
    cells.resize(n);
    for (Cell& c : cells)
        if (!c.h)
            c.h = __conNew(0);
}

// Parameters from the runtime's list: by value a copy, by reference the
// caller's own variable.
FramePtr frameFromList(XppParamList list, int params, int slots, FramePtr parent) {
    auto frame = std::make_shared<Frame>();
    frame->parent = std::move(parent);
    frame->cells.resize(static_cast<size_t>(slots));
    int given = __partype(list, 0);
    for (int i = 0; i < params && i < given; ++i) {
        int ref = 0;
        ContainerHandle h = __conParam(list, i + 1, &ref);
        frame->cells[static_cast<size_t>(i)].h = h;
        frame->cells[static_cast<size_t>(i)].borrowed = ref != 0 && h != 0;
    }
    fill(frame->cells, static_cast<size_t>(slots));
    return frame;
}

// A code block still holds the frame: its borrowed variables become its own,
// since the caller's may end.
void detach(const FramePtr& frame) {
    if (frame.use_count() <= 1)
        return;
    for (Cell& c : frame->cells) {
        if (!c.borrowed)
            continue;
        c.h = copyOf(c.h).release();
        c.borrowed = false;
    }
}

Cell& cellOf(const Node& var, const FramePtr& frame) {
    if (var.op == Op::Static)
        return run->statics[static_cast<size_t>(var.slot)];
    Frame* f = frame.get();
    for (int d = 0; d < var.depth; ++d)
        f = f->parent.get();
    return f->cells[static_cast<size_t>(var.slot)];
}

// ---- the boundary with C

// Only the program's own thread runs its code: a call on a thread C started
// is refused (C gets NIL, which a trampoline passes on as 0) and reported.
bool admitted(const char* name) {
    if (!run)
        return false;
    if (GetCurrentThreadId() != run->thread) {
        std::lock_guard<std::mutex> held(run->foreignMutex);
        if (run->foreign++ == 0)
            run->foreignName = name;
        return false;
    }
    return !run->pending && !run->quit;
}

// An error without a place of its own happened at the call being made.
void keep(Error e) {
    if (!run || GetCurrentThreadId() != run->thread || run->pending)
        return;
    if (e.at.file.empty())
        e.at = run->place;
    run->pending = true;
    run->error = std::move(e);
}

// Runs body on behalf of C: an error or QUIT is kept for the interpreter,
// which raises it again when the C call returns; nothing is thrown into C.
template <typename Body> void guarded(XppParamList list, const char* name, Body&& body) noexcept {
    try {
        if (!admitted(name))
            return;
        Val result = body();
        __conReturn(list, result.handle());
    } catch (const Error& e) {
        keep(e);
    } catch (const Quit&) {
        run->quit = true;
    } catch (const std::exception& e) {
        keep(Error{Where(), std::string("internal error: ") + e.what()});
    } catch (...) {
        keep(Error{Where(), "internal error"});
    }
}

Val callFunction(const Function& f, XppParamList list);
Val evalBlock(const Closure& c, XppParamList list);
Val callStandard(const Builtin& b, XppParamList list);

void __cdecl functionThunk(XppParamList list, void* context) {
    const Function& f = *static_cast<const Function*>(context);
    guarded(list, f.name.c_str(), [&] { return callFunction(f, list); });
}

void __cdecl blockThunk(XppParamList list, void* context) {
    const Closure& c = *static_cast<const Closure*>(context);
    guarded(list, "a code block", [&] { return evalBlock(c, list); });
}

void __cdecl standardThunk(XppParamList list, void* context) {
    const Builtin& b = *static_cast<const Builtin*>(context);
    guarded(list, b.name, [&] { return callStandard(b, list); });
}

// ---- expressions

Val eval(const Node& n, const FramePtr& frame);
Flow exec(const Node& n, const FramePtr& frame, Val& result);

Val number(const Node& n) {
    return makeNumber(n.number, n.real);
}

Val arrayLiteral(const Node& n, const FramePtr& frame) {
    Val a(__conNewArray(1, static_cast<unsigned long>(n.kids.size())));
    for (size_t i = 0; i < n.kids.size(); ++i) {
        Val v = eval(n.kids[i], frame);
        setElement(a.handle(), i + 1, v.handle());
    }
    return a;
}

Val block(const Node& n, const FramePtr& frame) {
    run->closures.push_back(std::make_unique<Closure>(Closure{&n, frame}));
    return Val(xhPutBlock(0, blockThunk, run->closures.back().get()));
}

// The array and the 1-based position an Index node names.
unsigned long position(const Node& n, ContainerHandle array, ContainerHandle index) {
    if (typeLetter(array) != 'A')
        fail(n.at, std::string("only an array can be indexed, not ") + typeLetter(array));
    if (!isNumber(index))
        fail(n.at, std::string("an array index must be numeric, not ") + typeLetter(index));
    double i = std::trunc(numberOf(index));
    if (i < 1 || i > static_cast<double>(arrayLength(array)))
        fail(n.at, "array index " + formatPlain(numberOf(index)) + " is out of bounds 1 to " +
                       std::to_string(arrayLength(array)));
    return static_cast<unsigned long>(i);
}

Val load(const Node& target, const FramePtr& frame) {
    if (target.op != Op::Index)
        return copyOf(cellOf(target, frame).h);
    return eval(target, frame);
}

void store(const Node& target, const FramePtr& frame, ContainerHandle value) {
    if (target.op != Op::Index)
        return assign(cellOf(target, frame).h, value);
    Val array = eval(target.kids[0], frame);
    Val index = eval(target.kids[1], frame);
    setElement(array.handle(), position(target, array.handle(), index.handle()), value);
}

Val assignment(const Node& n, const FramePtr& frame) {
    const Node& target = n.kids[0];
    if (n.text == ":=") {
        Val v = eval(n.kids[1], frame);
        store(target, frame, v.handle());
        return v;
    }
    Val old = load(target, frame);
    Val right = eval(n.kids[1], frame);
    Val v = binary(n.text.substr(0, n.text.size() - 1), old.handle(), right.handle(), n.at);
    store(target, frame, v.handle());
    return v;
}

Val step(const Node& n, const FramePtr& frame) {
    Val old = load(n.kids[0], frame);
    if (typeLetter(old.handle()) == 'D')
        unsupported(n.at, "date arithmetic");
    if (!isNumber(old.handle()))
        fail(n.at, "'" + n.text + "' needs a numeric value, not " + typeLetter(old.handle()));
    Val now = makeNumber(numberOf(old.handle()) + (n.text == "++" ? 1 : -1), isReal(old.handle()));
    store(n.kids[0], frame, now.handle());
    return n.number != 0 ? std::move(now) : std::move(old);
}

Val logic(const Node& n, const FramePtr& frame) {
    bool isAnd = n.op == Op::And;
    const char* what = isAnd ? ".AND." : ".OR.";
    Val left = eval(n.kids[0], frame);
    if (truth(left.handle(), n.at, what) != isAnd)
        return makeLogical(!isAnd);
    Val right = eval(n.kids[1], frame);
    return makeLogical(truth(right.handle(), n.at, what));
}

Val iif(const Node& n, const FramePtr& frame) {
    Val c = eval(n.kids[0], frame);
    return eval(n.kids[truth(c.handle(), n.at, "IIf()") ? 1 : 2], frame);
}

Val call(const Node& n, const FramePtr& frame) {
    std::vector<Val> values;
    std::vector<Arg> args;
    for (const Node& k : n.kids) {
        if (k.op == Op::Ref) {
            args.push_back(Arg{cellOf(k.kids[0], frame).h, true});
            continue;
        }
        values.push_back(k.op == Op::Missing ? Val() : eval(k, frame));
        args.push_back(Arg{values.back().handle(), false});
    }
    Where saved = run->place;
    run->place = n.at;
    Val result = callByName(n.text, args);
    run->place = saved;
    return result;
}

Val eval(const Node& n, const FramePtr& frame) {
    switch (n.op) {
    case Op::Number:
        return number(n);
    case Op::String:
        return makeText(n.text);
    case Op::Logical:
        return makeLogical(n.number != 0);
    case Op::Nil:
    case Op::Missing:
        return Val();
    case Op::Local:
    case Op::Static:
        return copyOf(cellOf(n, frame).h);
    case Op::Index: {
        Val array = eval(n.kids[0], frame);
        Val index = eval(n.kids[1], frame);
        return element(array.handle(), position(n, array.handle(), index.handle()));
    }
    case Op::Call:
        return call(n, frame);
    case Op::Unary: {
        Val v = eval(n.kids[0], frame);
        return unary(n.text, v.handle(), n.at);
    }
    case Op::Binary: {
        Val a = eval(n.kids[0], frame);
        Val b = eval(n.kids[1], frame);
        return binary(n.text, a.handle(), b.handle(), n.at);
    }
    case Op::And:
    case Op::Or:
        return logic(n, frame);
    case Op::Assign:
        return assignment(n, frame);
    case Op::Step:
        return step(n, frame);
    case Op::Array:
        return arrayLiteral(n, frame);
    case Op::Block:
        return block(n, frame);
    case Op::IIf:
        return iif(n, frame);
    default:
        fail(n.at, "internal error: not an expression");
    }
}

// ---- statements

Flow sequence(const Node& n, const FramePtr& frame, Val& result) {
    for (const Node& k : n.kids) {
        Flow f = exec(k, frame, result);
        if (f != Flow::Next)
            return f;
    }
    return Flow::Next;
}

bool condition(const Node& n, const FramePtr& frame, const char* what) {
    Val c = eval(n, frame);
    return truth(c.handle(), n.at, what);
}

// IF and DO CASE: condition, body pairs, then perhaps the last body alone.
Flow branches(const Node& n, const FramePtr& frame, Val& result, const char* what) {
    size_t pairs = (n.kids.size() - (n.number != 0 ? 1 : 0)) / 2;
    for (size_t i = 0; i < pairs; ++i)
        if (condition(n.kids[2 * i], frame, what))
            return sequence(n.kids[2 * i + 1], frame, result);
    if (n.number != 0)
        return sequence(n.kids.back(), frame, result);
    return Flow::Next;
}

Flow whileLoop(const Node& n, const FramePtr& frame, Val& result) {
    while (condition(n.kids[0], frame, "DO WHILE")) {
        Flow f = sequence(n.kids[1], frame, result);
        if (f == Flow::Exit)
            break;
        if (f == Flow::Return)
            return f;
    }
    return Flow::Next;
}

double numeric(const Node& n, const FramePtr& frame, const char* what) {
    Val v = eval(n, frame);
    if (!isNumber(v.handle()))
        fail(n.at, std::string(what) + " needs a numeric value, not " + typeLetter(v.handle()));
    return numberOf(v.handle());
}

// TO and STEP are evaluated again before every round, as in Clipper.
Flow forLoop(const Node& n, const FramePtr& frame, Val& result) {
    const Node& var = n.kids[0];
    Val start = eval(n.kids[1], frame);
    if (!isNumber(start.handle()))
        fail(n.kids[1].at, "FOR needs a numeric start value");
    store(var, frame, start.handle());
    for (;;) {
        double limit = numeric(n.kids[2], frame, "FOR ... TO");
        double by = n.kids[3].op == Op::Nil ? 1 : numeric(n.kids[3], frame, "FOR ... STEP");
        Val now = load(var, frame);
        if (!isNumber(now.handle()))
            fail(var.at, "the FOR variable is no longer numeric");
        double i = numberOf(now.handle());
        if (by >= 0 ? i > limit : i < limit)
            return Flow::Next;
        Flow f = sequence(n.kids[4], frame, result);
        if (f == Flow::Exit)
            return Flow::Next;
        if (f == Flow::Return)
            return f;
        Val after = load(var, frame);
        if (!isNumber(after.handle()))
            fail(var.at, "the FOR variable is no longer numeric");
        bool real = isReal(after.handle()) || n.kids[3].real;
        Val next = makeNumber(numberOf(after.handle()) + by, real);
        store(var, frame, next.handle());
    }
}

Flow print(const Node& n, const FramePtr& frame) {
    std::string text = n.text == "?" ? "\r\n" : "";
    for (size_t i = 0; i < n.kids.size(); ++i) {
        Val v = eval(n.kids[i], frame);
        text += (i ? " " : "") + shownText(v.handle(), n.kids[i].at);
    }
    output() << text << std::flush;
    return Flow::Next;
}

Flow exec(const Node& n, const FramePtr& frame, Val& result) {
    run->place = n.at;
    switch (n.op) {
    case Op::Sequence:
        return sequence(n, frame, result);
    case Op::Expression:
        eval(n.kids[0], frame);
        return Flow::Next;
    case Op::LocalInit: {
        Val v = eval(n.kids[1], frame);
        store(n.kids[0], frame, v.handle());
        return Flow::Next;
    }
    case Op::If:
        return branches(n, frame, result, "IF");
    case Op::Case:
        return branches(n, frame, result, "CASE");
    case Op::While:
        return whileLoop(n, frame, result);
    case Op::For:
        return forLoop(n, frame, result);
    case Op::Exit:
        return Flow::Exit;
    case Op::Loop:
        return Flow::Loop;
    case Op::Return:
        if (!n.kids.empty())
            result = eval(n.kids[0], frame);
        return Flow::Return;
    case Op::Quit:
        throw Quit();
    case Op::Print:
        return print(n, frame);
    default:
        fail(n.at, "internal error: not a statement");
    }
}

// ---- functions, blocks and standard functions, as the runtime calls them

class Depth {
  public:
    explicit Depth(const Where& at) {
        if (++run->depth > MAX_DEPTH) {
            --run->depth;
            fail(at, "calls nested too deeply (more than " + std::to_string(MAX_DEPTH) + ")");
        }
        run->callers.push_back(at);
    }
    Depth(const Depth&) = delete;
    Depth& operator=(const Depth&) = delete;
    ~Depth() {
        run->callers.pop_back();
        --run->depth;
    }
};

Val callFunction(const Function& f, XppParamList list) {
    Depth depth(run->place);
    Where caller = run->place;
    FramePtr frame = frameFromList(list, f.params, f.slots, nullptr);
    Val result;
    exec(f.body, frame, result);
    detach(frame);
    run->place = caller;
    return result;
}

Val evalBlock(const Closure& c, XppParamList list) {
    Depth depth(run->place);
    Where caller = run->place;
    const Node& n = *c.block;
    FramePtr frame = frameFromList(list, n.slot, n.depth, c.env);
    Val result;
    for (const Node& k : n.kids) {
        run->place = k.at;
        result = eval(k, frame);
    }
    detach(frame);
    run->place = caller;
    return result;
}

Val callStandard(const Builtin& b, XppParamList list) {
    int count = __partype(list, 0);
    if (count < b.min || count > b.max) {
        std::string range = b.min == b.max ? std::to_string(b.min)
                                           : std::to_string(b.min) + " to " + std::to_string(b.max);
        fail(run->place, std::string(b.name) + "() takes " + range + " argument(s), not " +
                             std::to_string(count));
    }
    std::vector<Val> owned;
    Args args;
    for (int i = 1; i <= count; ++i) {
        int ref = 0;
        ContainerHandle h = __conParam(list, i, &ref);
        if (ref && !b.refs)
            fail(run->place, std::string(b.name) + "() takes no argument by reference (@)");
        if (!ref)
            owned.emplace_back(h ? h : __conNew(0));
        args.push_back(Arg{ref ? h : owned.back().handle(), ref != 0});
    }
    return b.run(args);
}

// ---- a run

void registerAll(const Program& program) {
    for (const Builtin& b : standardFunctions()) {
        if (!b.run)
            continue;
        xhRegisterFunction(b.name, standardThunk, const_cast<Builtin*>(&b));
        run->registered.push_back(b.name);
    }
    for (const auto& f : program.functions) {
        for (const Builtin& b : standardFunctions())
            if (upper(f->name) == upper(b.name))
                fail(f->at, f->name + " is the name of a standard function");
        xhRegisterFunction(f->runtime.c_str(), functionThunk, f.get());
        run->registered.push_back(f->runtime);
    }
}

const Function& entry(const Program& program) {
    for (const auto& f : program.functions)
        if (upper(f->name) == "MAIN")
            return *f;
    return *program.functions.front();
}

void start(const Program& program, const std::vector<std::string>& args) {
    registerAll(program);
    fill(run->statics, static_cast<size_t>(program.statics));
    Val ignored;
    FramePtr none = std::make_shared<Frame>();
    exec(program.staticInits, none, ignored);
    std::vector<Val> values;
    std::vector<Arg> list;
    for (const std::string& a : args) {
        values.push_back(makeText(a));
        list.push_back(Arg{values.back().handle(), false});
    }
    run->place = entry(program).at;
    callByName(entry(program).runtime, list);
    checkPending();
}

void report(const Error& e, std::ostream& out, std::ostream& err) {
    out << std::flush;
    err << errorLine(e) << std::endl;
}

// Everything the run made goes back before the DLLs it loaded are unloaded.
void finish() {
    for (const std::string& name : run->registered)
        xhUnregisterFunction(name.c_str());
    run->closures.clear();
    run->statics.clear();
    releaseScratch();
    unloadModules();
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

std::ostream& output() {
    return *run->out;
}

const Where& place() {
    return run->place;
}

const Where& callerOutside(const std::string& file) {
    for (auto c = run->callers.rbegin(); c != run->callers.rend(); ++c)
        if (c->file != file)
            return *c;
    return run->place;
}

void checkPending() {
    if (run->foreign > 0) {
        std::lock_guard<std::mutex> held(run->foreignMutex);
        fail(run->place, "a thread the program did not start called " + run->foreignName +
                             "; the call was refused (C got 0)");
    }
    if (run->quit)
        throw Quit();
    if (!run->pending)
        return;
    run->pending = false;
    throw run->error;
}

Val callByName(const std::string& name, const std::vector<Arg>& args) {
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
        fail(run->place, refusal(name));
    return result;
}

int execute(const Program& program, const std::vector<std::string>& args, std::ostream& out,
            std::ostream& err) {
    Run state;
    state.out = &out;
    state.thread = GetCurrentThreadId();
    run = &state;
    int status = 0;
    try {
        start(program, args);
    } catch (const Quit&) {
    } catch (const Error& e) {
        report(e, out, err);
        status = 1;
    } catch (const std::exception& e) {
        report(Error{run->place, std::string("internal error: ") + e.what()}, out, err);
        status = 1;
    }
    finish();
    run = nullptr;
    return status;
}

} // namespace prg

// The tree walker: statements and expressions over frames of cells. Every
// call goes through the runtime by name (prg/boundary.h), so the program's
// functions and blocks are what the runtime calls back.
#include "prg/eval.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "prg/boundary.h"
#include "prg/builtins.h"
#include "prg/dll.h"
#include "prg/faults.h"
#include "prg/format.h"
#include "prg/operators.h"
#include "standin/xpphost.h"

namespace prg {

namespace {

// Deep enough for any program of the docs, far from the end of the stack.
const int MAX_DEPTH = 400;
// What the evaluator leaves of its thread's stack for the C it calls, the
// runtime and the unwinding of an error.
const size_t STACK_RESERVE = 1u << 20;

// The storage of one variable. The cell releases its container when it ends, unless borrowed is
// set: then the container is the caller's. Moving leaves 0 behind, so a container is not released
// twice when a vector of cells grows.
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

// The variables of one running routine or block, found by a node's slot. It is shared because a
// code block made here can outlive the call and still use them.
struct Frame {
    std::vector<Cell> cells;
    std::shared_ptr<Frame> parent; // the frame a code block was made in
};
using FramePtr = std::shared_ptr<Frame>;

// What a block value points to: its node and the frame it was made in. The runtime gets the bare
// address, so a closure has to stay alive as long as its block may be evaluated.
struct Closure {
    const Node* block;
    FramePtr env;
};

Val callFunction(const void* target, XppParamList list);
Val evalBlock(const void* target, XppParamList list);

// How a statement ended. Exit and Loop travel up through sequence() to the nearest loop, Return up
// to callFunction(). The value returned travels separately, in the result parameter.
enum class Flow { Next, Exit, Loop, Return };

// The state of one execute(). The closures are held by pointer so that their addresses stay fixed
// while the vector grows.
struct Run {
    std::vector<Cell> statics;
    std::vector<std::unique_ptr<Closure>> closures;
    int depth = 0;
    std::ostream* err = nullptr;
    std::vector<const Function*> warned; // each warning once a run
};

// Points to a local of execute() and is null between runs; the functions below use it without a
// check.
Run* run = nullptr;

// The lowest address the evaluator's stack may reach on this thread.
const char* stackFloor = nullptr;

void noteStack() {
    // The local m lies on this thread's stack, so asking about its own address finds the stack's
    // allocation. The base of that is its lowest address, and the floor is set 1 MiB above it.
    MEMORY_BASIC_INFORMATION m{};
    VirtualQuery(&m, &m, sizeof m);
    stackFloor = static_cast<const char*>(m.AllocationBase) + STACK_RESERVE;
}

// Calls, blocks and expressions each have a limit, but together they can
// nest deeper than the stack holds: that ends the program at the line.
void checkStack(const Where& at) {
    // The stack grows downwards, so the address of a fresh local shows how far it has come.
    char here;
    if (&here < stackFloor)
        fail(at, "the program nests too deeply for the stack (calls, blocks and expressions)");
}

// ---- cells and frames

void fill(std::vector<Cell>& cells, size_t n) {
    // Cells that already hold a container, such as parameters, are kept; the empty ones get a NIL
    // each.
    cells.resize(n);
    for (Cell& c : cells)
        if (!c.h)
            c.h = made(__conNew(0));
}

// Parameters from the runtime's list: by value a copy, by reference the
// caller's own variable.
FramePtr frameFromList(XppParamList list, int params, int slots, FramePtr parent) {
    // Parameters take the first slots, so slots must be at least params. Surplus arguments are
    // ignored and parameters not given become NIL: with params 2, slots 3 and one argument, slot 0
    // takes it and slots 1 and 2 get NIL.
    auto frame = std::make_shared<Frame>();
    frame->parent = std::move(parent);
    frame->cells.resize(static_cast<size_t>(slots));
    int given = __partype(list, 0);
    for (int i = 0; i < params && i < given; ++i) {
        int ref = 0;
        ContainerHandle h = __conParam(list, i + 1, &ref);
        frame->cells[static_cast<size_t>(i)].h = h;
        // A 0 handle is not marked as borrowed, because fill() puts a NIL there that this frame
        // must release.
        frame->cells[static_cast<size_t>(i)].borrowed = ref != 0 && h != 0;
    }
    fill(frame->cells, static_cast<size_t>(slots));
    return frame;
}

// A code block still holds the frame: its borrowed variables become its own,
// since the caller's may end.
void detach(const FramePtr& frame) {
    // A single owner is the call that is ending, so no block can reach the frame and nothing needs
    // copying.
    if (frame.use_count() <= 1)
        return;
    for (Cell& c : frame->cells) {
        if (!c.borrowed)
            continue;
        // release() passes the copy from the temporary to the cell. The old handle is simply
        // dropped, as it belongs to the caller; from here on, what the block assigns no longer
        // reaches the caller's variable.
        c.h = copyOf(c.h).release();
        c.borrowed = false;
    }
}

// Depth counts frames outwards: 0 is the running call's own, 1 the frame its block was made in.
// Nothing is range-checked, so slot and depth must fit the frames that frameFromList() built.
Cell& cellOf(const Node& var, const FramePtr& frame) {
    if (var.op == Op::Static)
        return run->statics[static_cast<size_t>(var.slot)];
    Frame* f = frame.get();
    for (int d = 0; d < var.depth; ++d)
        f = f->parent.get();
    return f->cells[static_cast<size_t>(var.slot)];
}

// ---- expressions

Val eval(const Node& n, const FramePtr& frame);
Flow exec(const Node& n, const FramePtr& frame, Val& result);

Val number(const Node& n) {
    return makeNumber(n.number, n.decimals);
}

Val arrayLiteral(const Node& n, const FramePtr& frame) {
    Val a(made(__conNewArray(1, static_cast<unsigned long>(n.kids.size()))));
    for (size_t i = 0; i < n.kids.size(); ++i) {
        Val v = eval(n.kids[i], frame);
        // Array positions count from 1, the kids from 0.
        setElement(a.handle(), i + 1, v.handle());
    }
    return a;
}

Val block(const Node& n, const FramePtr& frame) {
    // Each evaluation adds a closure that stays until finish(): a block literal reached 1000 times
    // in a loop leaves 1000 of them, with the frames they hold.
    run->closures.push_back(std::make_unique<Closure>(Closure{&n, frame}));
    return blockOf(Callee{"a code block", evalBlock, run->closures.back().get()});
}

// The array and the 1-based position an Index node names.
unsigned long position(const Node& n, ContainerHandle array, ContainerHandle index) {
    if (typeLetter(array) != 'A')
        fail(n.at, std::string("only an array can be indexed, not ") + typeLetter(array));
    if (!isNumber(index))
        fail(n.at, std::string("an array index must be numeric, not ") + typeLetter(index));
    // The fraction is dropped before the check, so 2.9 names element 2 and 0.5 is out of bounds.
    // The message shows the index as the program gave it.
    double i = std::trunc(numberOf(index));
    if (i < 1 || i > static_cast<double>(arrayLength(array)))
        fail(n.at, "array index " + formatPlain(numberOf(index)) + " is out of bounds 1 to " +
                       std::to_string(arrayLength(array)));
    return static_cast<unsigned long>(i);
}

// Gives a value of its own, so assigning the variable later does not change what was read.
Val load(const Node& target, const FramePtr& frame) {
    if (target.op != Op::Index)
        return copyOf(cellOf(target, frame).h);
    return eval(target, frame);
}

void store(const Node& target, const FramePtr& frame, ContainerHandle value) {
    if (target.op != Op::Index)
        return assign(cellOf(target, frame).h, value);
    // The array and its index are evaluated here, so with := they run after the right side.
    Val array = eval(target.kids[0], frame);
    Val index = eval(target.kids[1], frame);
    setElement(array.handle(), position(target, array.handle(), index.handle()), value);
}

// Compares slot and depth, not names. An Index node never matches, so a[1] := a[1] + x takes the
// ordinary path of evaluating and storing.
bool sameVariable(const Node& a, const Node& b) {
    return (a.op == Op::Local || a.op == Op::Static) && a.op == b.op && a.slot == b.slot &&
           a.depth == b.depth;
}

// s += tail, or s := s + tail, on a variable that still holds the very
// string read before the tail was evaluated: the tail is appended in place,
// so building a string in a loop costs amortised constant time per
// character rather than a copy of the whole string each time.
bool appendInPlace(const Node& target, const FramePtr& frame, Val& old, ContainerHandle tail) {
    if (target.op == Op::Index || typeLetter(old.handle()) != 'C' || typeLetter(tail) != 'C')
        return false;
    // Evaluating the tail may have assigned the variable, as in s += f( @s ). Its string is then
    // not the one in old, and the ordinary sum must use old as its left side.
    ContainerHandle variable = cellOf(target, frame).h;
    if (!xhSameString(variable, old.handle()))
        return false;
    old = Val(); // the variable holds the bytes alone again, unless a copy elsewhere does
    if (xhAppendString(variable, tail) == 0)
        return true;
    old = copyOf(variable); // not appended: the variable still holds what old held
    return false;
}

Val assignment(const Node& n, const FramePtr& frame) {
    const Node& target = n.kids[0];
    const Node& value = n.kids[1];
    bool sum = value.op == Op::Binary && value.text == "+" && sameVariable(value.kids[0], target);
    if (n.text == ":=" && !sum) {
        Val v = eval(value, frame);
        store(target, frame, v.handle());
        return v;
    }
    const Node& right = sum ? value.kids[1] : value;
    std::string op = sum ? "+" : n.text.substr(0, n.text.size() - 1);
    // The old value is read before the right side runs, so a function called there cannot change
    // the left operand by assigning the variable.
    Val old = load(target, frame);
    Val tail = eval(right, frame);
    if (op == "+" && appendInPlace(target, frame, old, tail.handle()))
        return load(target, frame);
    Val v = binary(op, old.handle(), tail.handle(), sum ? value.at : n.at);
    store(target, frame, v.handle());
    return v;
}

Val step(const Node& n, const FramePtr& frame) {
    Val old = load(n.kids[0], frame);
    if (typeLetter(old.handle()) == 'D')
        unsupported(n.at, "date arithmetic");
    if (!isNumber(old.handle()))
        fail(n.at, "'" + n.text + "' needs a numeric value, not " + typeLetter(old.handle()));
    // The result keeps the decimals of the old value: 1.50 becomes 2.50, not 2.
    Val now =
        makeNumber(numberOf(old.handle()) + (n.text == "++" ? 1 : -1), decimalsOf(old.handle()));
    store(n.kids[0], frame, now.handle());
    // A non-zero n.number asks for the new value, as ++i does; 0 asks for the one before the step,
    // as i++ does.
    return n.number != 0 ? std::move(now) : std::move(old);
}

Val logic(const Node& n, const FramePtr& frame) {
    bool isAnd = n.op == Op::And;
    const char* what = isAnd ? ".AND." : ".OR.";
    Val left = eval(n.kids[0], frame);
    // The left side decides alone when it is .F. for .AND. or .T. for .OR.; the right side is then
    // not evaluated, so its calls and errors do not happen.
    if (truth(left.handle(), n.at, what) != isAnd)
        return makeLogical(!isAnd);
    Val right = eval(n.kids[1], frame);
    return makeLogical(truth(right.handle(), n.at, what));
}

Val iif(const Node& n, const FramePtr& frame) {
    Val c = eval(n.kids[0], frame);
    // Only the chosen branch is evaluated.
    return eval(n.kids[truth(c.handle(), n.at, "IIf()") ? 1 : 2], frame);
}

Val call(const Node& n, const FramePtr& frame) {
    // Owns the values passed by value until the call is over, since args holds bare handles. An
    // argument passed by reference is the variable's own container, so the callee's assignments
    // land in it.
    std::vector<Val> values;
    std::vector<Arg> args;
    for (const Node& k : n.kids) {
        if (k.op == Op::Ref) {
            args.push_back(Arg{cellOf(k.kids[0], frame).h, true});
            continue;
        }
        // An argument left out, as in f( , 2 ), becomes a real NIL so that those after it keep
        // their positions.
        values.push_back(k.op == Op::Missing ? makeNil() : eval(k, frame));
        args.push_back(Arg{values.back().handle(), false});
    }
    // Made once the arguments are evaluated, so those still run with the place of the statement
    // around them. It restores the place and the call on every way out, a thrown error included.
    PlaceKept kept;
    setPlace(n.at);
    setCallMade(&n);
    Val result = callByName(n.text, args);
    // The check for an empty list guards args[0] below, and the type is tested before the result
    // is read as a logical.
    if (!args.empty() && upper(n.text) == "CSSTRUCT" && typeLetter(result.handle()) == 'L' &&
        logicalOf(result.handle()))
        nameMember(n, args[0].h);
    return result;
}

Val eval(const Node& n, const FramePtr& frame) {
    // Nested expressions come through here at each level, so this check stops a deep one before
    // the stack ends.
    checkStack(n.at);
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
    // A non-zero n.number means the last kid is a body without a condition. Five kids then give (5
    // - 1) / 2 = 2 pairs, and the fifth runs when both conditions fail.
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
        // Loop needs no test: like Next, it goes back to the condition. Exit ends here and is not
        // passed on, while Return must reach the routine.
        if (f == Flow::Exit)
            break;
        if (f == Flow::Return)
            return f;
    }
    return Flow::Next;
}

Val numeric(const Node& n, const FramePtr& frame, const char* what) {
    Val v = eval(n, frame);
    if (!isNumber(v.handle()))
        fail(n.at, std::string(what) + " needs a numeric value, not " + typeLetter(v.handle()));
    return v;
}

// TO and STEP are evaluated again before every round, as in Clipper.
Flow forLoop(const Node& n, const FramePtr& frame, Val& result) {
    // The kids are the variable, the start, TO, STEP and the body, in that order. A Nil node for
    // STEP means a step of 1.
    const Node& var = n.kids[0];
    Val start = eval(n.kids[1], frame);
    if (!isNumber(start.handle()))
        fail(n.kids[1].at, "FOR needs a numeric start value");
    store(var, frame, start.handle());
    for (;;) {
        double limit = numberOf(numeric(n.kids[2], frame, "FOR ... TO").handle());
        double by = 1;
        int stepDecimals = 0;
        if (n.kids[3].op != Op::Nil) {
            Val step = numeric(n.kids[3], frame, "FOR ... STEP");
            by = numberOf(step.handle());
            stepDecimals = decimalsOf(step.handle());
        }
        Val now = load(var, frame);
        if (!isNumber(now.handle()))
            fail(var.at, "the FOR variable is no longer numeric");
        double i = numberOf(now.handle());
        // The sign of the step picks the comparison, and a step of 0 counts as upwards. FOR i := 1
        // TO 3 runs with 1, 2 and 3 and leaves i at 4.
        if (by >= 0 ? i > limit : i < limit)
            return Flow::Next;
        Flow f = sequence(n.kids[4], frame, result);
        if (f == Flow::Exit)
            return Flow::Next;
        if (f == Flow::Return)
            return f;
        // Read again because the body may have assigned the variable; the step added is the one
        // evaluated before the body.
        Val after = load(var, frame);
        if (!isNumber(after.handle()))
            fail(var.at, "the FOR variable is no longer numeric");
        // The variable is increased by the step: + carries the larger decimals.
        int decimals = std::max(decimalsOf(after.handle()), stepDecimals);
        Val next = makeNumber(numberOf(after.handle()) + by, decimals);
        store(var, frame, next.handle());
    }
}

Flow print(const Node& n, const FramePtr& frame) {
    // The line is built whole before it is written. Output from functions called in the list
    // therefore comes first, and an error in one of them leaves nothing of this line.
    std::string text = n.text == "?" ? "\r\n" : "";
    for (size_t i = 0; i < n.kids.size(); ++i) {
        Val v = eval(n.kids[i], frame);
        text += (i ? " " : "") + shownText(v.handle(), n.kids[i].at);
    }
    output() << text << std::flush;
    return Flow::Next;
}

Flow exec(const Node& n, const FramePtr& frame, Val& result) {
    checkStack(n.at);
    // Set before the statement runs, so an error without a place of its own is reported here.
    // Expressions leave it alone, apart from calls and blocks, which put it back.
    setPlace(n.at);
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
        // A bare RETURN leaves result as it came in, which is empty for a function.
        if (!n.kids.empty())
            result = eval(n.kids[0], frame);
        return Flow::Return;
    case Op::Quit:
        // Thrown rather than returned, so that it leaves all the calls under way; execute() takes
        // it as a normal end with status 0.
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
            // A constructor that throws gets no destructor call, so the count is taken back here.
            // The place is entered only after the check, for otherwise no leaveCall() would remove
            // it. With a limit of 400, the 401st nested call is refused.
            --run->depth;
            fail(at, "calls nested too deeply (more than " + std::to_string(MAX_DEPTH) + ")");
        }
        enterCall(at);
    }
    Depth(const Depth&) = delete;
    Depth& operator=(const Depth&) = delete;
    ~Depth() {
        leaveCall();
        --run->depth;
    }
};

Val callFunction(const void* target, XppParamList list) {
    const Function& f = *static_cast<const Function*>(target);
    // The place is still the caller's here. It has to be noted before exec() replaces it with the
    // places of this routine's statements.
    Depth depth(place());
    PlaceKept caller;
    bool callback = calledFromC();
    // A routine has no parent frame; only blocks see variables outside their own.
    FramePtr frame = frameFromList(list, f.params, f.slots, nullptr);
    Val result;
    Flow flow = exec(f.body, frame, result);
    // Done after the body, when the blocks it made hold the frame, and before returning, while the
    // caller's variables still exist to be copied.
    detach(frame);
    // Without RETURN the result is still empty. A procedure is expected to give no value, so it
    // gets no warning.
    if (callback && flow != Flow::Return && !f.procedure) {
        if (std::find(run->warned.begin(), run->warned.end(), &f) == run->warned.end()) {
            run->warned.push_back(&f);
            *run->err << f.at.file << "(" << f.at.line << "): warning: FUNCTION " << f.name
                      << "() ended without RETURN when C called it, so C got 0: end it with "
                         "RETURN and the value C wants (a callback that gives C nothing is a "
                         "PROCEDURE)"
                      << std::endl;
        }
    }
    return result;
}

Val evalBlock(const void* target, XppParamList list) {
    const Closure& c = *static_cast<const Closure*>(target);
    Depth depth(place());
    PlaceKept caller;
    const Node& n = *c.block;
    // In a Block node slot holds the number of parameters and depth the number of cells, unlike in
    // a variable node. The parent is the frame the block was made in, not its caller's, so the
    // block sees the variables around its own text.
    FramePtr frame = frameFromList(list, n.slot, n.depth, c.env);
    Val result;
    // Each value replaces the one before, so {|| a(), b() } gives what b() gives.
    for (const Node& k : n.kids) {
        setPlace(k.at);
        result = eval(k, frame);
    }
    detach(frame);
    return result;
}

// ---- a run

void registerAll(const Program& program) {
    for (const Builtin& b : standardFunctions())
        if (b.run)
            publish(b.name, Callee{b.name, runStandard, &b});
    // The names are compared in upper case with all the standard functions, those without a run
    // included, so a program cannot redefine one.
    for (const auto& f : program.functions) {
        for (const Builtin& b : standardFunctions())
            if (upper(f->name) == upper(b.name))
                fail(f->at, f->name + " is the name of a standard function");
        // The runtime is given the function's bare address, so the program must outlive the run.
        publish(f->runtime, Callee{f->name, callFunction, f.get()});
    }
}

// MAIN in any case of letters, or else the first function. There must be at least one, since
// front() of an empty list is undefined.
const Function& entry(const Program& program) {
    for (const auto& f : program.functions)
        if (upper(f->name) == "MAIN")
            return *f;
    return *program.functions.front();
}

void start(const Program& program, const std::vector<std::string>& args) {
    // The functions are published and the statics filled with NIL before the initialisers run,
    // because these may call functions and store into the statics.
    registerAll(program);
    fill(run->statics, static_cast<size_t>(program.statics));
    Val ignored;
    // This frame has no cells, so an initialiser has no locals of its own, but a block made in one
    // still gets a parent.
    FramePtr none = std::make_shared<Frame>();
    exec(program.staticInits, none, ignored);
    std::vector<Val> values;
    std::vector<Arg> list;
    for (const std::string& a : args) {
        values.push_back(makeText(a));
        list.push_back(Arg{values.back().handle(), false});
    }
    // No statement calls the entry function, so its own line stands as the place it is called
    // from.
    setPlace(entry(program).at);
    callByName(entry(program).runtime, list);
    checkPending();
}

void report(const Error& e, std::ostream& out, std::ostream& err) {
    // Flushed first, so that the error comes after the program's output when both streams go to
    // the same place.
    out << std::flush;
    err << errorLine(e) << std::endl;
}

// Everything the run made goes back before the DLLs it loaded are unloaded.
void finish() {
    // Dropping the closures also drops the frames they kept and the variables in them. No block
    // may be evaluated after this, as the address it holds is gone.
    run->closures.clear();
    run->statics.clear();
    endCalls();
    unloadModules();
}

} // namespace

int execute(const Program& program, const std::vector<std::string>& args, std::ostream& out,
            std::ostream& err) {
    Run state;
    state.err = &err;
    run = &state;
    // Must run on the thread that walks the program, and before the first statement, as
    // checkStack() compares with the floor set here.
    noteStack();
    FaultWatch faults(out, err);
    beginCalls(out);
    int status = 0;
    try {
        start(program, args);
    } catch (const Quit&) {
    } catch (const Error& e) {
        report(e, out, err);
        status = 1;
    } catch (const std::bad_alloc&) {
        report(Error{place(), "out of memory"}, out, err);
        status = 1;
    } catch (const std::exception& e) {
        report(Error{place(), std::string("internal error: ") + e.what()}, out, err);
        status = 1;
    }
    // Reached after a normal end, QUIT and the errors caught above alike. It comes before run is
    // cleared because finish() works through it.
    finish();
    run = nullptr;
    return status;
}

} // namespace prg

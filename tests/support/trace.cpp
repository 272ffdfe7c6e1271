/*
 * Records the runtime calls an operation makes and decides whether such a trace matches an
 * expected one when handle names and, within limits, call order may differ. Traces are parsed into
 * steps, checked for misuse after release, and compared as multisets with the handles blanked out.
 * Only then does a backtracking search look for a one-to-one renaming of the expected handles that
 * turns each expected call into a traced one. A complete renaming counts only if the order of
 * uses, of element accesses and of the caller's own sequences also holds.
 */
#include "support/trace.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

namespace csxtest {

std::string tracedCall(const char* name, const std::vector<Arg>& args, xh::Value* result) {
    // Prepared outside the traced section, so that making the arguments does not show up in the
    // trace.
    PreparedCall prepared(name, args);
    std::optional<xh::Value> got;
    std::string calls = xh::tracedCalls([&] { got.emplace(prepared.call()); });
    // Checked after tracing has ended, so the checks add no calls to the returned text.
    expectOneResult(name, prepared.status(), prepared.results());
    if (result)
        *result = std::move(*got);
    return calls;
}

namespace {

// One traced call taken apart: name(args)=out.
struct Step {
    std::string name;
    std::vector<std::string> args;
    std::string out; // "" when the call hands out nothing
};
using Steps = std::vector<Step>;

// A handle is h or m followed by digits only, such as h12; a lone h or a quoted text is compared
// literally.
bool isHandle(const std::string& token) {
    return token.size() > 1 && (token[0] == 'h' || token[0] == 'm') &&
           token.find_first_not_of("0123456789", 1) == std::string::npos;
}

// The pieces of text cut at each separator outside quotes.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> pieces(1);
    bool quoted = false;
    for (char c : text) {
        // A quote flips the state and stays in the piece, so a,"b,c" cut at commas gives a and
        // "b,c". Empty text gives one empty piece.
        quoted = c == '"' ? !quoted : quoted;
        if (c == separator && !quoted)
            pieces.emplace_back();
        else
            pieces.back() += c;
    }
    return pieces;
}

// Takes f(h1,2)=h3 apart into the name f, the arguments h1 and 2, and the output h3. Searching for
// the closing parenthesis from the end lets arguments contain parentheses. Text without a proper
// pair becomes a step with only a name.
Step parse(const std::string& text) {
    size_t open = text.find('('), close = text.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return {text, {}, ""};
    Step step{text.substr(0, open), {}, ""};
    if (close > open + 1)
        step.args = split(text.substr(open + 1, close - open - 1), ',');
    if (close + 1 < text.size() && text[close + 1] == '=')
        step.out = text.substr(close + 2);
    return step;
}

Steps parseAll(const std::string& trace) {
    Steps steps;
    // Repeated or trailing spaces give empty pieces, which are dropped.
    for (const std::string& piece : split(trace, ' '))
        if (!piece.empty())
            steps.push_back(parse(piece));
    return steps;
}

std::string text(const Step& step) {
    std::string all;
    for (const std::string& arg : step.args)
        all += (all.empty() ? "" : ",") + arg;
    return step.name + "(" + all + ")" + (step.out.empty() ? "" : "=" + step.out);
}

// Blanks out the handles, so f(h1,2)=h3 and f(h8,2)=h5 both become f(#,2)=#. Equal shapes are
// necessary for a match but do not show that the handles correspond.
std::string shape(Step step) {
    for (std::string& arg : step.args)
        arg = isHandle(arg) ? "#" : arg;
    step.out = isHandle(step.out) ? "#" : step.out;
    return text(step);
}

// The expected handles' names in the trace, one for one.
struct Renaming {
    std::map<std::string, std::string> to;
    std::set<std::string> taken;

    // Records or confirms one pair of tokens. Anything that is not a handle on both sides must be
    // equal as text. Once h1 is bound to h7, h1 fits nothing else, and h2 cannot take h7 either,
    // because taken keeps the mapping one to one.
    bool bind(const std::string& from, const std::string& into) {
        if (!isHandle(from) || !isHandle(into))
            return from == into;
        auto found = to.find(from);
        if (found != to.end())
            return found->second == into;
        if (taken.count(into))
            return false;
        to[from] = into;
        taken.insert(into);
        return true;
    }
    // Bindings made before a mismatch stay in place when this returns false, so callers try it on
    // a copy.
    bool unify(const Step& expected, const Step& traced) {
        if (expected.name != traced.name || expected.args.size() != traced.args.size())
            return false;
        for (size_t i = 0; i < expected.args.size(); ++i)
            if (!bind(expected.args[i], traced.args[i]))
                return false;
        return bind(expected.out, traced.out);
    }
    // Each token is replaced once, so a renaming that swaps h1 and h2 does not chain; handles
    // without a binding keep their names.
    Step apply(Step step) const {
        for (std::string& arg : step.args)
            arg = to.count(arg) ? to.at(arg) : arg;
        step.out = to.count(step.out) ? to.at(step.out) : step.out;
        return step;
    }
};

bool isArrayCall(const Step& step) {
    return step.name == "__conArrayGet" || step.name == "__conArrayPut" ||
           step.name == "__conSizeA";
}

// Whether the call uses the handle: an array call's array counts for its
// element only, not for the handle.
bool uses(const Step& step, const std::string& handle) {
    // Argument 0 of an array call is the array itself, so the scan starts at 1 there. Otherwise
    // accesses to different elements of one array would be tied to one order; elementCalls
    // compares the order for each element instead.
    for (size_t i = isArrayCall(step) ? 1 : 0; i < step.args.size(); ++i)
        if (step.args[i] == handle)
            return true;
    return step.out == handle;
}

// A handle's uses cut at each call that fills it, the stretches sorted.
std::vector<std::vector<std::string>> stretches(const Steps& steps, const std::string& handle) {
    std::vector<std::vector<std::string>> all;
    for (const Step& step : steps) {
        if (!uses(step, handle))
            continue;
        // The filling call opens the new stretch and belongs to it; uses before the first fill
        // form a stretch of their own.
        if (all.empty() || step.out == handle)
            all.emplace_back();
        all.back().push_back(text(step));
    }
    // Sorting lets whole stretches change places, since each fill starts afresh, while the order
    // inside a stretch still counts.
    std::sort(all.begin(), all.end());
    return all;
}

// The reads and writes of one array element, in order.
std::vector<std::string> elementCalls(const Steps& steps, const std::string& element) {
    std::vector<std::string> all;
    for (const Step& step : steps)
        if (step.name != "__conSizeA" && isArrayCall(step) && step.args.size() == 4 &&
            step.args[0] + "[" + step.args[2] + "," + step.args[3] + "]" == element)
            all.push_back(text(step));
    return all;
}

// Tests whether order occurs in steps as a subsequence, with other calls allowed in between.
// Taking the earliest match for each entry is enough, because it leaves the most steps for the
// rest. An empty order is kept.
bool keeps(const Steps& steps, const Steps& order) {
    size_t next = 0;
    for (const Step& step : steps)
        if (next < order.size() && text(step) == text(order[next]))
            ++next;
    return next == order.size();
}

// The first order of the rule the trace breaks under the renaming; "" when none.
std::string brokenOrder(const Steps& expected, const Steps& traced,
                        const std::vector<Steps>& orders) {
    // The names are gathered from the trace alone, which suffices because expected has already
    // been renamed to the trace's handles.
    std::set<std::string> handles, elements;
    for (const Step& step : traced) {
        for (const std::string& arg : step.args)
            if (isHandle(arg))
                handles.insert(arg);
        if (isHandle(step.out))
            handles.insert(step.out);
        if (isArrayCall(step) && step.args.size() == 4)
            elements.insert(step.args[0] + "[" + step.args[2] + "," + step.args[3] + "]");
    }
    for (const std::string& h : handles)
        if (stretches(expected, h) != stretches(traced, h))
            return "the uses of " + h + " between its fills are in another order";
    for (const std::string& e : elements)
        if (elementCalls(expected, e) != elementCalls(traced, e))
            return "element " + e + " is read and written in another order";
    for (const Steps& order : orders)
        if (!keeps(traced, order))
            return "this order is not kept: " + text(order.front()) + " ... " + text(order.back());
    // An empty order counts as kept, so front() and back() above are reached only for one with
    // calls in it.
    return "";
}

// Finds a renaming of the expected handles under which every expected call
// is one traced call and the orders hold: the most constrained call first.
struct Search {
    // These are references, so the three lists must outlive the search.
    const Steps& expected;
    const Steps& traced;
    const std::vector<Steps>& orders;
    std::vector<bool> matched;
    std::vector<bool> used;
    std::string firstBroken;

    Search(const Steps& e, const Steps& t, const std::vector<Steps>& o)
        : expected(e), traced(t), orders(o), matched(e.size()), used(t.size()) {}

    // Lists the unused traced calls that can stand for expected call e under the bindings made so
    // far. Traced calls with the same text are offered once: they would give the same bindings,
    // and trying each would only repeat the search.
    std::vector<size_t> candidates(size_t e, const Renaming& r) const {
        std::vector<size_t> all;
        std::set<std::string> seen;
        for (size_t t = 0; t < traced.size(); ++t) {
            // A fresh copy for each attempt, as a failed unify may leave bindings behind.
            Renaming tried = r;
            if (!used[t] && tried.unify(expected[e], traced[t]) &&
                seen.insert(text(traced[t])).second)
                all.push_back(t);
        }
        return all;
    }
    // Judges a complete renaming by applying it to both the expected calls and the caller's
    // orders, then comparing with the trace.
    bool holds(const Renaming& r) {
        Steps renamed;
        for (const Step& step : expected)
            renamed.push_back(r.apply(step));
        std::vector<Steps> renamedOrders;
        for (const Steps& order : orders) {
            renamedOrders.emplace_back();
            for (const Step& step : order)
                renamedOrders.back().push_back(r.apply(step));
        }
        std::string broken = brokenOrder(renamed, traced, renamedOrders);
        // The first reason is kept for the failure message, even if later renamings break other
        // orders.
        if (firstBroken.empty())
            firstBroken = broken;
        return broken.empty();
    }
    // left must equal the number of unmatched expected calls. At 0 the renaming is complete and
    // the orders decide; a failure there sends the search back to try other choices.
    bool run(const Renaming& r, size_t left) {
        if (left == 0)
            return holds(r);
        std::optional<size_t> best;
        std::vector<size_t> bestCandidates;
        for (size_t e = 0; e < expected.size(); ++e) {
            if (matched[e])
                continue;
            std::vector<size_t> c = candidates(e, r);
            // Branching on the call with the fewest candidates keeps the search small: a call with
            // one candidate fixes its handles before a call with several is tried.
            if (!best || c.size() < bestCandidates.size()) {
                best = e;
                bestCandidates = c;
            }
            // A call with no candidate can gain none from further bindings, so this branch ends at
            // once.
            if (c.empty())
                return false;
        }
        return tryEach(*best, bestCandidates, r, left);
    }
    bool tryEach(size_t e, const std::vector<size_t>& choices, const Renaming& r, size_t left) {
        for (size_t t : choices) {
            Renaming next = r;
            // The result needs no check, because candidates already unified this pair under the
            // same renaming.
            next.unify(expected[e], traced[t]);
            matched[e] = used[t] = true;
            bool found = run(next, left - 1);
            // The marks are undone on success as well, so both lists are as they were when this
            // returns.
            matched[e] = used[t] = false;
            if (found)
                return true;
        }
        return false;
    }
};

std::multiset<std::string> shapes(const Steps& steps) {
    std::multiset<std::string> all;
    for (const Step& step : steps)
        all.insert(shape(step));
    return all;
}

// Calls of one multiset that the other lacks, as text.
std::string lacking(const std::multiset<std::string>& from, std::multiset<std::string> in) {
    std::string all;
    for (const std::string& s : from) {
        auto found = in.find(s);
        if (found == in.end())
            all += " " + s;
        else
            in.erase(found);
    }
    return all;
}

bool isResult(const std::string& name) {
    return name.compare(0, 5, "__ret") == 0 || name == "__conReturn";
}

bool isRelease(const std::string& name) {
    return name == "__conRelease" || name == "__momFree";
}

// Why the trace breaks the rules of releases: a handle released twice, or
// used after its release; "" when it keeps them.
std::string brokenRelease(const Steps& steps) {
    std::set<std::string> released;
    for (const Step& step : steps) {
        // The step is compared with earlier releases before its own is recorded, so a first
        // release passes and a second is reported. Argument 0 is tested separately because uses
        // skips the array of an array call. A released name handed out again also counts as a use,
        // so the trace must not reuse names.
        for (const std::string& handle : released)
            if (uses(step, handle) || (!step.args.empty() && step.args[0] == handle))
                return text(step) + (isRelease(step.name) ? " releases " : " uses ") + handle +
                       " after its release";
        if (isRelease(step.name) && step.args.size() == 1 && isHandle(step.args[0]))
            released.insert(step.args[0]);
    }
    return "";
}

} // namespace

::testing::AssertionResult sameCalls(const std::string& expected, const std::string& trace,
                                     const std::vector<std::string>& orders) {
    // The checks run from cheap to costly, each with its own message. Equal multisets of shapes
    // also mean equal numbers of calls, so a search that matches every expected call leaves no
    // traced call over.
    Steps wanted = parseAll(expected), traced = parseAll(trace);
    auto fail = [&](const std::string& why) {
        return ::testing::AssertionFailure()
               << why << "\n  expected: " << expected << "\n  traced:   " << trace;
    };
    std::string broken = brokenRelease(traced);
    if (!broken.empty())
        return fail(broken);
    std::multiset<std::string> a = shapes(wanted), b = shapes(traced);
    if (a != b)
        return fail("missing:" + lacking(a, b) + "; not expected:" + lacking(b, a));
    std::vector<Steps> fixed;
    for (const std::string& order : orders)
        fixed.push_back(parseAll(order));
    Search search(wanted, traced, fixed);
    if (search.run(Renaming{}, wanted.size()))
        return ::testing::AssertionSuccess();
    // firstBroken is empty when no complete renaming was reached, which means the handles do not
    // correspond; otherwise a renaming was found but an order failed.
    return fail(search.firstBroken.empty() ? "no renaming of the handles gives the same calls"
                                           : search.firstBroken);
}

::testing::AssertionResult resultLast(const std::string& trace) {
    Steps steps = parseAll(trace);
    size_t results = 0;
    for (const Step& step : steps) {
        // Tested before the step is counted, so the result call itself passes; after it only
        // releases may follow, and a second result call fails here.
        if (results > 0 && !isRelease(step.name))
            return ::testing::AssertionFailure()
                   << text(step) << " comes after the result\n  traced: " << trace;
        results += isResult(step.name) ? 1 : 0;
    }
    // A second result has already failed in the loop, so this catches a trace with none.
    if (results != 1)
        return ::testing::AssertionFailure()
               << results << " results handed back\n  traced: " << trace;
    return ::testing::AssertionSuccess();
}

} // namespace csxtest

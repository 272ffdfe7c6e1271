#include "sequence.h"

namespace sequences {

// Whether the failure armed with xhFailNext was met: if not, it is still
// waiting and meets this probe instead, which clears it.
bool struck(int operation) {
    if (operation == XH_FAIL_MOMALLOC) {
        MomHandle block = __momAlloc(4);
        if (!block)
            return false;
        __momFree(block);
        return true;
    }
    Value probe = Value::str("probe");
    char* bytes = nullptr;
    unsigned long length = 0;
    int failed = operation == XH_FAIL_RLOCKC ? __conRLockC(probe.handle(), &bytes, &length)
                                             : __conWLockC(probe.handle(), &bytes, &length);
    if (failed)
        return false;
    __conUnlockC(probe.handle());
    return true;
}

void Sequence::note(const std::string& what) {
    recent_.push_back("step " + std::to_string(step_) + ": " + what);
    if (recent_.size() > 12)
        recent_.pop_front();
}

std::string Sequence::history() const {
    std::string all = "seed " + std::to_string(seed_) + ", last steps:\n";
    for (const std::string& line : recent_)
        all += "  " + line + "\n";
    return all;
}

Shadow* Sequence::pick() {
    if (live_.empty())
        return nullptr;
    return live_[rng_.below(live_.size())].get();
}

// Mostly one that wants the step, so whole cycles run as often as refusals.
Shadow* Sequence::pickPreferring(bool (Shadow::*want)() const) {
    std::vector<Shadow*> some;
    for (auto& s : live_)
        if (((*s).*want)())
            some.push_back(s.get());
    if (some.empty() || rng_.chance(30))
        return pick();
    return some[rng_.below(some.size())];
}

// A numeric as a program may hold it: an integer, or a floating numeric with
// a fraction, now and then far outside 32 bits.
Value Sequence::numberValue(double* asDouble, bool* isReal) {
    *isReal = rng_.chance(30);
    if (!*isReal) {
        long n = rng_.chance(50) ? rng_.range(-300, 300) : asSigned(rng_.word());
        *asDouble = n;
        return Value::num(n);
    }
    double d = static_cast<double>(asSigned(rng_.word())) * (rng_.chance(20) ? 3.0 : 1.0) +
               static_cast<double>(rng_.below(1000)) / 1000.0;
    if (rng_.chance(5))
        d = rng_.chance(50) ? 1e19 : -4294967296.5;
    *asDouble = d;
    return Value::real(d);
}

} // namespace sequences

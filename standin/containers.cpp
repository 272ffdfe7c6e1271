// Containers: making, assigning, reading and releasing single values.
#include "standin/numbers.h"
#include "standin/runtime.h"

using namespace standin;
using namespace standin::trace_args;

namespace {

// A by-reference parameter of a call in progress: the caller's variable,
// which the callee must not end.
bool heldByCall(ContainerHandle h) {
    // Every list with a nonzero active count is searched, not just the latest, so a variable lent
    // to an outer call is protected too.
    for (ParamList* list : state().lists) {
        if (list->active == 0)
            continue;
        for (const Param& p : list->params)
            if (p.byRef && p.variable == h)
                return true;
    }
    return false;
}

void release(ContainerHandle h) {
    State& s = state();
    if (!h)
        return;
    // Has to come before retire: the release is only noted in byRefReleases, and the caller's
    // variable stays live.
    if (heldByCall(h)) {
        s.byRefReleases.push_back(h);
        return;
    }
    retire("__conRelease", s.containers, s.pinned, s.stringLocks, h, HandleKind::Container,
           "released twice", "released");
}

// The value of h for a reader, or null (a fault when h is not live).
const Value* readable(const char* op, ContainerHandle h) {
    // The pointer goes into the container itself, so use it only while the lock is held.
    Container* c = findContainer(op, h);
    return c ? &c->value : nullptr;
}

// entry: the call's trace entry, or -1.
ContainerHandle putValue(long entry, const char* op, ContainerHandle h, Value v) {
    // Takes the lock itself; callers build the value first and call this without holding it. The
    // xh functions pass -1 as they make no trace entry.
    return handedOut(entry, boundary<ContainerHandle>(0, [&] {
                         Lock held = lock();
                         return put(op, h, std::move(v));
                     }));
}

} // namespace

namespace standin {

// Makes numberAsLong convert floating values with the cvttsd2si instruction.
std::atomic<bool> sseConversions{false};
// Makes __conGetND write its result with storeRealThroughX87.
std::atomic<bool> x87Copies{false};

// Leaves out alone when it returns false, as it does for dates and logicals although they use the
// number field too. The two floating conversions part ways outside the 32-bit range: cvttsd2si
// answers -2147483648 for 3e9, as for any value it cannot represent.
bool numberAsLong(const Value& v, long* out) {
    if (v.kind == Kind::Integer)
        *out = v.number;
    else if (v.kind == Kind::Real && sseConversions)
        __asm__ volatile("cvttsd2si %1, %0" : "=r"(*out) : "m"(v.real));
    else if (v.kind == Kind::Real)
        *out = static_cast<long>(truncateModular(v.real));
    else
        return false;
    return true;
}

// Hands over the 64 bits rather than a double, because loading a double into an x87 register turns
// a signaling NaN into a quiet one.
bool numberAsReal(const Value& v, std::uint64_t* bits) {
    if (v.kind == Kind::Integer)
        *bits = realBits(v.number);
    else if (v.kind == Kind::Real)
        *bits = v.real;
    else
        return false;
    return true;
}

} // namespace standin

extern "C" {

ContainerHandle XPPAPI __conNew(ContainerHandle unused) {
    long entry = counted(__func__, [&] { return handle(unused); });
    return handedOut(entry, boundary<ContainerHandle>(0, [] {
                         Lock held = lock();
                         return newContainer(Value());
                     }));
}

ContainerHandle XPPAPI __conPutNL(ContainerHandle h, long value) {
    long entry = counted(__func__, [&] { return join(handle(h), number(value)); });
    return putValue(entry, "__conPutNL", h, integerValue(value));
}

ContainerHandle XPPAPI __conPutND(ContainerHandle h, double value) {
    long entry = counted(__func__, [&] { return join(handle(h), real(value)); });
    return putValue(entry, "__conPutND", h, realValue(bitsOf(value)));
}

ContainerHandle XPPAPI __conPutL(ContainerHandle h, int value) {
    long entry = counted(__func__, [&] { return join(handle(h), number(value)); });
    // Any nonzero value counts as true, so 5 and 1 store the same logical.
    return putValue(entry, "__conPutL", h, logicalValue(value != 0));
}

ContainerHandle XPPAPI __conPutC(ContainerHandle h, const char* text) {
    // Qualified because the parameter text hides the function of that name.
    long entry = counted(__func__, [&] { return join(handle(h), trace_args::text(text)); });
    return handedOut(entry, boundary<ContainerHandle>(0, [&] {
                         // Does not go through putValue, because the fault too is recorded under
                         // the lock and putValue takes the lock itself.
                         Lock held = lock();
                         if (!text)
                             fault("__conPutC: null text; stored \"\"");
                         return put("__conPutC", h, textValue(text ? text : ""));
                     }));
}

ContainerHandle XPPAPI __conPutCL(ContainerHandle h, const char* bytes, unsigned long length) {
    long entry = counted(__func__, [&] { return join(handle(h), out(bytes), count(length)); });
    return handedOut(entry, boundary<ContainerHandle>(0, [&] {
                         Lock held = lock();
                         // Comes first, so a call chosen to fail returns 0 with h unchanged and
                         // bytes unread.
                         if (takeFailure(XH_FAIL_PUTCL))
                             return ContainerHandle(0);
                         // Null with length 0 is an accepted way to store "". Otherwise length
                         // decides, not a zero byte: four bytes with a zero in the middle stay
                         // four, where __conPutC would stop at the zero.
                         if (!bytes && length > 0)
                             fault("__conPutCL: null text of length %lu; stored \"\"", length);
                         return put("__conPutCL", h,
                                    textValue(bytes ? std::string(bytes, length) : ""));
                     }));
}

ContainerHandle XPPAPI xhPutNumber(ContainerHandle h, double value, int decimals, int digits) {
    std::uint64_t bits = bitsOf(value);
    long long whole = truncateSaturated(bits);
    // An integer needs 0 decimals, no fraction and a value that fits in 32 bits. So 5.0 with 0
    // decimals is stored as an integer, while 5.0 with 2 decimals, 5.5 and 3e9 stay floating.
    // Comparing bits also keeps -0.0 floating, since converting whole back gives +0.0.
    bool integer = decimals == 0 && realBits(whole) == bits && whole >= -2147483647ll - 1 &&
                   whole <= 2147483647ll;
    Value v = integer ? integerValue(static_cast<long>(whole)) : realValue(bits);
    // Set after the kind is chosen, so a negative decimals value, which is raised to -1 at the
    // lowest, always goes with a floating number.
    v.decimals = decimals < -1 ? -1 : decimals;
    v.digits = digits < 0 ? 0 : digits;
    return putValue(-1, "xhPutNumber", h, std::move(v));
}

int XPPAPI xhNumberFormat(ContainerHandle h, int* decimals, int* digits) {
    return boundary<int>(1, [&] {
        Lock held = lock();
        const Value* v = readable("xhNumberFormat", h);
        if (!v || (v->kind != Kind::Integer && v->kind != Kind::Real))
            return 1;
        // Either pointer may be null when the caller wants only the other figure.
        if (decimals)
            *decimals = v->decimals;
        if (digits)
            *digits = v->digits;
        return 0;
    });
}

ContainerHandle XPPAPI xhPutCopy(ContainerHandle h, ContainerHandle source) {
    return boundary<ContainerHandle>(0, [&]() -> ContainerHandle {
        Lock held = lock();
        const Value* v = readable("xhPutCopy", source);
        // Copies the Value with its decimals and digits; a copied array still shares its elements
        // with the source.
        return v ? put("xhPutCopy", h, *v) : 0;
    });
}

ContainerHandle XPPAPI xhPutDate(ContainerHandle h, long yyyymmdd) {
    Value v;
    // The kind keeps numeric readers out: __conGetNL and __conGetND fail on a date.
    v.kind = Kind::Date;
    v.number = yyyymmdd;
    return putValue(-1, "xhPutDate", h, std::move(v));
}

// Both pointers are kept as they are and used when EVAL runs the block, so what they point to must
// outlive the value and its copies. A null fn can be stored, but EVAL then raises its argument
// error.
ContainerHandle XPPAPI xhPutBlock(ContainerHandle h, XhFunction fn, void* context) {
    Value v;
    v.kind = Kind::Block;
    v.block = fn;
    v.context = context;
    return putValue(-1, "xhPutBlock", h, std::move(v));
}

int XPPAPI __conGetNL(ContainerHandle h, long* value) {
    counted(__func__, [&] { return join(handle(h), out(value)); });
    return boundary<int>(1, [&] {
        Lock held = lock();
        const Value* v = readable("__conGetNL", h);
        // The tests run in this order so that value is written only for a live handle, a non-null
        // pointer and a numeric value.
        return v && value && numberAsLong(*v, value) ? 0 : 1;
    });
}

int XPPAPI __conGetND(ContainerHandle h, double* value) {
    counted(__func__, [&] { return join(handle(h), out(value)); });
    return boundary<int>(1, [&] {
        Lock held = lock();
        const Value* v = readable("__conGetND", h);
        std::uint64_t bits;
        // The conversion goes to a local first, so the caller's double is written once, by
        // whichever store is selected below.
        if (!v || !value || !numberAsReal(*v, &bits))
            return 1;
        if (x87Copies)
            storeRealThroughX87(value, bits);
        else
            storeReal(value, bits);
        return 0;
    });
}

int XPPAPI __conGetL(ContainerHandle h, int* value) {
    counted(__func__, [&] { return join(handle(h), out(value)); });
    return boundary<int>(1, [&] {
        Lock held = lock();
        const Value* v = readable("__conGetL", h);
        // Numbers are not taken for logicals: reading a stored 1 fails here and leaves value
        // alone.
        if (!v || !value || v->kind != Kind::Logical)
            return 1;
        *value = static_cast<int>(v->number);
        return 0;
    });
}

int XPPAPI __conType(ContainerHandle h, unsigned long* flags) {
    counted(__func__, [&] { return join(handle(h), out(flags)); });
    return boundary<int>(1, [&] {
        Lock held = lock();
        const Value* v = readable("__conType", h);
        if (!v || !flags)
            return 1;
        *flags = typeFlags(*v);
        return 0;
    });
}

void XPPAPI __conRelease(ContainerHandle h) {
    counted(__func__, [&] { return handle(h); });
    boundary([&] {
        Lock held = lock();
        release(h);
    });
}

} // extern "C"

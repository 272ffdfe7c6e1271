// Arrays: shared by reference, nested, addressed by 1-based index lists
// that end in 0.
#include <cstdarg>

#include "standin/runtime.h"

using namespace standin;
using namespace standin::trace_args;

namespace {

// An index list longer than this has lost its terminating 0.
const int MAX_INDEXES = 64;
// A request beyond this could never be met in a 32-bit process.
const unsigned long long MAX_ARRAY_BYTES = 1ull << 30;

// A 0-terminated index list as the caller passed it.
struct Path {
    // Only the first depth entries are set, and the terminating 0 is not stored among them.
    long index[MAX_INDEXES];
    int depth = 0;
    bool ended = false;
};

// Stops at the 0 or once 64 indexes are stored, so a list without its 0 cannot lead the reads on
// through the stack. In the second case ended stays false, and usable turns the path down.
Path readPath(va_list args) {
    Path path;
    while (path.depth < MAX_INDEXES && !path.ended) {
        long index = va_arg(args, long);
        path.ended = index == 0;
        if (!path.ended)
            path.index[path.depth++] = index;
    }
    return path;
}

// The indexes as a trace shows them; ... for a list that never ended.
std::string pathText(const Path& path) {
    // Every index brings its own leading comma, so the text can be appended straight to the
    // handles: the list 2, 3, 0 gives ",2,3", and an empty list gives "".
    std::string text;
    for (int i = 0; i < path.depth; ++i)
        text += "," + number(path.index[i]);
    return path.ended ? text : text + ",...";
}

// A list that names an element, or (unless one is needed) the array itself.
bool usable(const char* op, const Path& path, bool elementNeeded) {
    // Only the missing 0 is recorded as a fault. An empty list where an element is needed just
    // returns false, and the caller reports failure.
    if (!path.ended)
        fault("%s: index list without its terminating 0", op);
    return path.ended && (path.depth > 0 || !elementNeeded);
}

bool plausible(const std::vector<long>& sizes) {
    unsigned long long elements = 1;
    for (long size : sizes) {
        if (size < 0)
            return false;
        // The added 1 keeps a size of 0 from hiding the other sizes and makes room for the arrays
        // of the outer levels: {2, 3} counts as 3 * 4 = 12, which covers the 2 + 6 elements made.
        elements *= static_cast<unsigned long long>(size) + 1;
        // Tested after each factor, so the product is still small when the next size, below 2^31,
        // is multiplied in, and 64 bits cannot overflow.
        if (elements * sizeof(Value) > MAX_ARRAY_BYTES)
            return false;
    }
    return true;
}

} // namespace

// Takes nested arrays apart in a loop. Left to the members' own destructors, a long chain of
// arrays within arrays would recurse once per level and could exhaust the stack. Only arrays with
// a use count of 1 are moved to the list; one that is also held elsewhere merely loses a
// reference.
ArrayData::~ArrayData() {
    std::vector<std::shared_ptr<ArrayData>> last;
    auto takeNested = [&last](std::vector<Value>& items) {
        for (Value& v : items)
            if (v.array && v.array.use_count() == 1)
                last.push_back(std::move(v.array));
    };
    takeNested(items);
    while (!last.empty()) {
        std::shared_ptr<ArrayData> a = std::move(last.back());
        last.pop_back();
        takeNested(a->items); // a then ends with no nested array of its own
    }
}

namespace {

// Recurses once per dimension, so level must be below sizes.size(). Sizes {2, 3} give an outer
// array of two items, each holding a separate array of three default Values.
Value makeArray(const std::vector<long>& sizes, size_t level) {
    Value v;
    v.kind = Kind::Array;
    v.array = std::make_shared<ArrayData>();
    v.array->items.resize(static_cast<size_t>(sizes[level]));
    if (level + 1 < sizes.size())
        for (Value& item : v.array->items)
            item = makeArray(sizes, level + 1);
    return v;
}

// The element the path names inside root (root itself for an empty path).
Value* elementAt(Value& root, const Path& path) {
    // The list 2, 3 leads to items[1] of root and then to items[2] of that array. A step into
    // something that is not an array, or past its end, gives null. The pointer goes into the
    // array's vector, so it holds only until that array is resized or freed.
    Value* v = &root;
    for (int i = 0; i < path.depth; ++i) {
        long index = path.index[i];
        if (v->kind != Kind::Array || index < 1 ||
            static_cast<unsigned long>(index) > v->array->items.size())
            return nullptr;
        v = &v->array->items[static_cast<size_t>(index - 1)];
    }
    return v;
}

// The element of array h that path names, or null.
Value* element(const char* op, ContainerHandle h, const Path& path) {
    // Callers hold the lock across this call and their use of the pointer.
    Container* c = findContainer(op, h);
    return c ? elementAt(c->value, path) : nullptr;
}

} // namespace

extern "C" {

ContainerHandle XPPAPI __conNewArray(int dims, ...) {
    // With dims out of range the sizes are not read, since dims is all that tells how many were
    // passed; the call is still counted.
    if (dims < 1 || dims > MAX_INDEXES) {
        counted(__func__, [&] { return number(dims); });
        return 0;
    }
    std::vector<long> sizes;
    va_list args;
    va_start(args, dims);
    for (int i = 0; i < dims; ++i)
        sizes.push_back(va_arg(args, long));
    va_end(args);
    long entry = counted(__func__, [&] {
        std::string text = number(dims);
        for (long size : sizes)
            text += "," + number(size);
        return text;
    });
    return handedOut(entry, boundary<ContainerHandle>(0, [&]() -> ContainerHandle {
                         if (!plausible(sizes))
                             return 0;
                         // Built before the lock is taken: no other thread can reach the array
                         // until newContainer gives it a handle.
                         Value array = makeArray(sizes, 0);
                         Lock held = lock();
                         return newContainer(std::move(array));
                     }));
}

ContainerHandle XPPAPI __conArrayGet(ContainerHandle array, ContainerHandle result, ...) {
    va_list args;
    va_start(args, result);
    Path path = readPath(args);
    va_end(args);
    long entry =
        counted(__func__, [&] { return join(handle(array), handle(result)) + pathText(path); });
    return handedOut(entry, boundary<ContainerHandle>(0, [&]() -> ContainerHandle {
                         Lock held = lock();
                         Value* e = usable("__conArrayGet", path, true)
                                        ? element("__conArrayGet", array, path)
                                        : nullptr;
                         // An element that is itself an array is handed over as a Value sharing
                         // the same ArrayData, so it is not a deep copy.
                         return e ? put("__conArrayGet", result, *e) : 0;
                     }));
}

int XPPAPI __conArrayPut(ContainerHandle array, ContainerHandle value, ...) {
    va_list args;
    va_start(args, value);
    Path path = readPath(args);
    va_end(args);
    counted(__func__, [&] { return join(handle(array), handle(value)) + pathText(path); });
    return boundary<int>(1, [&] {
        Lock held = lock();
        Container* source = findContainer("__conArrayPut", value);
        // A value handle of 0 is allowed and stores a default Value, while a nonzero handle
        // without a container makes the put fail.
        if (!usable("__conArrayPut", path, true) || (value && !source))
            return 1;
        // Copied before the element is touched, so a copy that throws leaves the array as it was.
        Value copy = source ? source->value : Value();
        Value* e = element("__conArrayPut", array, path);
        if (!e)
            return 1;
        *e = std::move(copy);
        return 0;
    });
}

int XPPAPI __conSizeA(ContainerHandle array, unsigned long* count, ...) {
    va_list args;
    va_start(args, count);
    Path path = readPath(args);
    va_end(args);
    counted(__func__, [&] { return join(handle(array), out(count)) + pathText(path); });
    return boundary<int>(1, [&] {
        Lock held = lock();
        // An empty list is accepted here and means the array itself: for an array made with sizes
        // 2, 3 it gives 2, and the list 1, 0 gives 3. On failure count is not written.
        Value* e = usable("__conSizeA", path, false) ? element("__conSizeA", array, path) : nullptr;
        if (!e || e->kind != Kind::Array || !count)
            return 1;
        *count = static_cast<unsigned long>(e->array->items.size());
        return 0;
    });
}

} // extern "C"

extern "C" {

int XPPAPI xhResizeArray(ContainerHandle array, unsigned long length) {
    return boundary<int>(1, [&] {
        if (!plausible({static_cast<long>(length)}) || length > 0x7FFFFFFFul)
            return 1;
        Lock held = lock();
        Container* c = findContainer("xhResizeArray", array);
        if (!c || c->value.kind != Kind::Array)
            return 1;
        // The change shows in each container that shares this array. Growing adds default Values
        // at the end; shrinking destroys the elements cut off.
        c->value.array->items.resize(length);
        return 0;
    });
}

// Compares identity, not contents: two separately made arrays with equal elements give 0. A handle
// that is not live or holds no array gives 0 as well.
int XPPAPI xhSameArray(ContainerHandle a, ContainerHandle b) {
    return boundary<int>(0, [&] {
        Lock held = lock();
        Container* x = findContainer("xhSameArray", a);
        Container* y = findContainer("xhSameArray", b);
        return x && y && x->value.kind == Kind::Array && y->value.kind == Kind::Array &&
                       x->value.array == y->value.array
                   ? 1
                   : 0;
    });
}

} // extern "C"

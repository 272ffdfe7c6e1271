// CSEXVALUE, CSEXPOINTER, CSDEREFERENCE, CSEVALPTRARRAY called by name, over
// buffers and pointer arrays the test lays out in its own memory.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "support/bytes.h"
#include "support/calls.h"
#include "support/fpu.h"
#include "support/library.h"
#include "support/runtime_test.h"

namespace {

using namespace csxtest;

// 16, 2^32 - 1, 513, 0x12345678.
const unsigned char words[] = {0x10, 0,    0, 0, 0xFF, 0xFF, 0xFF, 0xFF,
                               0x01, 0x02, 0, 0, 0x78, 0x56, 0x34, 0x12};

// A block that notes every argument list it receives and gives result.
struct Recorder {
    std::vector<double> values;
    std::vector<int> types;
    Block block{[this](XppParamList list) {
        types.push_back(__partype(list, 1));
        values.push_back(__parnd(list, 1));
        __retl(list, 0);
    }};
};

std::vector<double> numbers(std::initializer_list<unsigned long> addresses) {
    std::vector<double> list;
    for (unsigned long a : addresses)
        list.push_back(static_cast<double>(a));
    return list;
}

long errors() {
    return xh::counts().errors;
}

class Pointers : public LibraryTest {};

} // namespace

TEST_F(Pointers, ExValueIsSubstrOfItsArguments) {
    EXPECT_EQ(R"("BCD")", run("CSEXVALUE", {str("ABCDEF"), num(2), num(3)}).text());
    EXPECT_EQ(R"("\x00\x01")",
              run("CSEXVALUE", {str(std::string("A\0\1B", 4)), num(2), num(2)}).text());
    // The arguments reach SUBSTR unchanged, left-out ones as NIL.
    const std::vector<std::vector<Arg>> argLists = {
        {str("ABCDEF"), num(2), num(3)},
        {str("ABCDEF"), num(2)},
        {str("ABCDEF"), num(2), nil()},
        {str("ABCDEF"), real(2.7), real(3.2)},
        {str("ABCDEF"), num(5), num(10)},
        {str("ABCDEF"), num(-2), num(2)},
        {str("ABCDEF"), num(1), num(0)},
        {str(""), num(1), num(4)},
        {str("ABCDEF"), num(2), num(3), str("ignored")},
        // Wrong types: SUBSTR's own error, raised once, and its answer.
        {num(123456), num(1), num(2)},
        {str("ABCDEF"), str("2"), num(2)},
        {},
    };
    for (const std::vector<Arg>& args : argLists) {
        std::vector<Arg> substrArgs(args.begin(), args.begin() + std::min<size_t>(args.size(), 3));
        while (substrArgs.size() < 3)
            substrArgs.push_back(nil());
        long before = errors();
        std::string expected = run("SUBSTR", substrArgs).text();
        long expectedErrors = errors() - before;
        EXPECT_EQ(expected, run("CSEXVALUE", args).text()) << show(args);
        EXPECT_EQ(expectedErrors, errors() - before - expectedErrors) << show(args);
    }
}

TEST_F(Pointers, ExPointerReadsUnsigned32BitsLowByteFirst) {
    std::string image = std::string("\xAA\xBB\xCC\xDD", 4) + std::string("\x01\x02\x00\x00", 4) +
                        std::string("\xFF\xFF\xFF\xFF", 4) + std::string("\x78\x56\x34\x12\x9A", 5);
    struct {
        long position;
        double expected;
    } cases[] = {
        {5, 513},          {9, 4294967295.0},
        {13, 305419896},   {14, 2584884310.0}, // 0x9A123456: unaligned, top bit set
        {1, 3721182122.0},
    };
    for (const auto& c : cases) {
        xh::Value got = run("CSEXPOINTER", {str(image), num(c.position)});
        EXPECT_EQ(XPP_NUMERIC, got.type() & XPP_NUMERIC) << "at " << c.position;
        EXPECT_EQ(c.expected, got.nd()) << "at " << c.position;
    }
    // The member at offset k of an image is read at position k + 1.
    std::string member = std::string("\x00\x00\x00", 3) + le32(addressNumber(words));
    EXPECT_EQ(addressNumber(words), run("CSEXPOINTER", {str(member), num(4)}).nd());
}

// Near the end of the buffer BIN2U gets the shorter text SUBSTR gives.
TEST_F(Pointers, ExPointerIsBin2uOfFourBytes) {
    std::string image = std::string("\x01\x02\x03\x04\x05\x06", 6);
    for (long position : {1, 3, 4, 6, 7, 0}) {
        xh::Value bytes = run("SUBSTR", {str(image), num(position), num(4)});
        xh::Value expected = run("BIN2U", {val(bytes)});
        EXPECT_EQ(expected.text(), run("CSEXPOINTER", {str(image), num(position)}).text())
            << "at " << position;
    }
}

TEST_F(Pointers, DereferenceReadsValueAtAddress) {
    struct {
        Arg address;
        double expected;
    } cases[] = {
        {address(words), 16},
        {address(words + 4), 4294967295.0},
        {address(words + 8), 513},
        {address(words + 12), 305419896},
        {real(addressNumber(words) + 0.9), 16},
        {address(words + 1), 4278190080.0},
    };
    for (const auto& c : cases) {
        xh::Value got = run("CSDEREFERENCE", {c.address});
        EXPECT_EQ(XPP_NUMERIC, got.type() & XPP_NUMERIC) << c.address.show();
        EXPECT_EQ(c.expected, got.nd()) << c.address.show();
    }
}

// The address goes to STRINGOF as it came, so address 0 and a non-numeric
// address give what BIN2U makes of "" and of NIL.
TEST_F(Pointers, DereferenceIsExPointerOfStringOf) {
    const std::vector<Arg> addresses = {
        address(words), address(words + 4), real(addressNumber(words + 8) + 0.5),
        num(0),         real(0.5),          nil(),
    };
    for (const Arg& a : addresses) {
        xh::Value bytes = run("STRINGOF", {a, num(4)});
        xh::Value one = xh::Value::num(1);
        xh::Value expected = run("CSEXPOINTER", {val(bytes), val(one)});
        EXPECT_EQ(expected.text(), run("CSDEREFERENCE", {a}).text()) << a.show();
    }
}

TEST_F(Pointers, EvalPtrArrayVisitsElementsInOrder) {
    static const char* const names[] = {"one", "two", "three"};
    unsigned long array[] = {addressNumber(names[0]), addressNumber(names[1]),
                             addressNumber(names[2]), 0};
    // The array's address sits unaligned at position 6; the block's .F.
    // results do not shorten the walk.
    std::string image = std::string("HEAD\x00", 5) + le32(addressNumber(array));

    Recorder recorder;
    xh::Value count = run("CSEVALPTRARRAY", {str(image), num(6), val(recorder.block.value)});
    EXPECT_EQ("3", count.text());
    EXPECT_EQ(numbers({array[0], array[1], array[2]}), recorder.values);
    EXPECT_EQ(std::vector<int>(3, XPP_NUMERIC), recorder.types);
}

// No array, or an empty one: 0, and the third argument is never looked at.
TEST_F(Pointers, EvalPtrArrayWithoutElementsEvaluatesNothing) {
    unsigned long empty[] = {0, addressNumber(words)};
    const std::string images[] = {le32(0) + le32(addressNumber(words)), le32(addressNumber(empty))};
    Recorder recorder;
    const std::vector<Arg> blocks = {val(recorder.block.value), nil(), str("no block"), num(7)};
    for (const std::string& image : images) {
        for (const Arg& block : blocks)
            EXPECT_EQ("0", run("CSEVALPTRARRAY", {str(image), num(1), block}).text())
                << block.show();
        EXPECT_EQ("0", run("CSEVALPTRARRAY", {str(image), num(1)}).text());
    }
    EXPECT_TRUE(recorder.values.empty());
    EXPECT_EQ(0, errors());
}

// A runtime function that fails ends the work there: its error is raised once
// and nothing further is called with its answer.
TEST_F(Pointers, FailedRuntimeCallEndsTheOperation) {
    struct {
        const char* name;
        std::vector<Arg> args;
        const char* expected;
    } cases[] = {
        {"CSEXPOINTER", {num(123456), num(1)}, "NIL"},
        {"CSEXPOINTER", {str("ABCD"), str("1")}, "NIL"},
        {"CSDEREFERENCE", {str("1234")}, "NIL"},
        {"CSDEREFERENCE", {}, "NIL"},
        {"CSEVALPTRARRAY", {num(123456), num(1), nil()}, "0"},
    };
    for (const auto& c : cases) {
        long before = errors();
        EXPECT_EQ(c.expected, run(c.name, c.args).text()) << c.name << show(c.args);
        EXPECT_EQ(1, errors() - before) << c.name << show(c.args);
    }
}

// EVAL of something that is no block fails for the first element; the walk
// stops there rather than raising the same error for every element.
TEST_F(Pointers, EvalPtrArrayStopsWhenEvalFails) {
    unsigned long array[] = {addressNumber(words), addressNumber(words + 4),
                             addressNumber(words + 8), 0};
    std::string image = le32(addressNumber(array));
    for (const Arg& notBlock : {nil(), str("no block"), num(7)}) {
        long before = errors();
        EXPECT_EQ("1", run("CSEVALPTRARRAY", {str(image), num(1), notBlock}).text())
            << notBlock.show();
        EXPECT_EQ(1, errors() - before) << notBlock.show();
    }
}

// BIN2U is the runtime's: when it gives something that is not a number for
// the array's address or for an element, the walk ends there. The elements
// before it are counted and handed to the block; nothing after is read.
TEST_F(Pointers, EvalPtrArrayEndsWhereBin2uGivesNoNumber) {
    unsigned long array[] = {addressNumber(words), addressNumber(words + 4),
                             addressNumber(words + 8), 0};
    std::string image = le32(addressNumber(array));
    struct {
        const char* what;
        int answered; // BIN2U calls answered with the number before it fails
        bool nil;     // NIL, else a string
        const char* count;
    } cases[] = {
        {"the array's address a string", 0, false, "0"},
        {"the array's address NIL", 0, true, "0"},
        {"the first element a string", 1, false, "0"},
        {"the third element NIL", 3, true, "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int calls = 0;
        xh::Function bin2u("BIN2U", [&](XppParamList list) {
            if (++calls > c.answered) {
                if (c.nil)
                    __ret(list);
                else
                    __conReturn(list, xh::Value::str("1234").handle());
                return;
            }
            unsigned long value = 0;
            char bytes[5] = {};
            __parc(bytes, 4, list, 1);
            std::memcpy(&value, bytes, 4);
            __retnd(list, static_cast<double>(value));
        });
        Recorder recorder;
        EXPECT_EQ(c.count,
                  run("CSEVALPTRARRAY", {str(image), num(1), val(recorder.block.value)}).text());
        std::vector<double> seen(array, array + std::stoi(c.count));
        EXPECT_EQ(seen, recorder.values);
        EXPECT_EQ(c.answered + 1, calls) << "nothing read after the element BIN2U failed";
    }
}

// Element k + 1 is read only after the block has seen element k, so a block
// that rewrites the array ahead of the walk changes where it ends.
TEST_F(Pointers, EvalPtrArrayReadsEachElementAfterBlockSawThePrevious) {
    unsigned long array[] = {addressNumber(words), addressNumber(words + 4),
                             addressNumber(words + 8), 0, 0};
    std::string image = le32(addressNumber(array));
    std::vector<double> seen;
    Block rewrite([&](XppParamList list) {
        seen.push_back(__parnd(list, 1));
        if (seen.size() == 3)
            array[3] = addressNumber(words + 12);
        __ret(list);
    });
    EXPECT_EQ("4", run("CSEVALPTRARRAY", {str(image), num(1), val(rewrite.value)}).text());
    EXPECT_EQ(numbers({addressNumber(words), addressNumber(words + 4), addressNumber(words + 8),
                       addressNumber(words + 12)}),
              seen);

    seen.clear();
    Block cut([&](XppParamList list) {
        seen.push_back(__parnd(list, 1));
        array[1] = 0;
        __retl(list, 1);
    });
    EXPECT_EQ("1", run("CSEVALPTRARRAY", {str(image), num(1), val(cut.value)}).text());
    EXPECT_EQ(numbers({addressNumber(words)}), seen);
}

namespace {

// A tree in C memory: each node has a name and a zero-terminated array of
// pointers to its children.
struct Node {
    const char* name;
    const Node* const* children;
};

const Node* const none[] = {nullptr};
const Node leafA{"a", none};
const Node leafB{"b", none};
const Node leafC{"c", none};
const Node* const firstChildren[] = {&leafA, &leafB, nullptr};
const Node* const secondChildren[] = {&leafC, nullptr};
const Node first{"first", firstChildren};
const Node second{"second", secondChildren};
const Node* const roots[] = {&first, &second, nullptr};

} // namespace

// The block runs inside the walk and uses the same functions for a walk of
// its own, as a program walking a tree does.
TEST_F(Pointers, EvalPtrArrayBlockMayWalkAgain) {
    std::vector<std::string> visited;
    std::vector<std::string> counts;
    Block child([&](XppParamList list) {
        xh::Value node(__conParam(list, 1, nullptr));
        xh::Value name = run("CSDEREFERENCE", {val(node)});
        visited.push_back(run("STRINGOF", {val(name)}).bytes());
        __ret(list);
    });
    Block parent([&](XppParamList list) {
        xh::Value node(__conParam(list, 1, nullptr));
        xh::Value name = run("CSDEREFERENCE", {val(node)});
        visited.push_back(run("STRINGOF", {val(name)}).bytes());
        xh::Value image = run("STRINGOF", {val(node), num(sizeof(Node))});
        counts.push_back(run("CSEVALPTRARRAY", {val(image), num(5), val(child.value)}).text());
        __ret(list);
    });
    std::string image = le32(addressNumber(roots));
    EXPECT_EQ("2", run("CSEVALPTRARRAY", {str(image), num(1), val(parent.value)}).text());
    EXPECT_EQ((std::vector<std::string>{"first", "a", "b", "second", "c"}), visited);
    EXPECT_EQ((std::vector<std::string>{"2", "1"}), counts);
}

namespace {

// A page above 2 GB, where the process has one (the test links as large
// address aware); null otherwise.
unsigned char* highPage() {
    for (unsigned long base : {0xC0000000ul, 0xA0000000ul, 0x90000000ul, 0x80010000ul}) {
        void* page = VirtualAlloc(reinterpret_cast<void*>(base), 4096, MEM_RESERVE | MEM_COMMIT,
                                  PAGE_READWRITE);
        if (page)
            return static_cast<unsigned char*>(page);
    }
    return nullptr;
}

} // namespace

// Addresses with the top bit set arrive intact whether the program holds them
// as positive numbers or as negative ones, and come back positive.
TEST_F(Pointers, AddressesAbove2GB) {
    unsigned char* page = highPage();
    if (!page)
        GTEST_SKIP() << "no memory above 2 GB in this process";
    unsigned long base = addressNumber(page);
    ASSERT_GE(base, 0x80000000ul);
    std::memcpy(page, "HIGH", 5);
    std::memcpy(page + 64, "first", 6);
    std::memcpy(page + 80, "second", 7);
    unsigned long array[] = {base + 64, base + 80, 0};
    std::memcpy(page + 16, array, sizeof array);
    unsigned long arrayAt = base + 16;
    // base as a program may hold it: positive, a negative integer, a negative real.
    auto forms = [](unsigned long a) {
        return std::vector<Arg>{real(a), num(static_cast<long>(a)),
                                real(static_cast<double>(a) - 4294967296.0)};
    };
    for (const Arg& a : forms(base))
        EXPECT_EQ(R"("HIGH")", run("STRINGOF", {a}).text()) << a.show();
    for (const Arg& a : forms(arrayAt))
        EXPECT_EQ(static_cast<double>(base + 64), run("CSDEREFERENCE", {a}).nd()) << a.show();
    EXPECT_EQ(static_cast<double>(arrayAt), run("CSEXPOINTER", {str(le32(arrayAt)), num(1)}).nd());

    Recorder recorder;
    EXPECT_EQ(
        "2", run("CSEVALPTRARRAY", {str(le32(arrayAt)), num(1), val(recorder.block.value)}).text());
    EXPECT_EQ(numbers({base + 64, base + 80}), recorder.values);
    VirtualFree(page, 0, MEM_RELEASE);
}

// The pointer functions truncate addresses on the caller's x87 state too.
TEST_F(Pointers, KeepCallerControlWordAndRaiseNothing) {
    const double notANumber = std::numeric_limits<double>::quiet_NaN();
    unsigned long array[] = {addressNumber(words), addressNumber(words + 4), 0};
    Recorder recorder;
    expectResultsUnderCallerControlWords({
        {"CSEXVALUE", {str("ABCDEF"), real(2.5), real(3.5)}, R"("BCD")"},
        {"CSEXPOINTER", {str(le32(0xFFFFFFFF)), num(1)}, "4294967295.0"},
        {"CSDEREFERENCE", {real(addressNumber(words) + 0.9)}, "16"},
        {"CSDEREFERENCE", {real(notANumber)}, "0"},
        {"CSEVALPTRARRAY",
         {str(le32(addressNumber(array))), num(1), val(recorder.block.value)},
         "2"},
    });
    EXPECT_EQ(3 * 2u, recorder.values.size());
}

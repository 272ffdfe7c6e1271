/*
 * Calls the structure functions of csx.dll by name and takes apart the descriptor array they work
 * on. Calls from init, add and addValues all go through run, which turns the argument list into an
 * xh::Call. In a descriptor, row 1 carries the image and the counter, and the member rows start at
 * row 2. handMade lays out the same rows that image, counter and row read back, so a test can
 * start from a descriptor that CSINIT did not make.
 */
#include "structs_test.h"

#include <cstdio>

#include "support/library.h"

namespace structtest {

xh::Value run(const char* name, const std::vector<Arg>& args) {
    xh::Call call;
    for (const Arg& arg : args) {
        if (arg.byRef)
            call.ref(*arg.value);
        else
            call.arg(*arg.value);
    }
    return csxtest::call(call, name);
}

xh::Value init(long members) {
    xh::Value n = xh::Value::num(members);
    // The Arg holds only a pointer to n, so n has to stay alive until run returns.
    return run("CSINIT", {val(n)});
}

bool add(std::initializer_list<Arg> args) {
    xh::Value result = run("CSSTRUCT", args);
    EXPECT_EQ(XPP_LOGICAL, result.type()) << "CSSTRUCT gave " << result.text();
    return result.l();
}

bool addValues(const xh::Value& descriptor, const std::vector<xh::Value>& args) {
    // With one value the third parameter is left out of the call altogether, not passed as an
    // empty one. args needs at least one element.
    if (args.size() == 1)
        return add({val(descriptor), val(args[0])});
    return add({val(descriptor), val(args[0]), val(args[1])});
}

std::string image(const xh::Value& descriptor) {
    return descriptor.at(1, 1).bytes();
}

long counter(const xh::Value& descriptor) {
    return descriptor.at(1, 2).nl();
}

// k counts the header too, so the first member is k = 2.
Row row(const xh::Value& descriptor, int k) {
    return {descriptor.at(k, 1).nl(), descriptor.at(k, 2).nl(), descriptor.at(k, 3).nd()};
}

std::string hex(const std::string& bytes) {
    std::string text;
    char two[4];
    for (unsigned char byte : bytes) {
        std::snprintf(two, sizeof two, "%02X", byte);
        text += (text.empty() ? "" : " ") + std::string(two);
    }
    return text;
}

unsigned long word(const std::string& bytes, size_t offset) {
    unsigned long value = 0;
    // Starts at the highest byte and shifts it up, so 05 01 00 00 gives 0x105, or 261. at() throws
    // when fewer than four bytes remain at offset.
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes.at(offset + i));
    return value;
}

char* pointer(const std::string& bytes, size_t offset) {
    return reinterpret_cast<char*>(word(bytes, offset));
}

unsigned long holderHandle(double holder) {
    // Goes through signed long first because converting a negative double straight to unsigned is
    // undefined; -1.0 becomes 0xFFFFFFFF.
    return static_cast<unsigned long>(static_cast<long>(holder));
}

namespace {

xh::Value rowOf(const xh::Value& first, long second, long third) {
    xh::Value b = xh::Value::num(second);
    xh::Value c = xh::Value::num(third);
    return xh::Value::array({&first, &b, &c});
}

} // namespace

xh::Value handMade(const std::string& image, long counter, const std::vector<Numbers>& rows) {
    xh::Value all(__conNewArray(1, static_cast<unsigned long>(rows.size() + 1)));
    xh::Value header = rowOf(xh::Value::str(image), counter, 0);
    __conArrayPut(all.handle(), header.handle(), 1, 0);
    for (size_t i = 0; i < rows.size(); ++i) {
        xh::Value member = rowOf(xh::Value::num(rows[i].flags), rows[i].length, rows[i].holder);
        // Array elements count from 1 and the header has the first, so rows[0] goes to element 2.
        __conArrayPut(all.handle(), member.handle(), static_cast<int>(i + 2), 0);
    }
    return all;
}

} // namespace structtest

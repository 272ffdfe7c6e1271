/*
 * Makes and reads structure descriptors for tests: init and add go through calls by name, the
 * readers pick elements out of the descriptor array, and handMadeDescriptor fills an array
 * directly. Row 1 is the header, so member rows start at 2 both in row and in a descriptor built
 * by hand.
 */
#include "support/structs.h"

namespace csxtest {

xh::Value init(long members) {
    return run("CSINIT", {num(members)});
}

bool add(std::initializer_list<Arg> args) {
    xh::Value result = run("CSSTRUCT", args);
    // A failed expectation does not stop the test, so l() is read even when the type is wrong.
    EXPECT_EQ(XPP_LOGICAL, result.type()) << "CSSTRUCT gave " << result.text();
    return result.l();
}

// args must hold one or two values; a single one leaves the last argument out, and values past the
// second are not passed.
bool addValues(const xh::Value& descriptor, const std::vector<xh::Value>& args) {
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

Row row(const xh::Value& descriptor, int k) {
    return {descriptor.at(k, 1).nl(), descriptor.at(k, 2).nl(), descriptor.at(k, 3).nd()};
}

// The step through long keeps the bits of a negative holder: -1.0 becomes -1 and then 0xFFFFFFFF,
// where converting a negative double straight to unsigned is undefined.
unsigned long holderHandle(double holder) {
    return static_cast<unsigned long>(static_cast<long>(holder));
}

namespace {

xh::Value rowOf(const xh::Value& first, long second, long third) {
    xh::Value b = xh::Value::num(second);
    xh::Value c = xh::Value::num(third);
    return xh::Value::array({&first, &b, &c});
}

} // namespace

xh::Value handMadeDescriptor(const std::string& image, long counter,
                             const std::vector<RowNumbers>& rows) {
    xh::Value all(__conNewArray(1, static_cast<unsigned long>(rows.size() + 1)));
    xh::Value header = rowOf(xh::Value::str(image), counter, 0);
    __conArrayPut(all.handle(), header.handle(), 1, 0);
    for (size_t i = 0; i < rows.size(); ++i) {
        xh::Value member = rowOf(xh::Value::num(rows[i].flags), rows[i].length, rows[i].holder);
        __conArrayPut(all.handle(), member.handle(), static_cast<int>(i + 2), 0);
    }
    return all;
}

} // namespace csxtest

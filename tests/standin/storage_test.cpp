// Arrays, string locks and memory blocks: shared elements, checked indexes,
// locks that pin and count, and blocks freed once.
#include <string>

#include "standin.h"

namespace {

using csxtest::handleText;
using csxtest::lastFault;
using csxtest::Standin;
using xh::Value;

TEST_F(Standin, ArraysShareElementsAndCheckIndexes) {
    // The first argument is the number of dimensions and one size for each follows: 2 rows of 3
    // elements.
    Value grid(__conNewArray(2, 2, 3));
    EXPECT_EQ("{{NIL, NIL, NIL}, {NIL, NIL, NIL}}", grid.text());
    unsigned long count = 0;
    // A 0 ends the index list. With no index the outer size 2 comes back, with index 2 the size 3
    // of that row; 2, 1 leads to a NIL element, which has no size.
    EXPECT_EQ(0, __conSizeA(grid.handle(), &count, 0));
    EXPECT_EQ(2u, count);
    EXPECT_EQ(0, __conSizeA(grid.handle(), &count, 2, 0));
    EXPECT_EQ(3u, count);
    EXPECT_NE(0, __conSizeA(grid.handle(), &count, 2, 1, 0));

    Value text = Value::str("abc");
    EXPECT_EQ(0, __conArrayPut(grid.handle(), text.handle(), 2, 3, 0));
    // Bad indexes fail and change nothing.
    EXPECT_NE(0, __conArrayPut(grid.handle(), text.handle(), 3, 1, 0));
    // Refused in turn: an empty index list, a list one level deeper than the array, and a target
    // that is a string.
    EXPECT_NE(0, __conArrayPut(grid.handle(), text.handle(), 0));
    EXPECT_NE(0, __conArrayPut(grid.handle(), text.handle(), 1, 1, 1, 0));
    EXPECT_NE(0, __conArrayPut(text.handle(), text.handle(), 1, 0));
    // A 0 as second argument asks for a new container, so failure shows as a zero handle. The
    // lists tried are empty, negative, and one past the 3 elements of a row.
    EXPECT_EQ(0ul, __conArrayGet(grid.handle(), 0, 0, 0));
    EXPECT_EQ(0ul, __conArrayGet(grid.handle(), 0, -1, 0));
    EXPECT_EQ(0ul, __conArrayGet(grid.handle(), 0, 1, 4, 0));
    EXPECT_EQ("{{NIL, NIL, NIL}, {NIL, NIL, \"abc\"}}", grid.text());

    // An element read is a copy of a string, a shared reference of an array.
    Value element = grid.at(2, 3);
    __conPutC(element.handle(), "changed");
    EXPECT_EQ("\"abc\"", grid.at(2, 3).text());
    // row refers to the grid's first row itself, so the 5 put into it shows in the grid.
    Value row = grid.at(1);
    Value five = Value::num(5);
    __conArrayPut(row.handle(), five.handle(), 1, 0);
    EXPECT_EQ("{{5, NIL, NIL}, {NIL, NIL, \"abc\"}}", grid.text());

    // Into an existing container, whose handle comes back.
    Value target;
    EXPECT_EQ(target.handle(), __conArrayGet(grid.handle(), target.handle(), 1, 1, 0));
    EXPECT_EQ(5, target.nl());

    // A cycle is described, not followed.
    __conArrayPut(row.handle(), grid.handle(), 2, 0);
    EXPECT_EQ("{{5, {...}, NIL}, {NIL, NIL, \"abc\"}}", grid.text());
}

TEST_F(Standin, ArraysThatCannotBeMadeGiveZero) {
    EXPECT_EQ(0ul, __conNewArray(1, -1));
    EXPECT_EQ(0ul, __conNewArray(2, 3, -2));
    EXPECT_EQ(0ul, __conNewArray(0));
    // The sizes multiplied in 32 bits would wrap to 1, so a request this large has to be refused
    // and not made small.
    EXPECT_EQ(0ul, __conNewArray(2, 0x7FFFFFFF, 0x7FFFFFFF));
    // A size of 0 is valid and gives an empty array, unlike a count of 0 dimensions.
    Value empty(__conNewArray(1, 0));
    EXPECT_EQ("{}", empty.text());
}

// The host's resize changes the one array every holder shares; sameness is
// of the array, not of its contents.
TEST_F(Standin, ArraysResizeInPlaceAndKnowTheirIdentity) {
    Value list(__conNewArray(1, 1));
    Value one = Value::num(1);
    __conArrayPut(list.handle(), one.handle(), 1, 0);
    Value alias(__conNew(0));
    Value outer(__conNewArray(1, 1));
    __conArrayPut(outer.handle(), list.handle(), 1, 0);
    // Reading the element into alias makes it a second holder of the array in list, so a resize
    // through either one shows in both.
    __conArrayGet(outer.handle(), alias.handle(), 1, 0);
    EXPECT_EQ(0, xhResizeArray(alias.handle(), 3));
    EXPECT_EQ("{1, NIL, NIL}", list.text());
    EXPECT_EQ(0, xhResizeArray(list.handle(), 0));
    EXPECT_EQ("{}", alias.text());
    // A number cannot be resized, and a size of 2^31 is refused with the array left as it was.
    EXPECT_NE(0, xhResizeArray(one.handle(), 2));
    EXPECT_NE(0, xhResizeArray(list.handle(), 0x80000000ul));
    EXPECT_EQ("{}", list.text());

    Value twin(__conNewArray(1, 0));
    EXPECT_EQ(1, xhSameArray(list.handle(), alias.handle()));
    EXPECT_EQ(0, xhSameArray(list.handle(), twin.handle()));
    // Two handles are the same only if both hold an array, so a number is not the same even as
    // itself.
    EXPECT_EQ(0, xhSameArray(one.handle(), one.handle()));
}

TEST_F(Standin, StringLocksPinCountAndGuard) {
    long locksBefore = xh::counts().stringLocks;
    Value s = Value::str("abc");
    char* read = nullptr;
    char* write = nullptr;
    unsigned long length = 0;
    ASSERT_EQ(0, __conRLockC(s.handle(), &read, &length));
    ASSERT_EQ(0, __conWLockC(s.handle(), &write, &length));
    // Read and write locks give the same bytes and add up: each one needs its own unlock.
    EXPECT_EQ(read, write);
    EXPECT_EQ(3u, length);
    EXPECT_EQ(locksBefore + 2, xh::counts().stringLocks);
    write[1] = 'X';

    // While locked: no resize, no put; both are faults and change nothing.
    EXPECT_NE(0, __conResizeC(s.handle(), 10));
    EXPECT_EQ("__conResizeC: handle " + handleText(s.handle()) + " is locked; not resized",
              lastFault());
    EXPECT_EQ(0ul, __conPutNL(s.handle(), 1));
    EXPECT_EQ(2, xh::counts().faults);
    EXPECT_EQ(0, __conUnlockC(s.handle()));
    EXPECT_EQ(0, __conUnlockC(s.handle()));
    // Two locks were taken, so a third unlock is one too many. It is the third fault of this test.
    EXPECT_NE(0, __conUnlockC(s.handle()));
    EXPECT_EQ("__conUnlockC: handle " + handleText(s.handle()) + " is not locked", lastFault());
    EXPECT_EQ("aXc", s.bytes());

    // Resizing keeps the bytes and pads with spaces.
    EXPECT_EQ(0, __conResizeC(s.handle(), 5));
    EXPECT_EQ("aXc  ", s.bytes());
    EXPECT_EQ(0, __conResizeC(s.handle(), 1));
    EXPECT_EQ("a", s.bytes());

    // Not a string: the lock fails, bytes null, no fault.
    Value n = Value::num(1);
    // Starts non-null so that the failed lock can be seen to set it to null.
    read = reinterpret_cast<char*>(1);
    EXPECT_NE(0, __conRLockC(n.handle(), &read, &length));
    EXPECT_EQ(nullptr, read);
    EXPECT_EQ(3, xh::counts().faults);
    xhClearFaults();
}

TEST_F(Standin, ReleasingALockedStringKeepsItsBytesReadable) {
    ContainerHandle h = __conPutC(0, "pinned");
    char* bytes = nullptr;
    unsigned long length = 0;
    ASSERT_EQ(0, __conWLockC(h, &bytes, &length));
    __conRelease(h);
    EXPECT_EQ("__conRelease: handle " + handleText(h) + " released while locked 1 time(s)",
              lastFault());
    // The bytes are read after the release on purpose: a lock still open keeps them in place
    // although the handle has been released.
    EXPECT_EQ(std::string("pinned"), std::string(bytes, length));
    xhClearFaults();
}

// Copies share a string's bytes until one of them changes; an append changes
// only its own string, in place, and never bytes a lock handed out.
TEST_F(Standin, StringCopiesShareBytesUntilOneChanges) {
    Value original = Value::str("abc");
    Value holder(__conNewArray(1, 1));
    __conArrayPut(holder.handle(), original.handle(), 1, 0);
    Value copy = holder.at(1);
    EXPECT_EQ(1, xhSameString(original.handle(), copy.handle()));
    Value tail = Value::str("de");
    EXPECT_EQ(0, xhAppendString(copy.handle(), tail.handle()));
    EXPECT_EQ("abcde", copy.bytes());
    EXPECT_EQ("abc", original.bytes());
    EXPECT_EQ("\"abc\"", holder.at(1).text());
    EXPECT_EQ(0, xhSameString(original.handle(), copy.handle()));
    EXPECT_EQ(0, xhAppendString(copy.handle(), copy.handle()));
    EXPECT_EQ("abcdeabcde", copy.bytes());

    // A copy made while a writer holds the bytes keeps what they were.
    char* bytes = nullptr;
    unsigned long length = 0;
    ASSERT_EQ(0, __conWLockC(original.handle(), &bytes, &length));
    __conArrayPut(holder.handle(), original.handle(), 1, 0);
    bytes[0] = 'X';
    EXPECT_NE(0, xhAppendString(original.handle(), tail.handle()));
    EXPECT_EQ("xhAppendString: handle " + handleText(original.handle()) + " is locked; not changed",
              lastFault());
    EXPECT_EQ(0, __conUnlockC(original.handle()));
    EXPECT_EQ("Xbc", original.bytes());
    EXPECT_EQ("\"abc\"", holder.at(1).text());

    // A read lock pins too: an append to a copy leaves the locked bytes alone.
    Value reader = holder.at(1);
    ASSERT_EQ(0, __conRLockC(reader.handle(), &bytes, &length));
    Value second = holder.at(1);
    EXPECT_EQ(0, xhAppendString(second.handle(), tail.handle()));
    EXPECT_EQ("abc", std::string(bytes, length));
    EXPECT_EQ(0, __conUnlockC(reader.handle()));

    Value number = Value::num(1);
    EXPECT_NE(0, xhAppendString(number.handle(), tail.handle()));
    EXPECT_NE(0, xhAppendString(tail.handle(), number.handle()));
    EXPECT_EQ(0, xhSameString(number.handle(), number.handle()));
    EXPECT_EQ(1, xh::counts().faults);
    xhClearFaults();
}

// Bytes from memory append as a string's tail does: to this string alone,
// and never while it is locked.
TEST_F(Standin, BytesAppendInPlace) {
    Value original = Value::str("abc");
    Value copy(xhPutCopy(0, original.handle()));
    EXPECT_EQ(0, xhAppendBytes(copy.handle(), "d\0e", 3));
    EXPECT_EQ(std::string("abcd\0e", 6), copy.bytes());
    EXPECT_EQ("abc", original.bytes());
    EXPECT_EQ(0, xhAppendBytes(original.handle(), nullptr, 0));
    EXPECT_EQ("abc", original.bytes());

    char* bytes = nullptr;
    unsigned long length = 0;
    ASSERT_EQ(0, __conRLockC(original.handle(), &bytes, &length));
    EXPECT_NE(0, xhAppendBytes(original.handle(), "x", 1));
    EXPECT_EQ("xhAppendBytes: handle " + handleText(original.handle()) + " is locked; not changed",
              lastFault());
    EXPECT_EQ(0, __conUnlockC(original.handle()));
    EXPECT_EQ(0, xhAppendBytes(original.handle(), "abc", 3));
    EXPECT_EQ("abcabc", original.bytes());

    Value number = Value::num(1);
    EXPECT_NE(0, xhAppendBytes(number.handle(), "x", 1));
    EXPECT_EQ("1", number.text());
    EXPECT_NE(0, xhAppendBytes(original.handle(), nullptr, 1));
    EXPECT_EQ("xhAppendBytes: null bytes; handle " + handleText(original.handle()) + " not changed",
              lastFault());
    EXPECT_EQ("abcabc", original.bytes());
    EXPECT_EQ(2, xh::counts().faults);
    xhClearFaults();
}

// A string read with no lock: its whole length, as many bytes as there is
// room for, no lock left behind; any other value is refused.
TEST_F(Standin, StringsReadWithoutALock) {
    Value text = Value::str(std::string("ab\0cd", 5));
    long locks = xh::counts().stringLocks;
    char bytes[8] = "-------";
    unsigned long length = 0;
    EXPECT_EQ(0, xhReadString(text.handle(), bytes, 3, &length));
    EXPECT_EQ(5ul, length);
    EXPECT_EQ(std::string("ab\0----", 7), std::string(bytes, 7));
    EXPECT_EQ(0, xhReadString(text.handle(), bytes, sizeof bytes, &length));
    EXPECT_EQ(std::string("ab\0cd", 5), std::string(bytes, length));
    EXPECT_EQ(0, xhReadString(text.handle(), nullptr, 0, &length));
    EXPECT_EQ(5ul, length);
    EXPECT_EQ(locks, xh::counts().stringLocks);

    Value number = Value::num(1);
    Value nil;
    EXPECT_NE(0, xhReadString(number.handle(), bytes, sizeof bytes, &length));
    EXPECT_NE(0, xhReadString(nil.handle(), bytes, sizeof bytes, &length));
    EXPECT_NE(0, xhReadString(text.handle(), bytes, sizeof bytes, nullptr));
    EXPECT_EQ(0, xh::counts().faults);
}

TEST_F(Standin, MemoryBlocksLockAndFreeOnce) {
    long locksBefore = xh::counts().memoryLocks;
    MomHandle m = __momAlloc(8);
    ASSERT_NE(0ul, m);
    auto* p = static_cast<unsigned char*>(__momLock(m));
    ASSERT_NE(nullptr, p);
    // New memory is filled with 0xCD, so code that reads a block before writing to it does not
    // find zeroes.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(0xCD, p[i]);
    // A second lock gives the same address and raises the count, so two unlocks are needed.
    EXPECT_EQ(p, __momLock(m));
    EXPECT_EQ(locksBefore + 2, xh::counts().memoryLocks);
    __momUnlock(m);
    __momUnlock(m);
    EXPECT_EQ(0, xh::counts().faults);
    __momUnlock(m);
    EXPECT_EQ("__momUnlock: handle " + handleText(m) + " is not locked", lastFault());
    __momFree(m);
    __momFree(m);
    EXPECT_EQ("__momFree: handle " + handleText(m) + " freed twice", lastFault());

    // Freed while locked: a fault, and the memory stays usable.
    MomHandle locked = __momAlloc(4);
    auto* q = static_cast<unsigned char*>(__momLock(locked));
    __momFree(locked);
    EXPECT_EQ("__momFree: handle " + handleText(locked) + " freed while locked 1 time(s)",
              lastFault());
    // Writes the last byte of the freed block, which has to remain writable because its lock was
    // still open.
    q[3] = 1;
    __momFree(0x7FFFFFFF);
    EXPECT_EQ("__momFree: handle 0x7FFFFFFF never issued", lastFault());
    // One unlock too many, one double free, one free while locked and one handle that was not
    // issued make four.
    EXPECT_EQ(4, xh::counts().faults);
    xhClearFaults();
}

} // namespace

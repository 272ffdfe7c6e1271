// The standard functions, in one table. Where Xbase++ leaves an edge case
// undocumented, the Clipper behaviour is taken (docs/interpreter.md lists
// each place).
#include "prg/builtins.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "prg/boundary.h"
#include "prg/dll.h"
#include "prg/format.h"
#include "prg/operators.h"
#include "standin/substring.h"
#include "standin/xpphost.h"

namespace prg {

namespace {

Val nil() {
    return Val();
}

Val whole(double d) {
    return makeNumber(d, 0);
}

// ---- strings

Val len(const Args& a) {
    char t = typeLetter(a[0].h);
    if (t == 'C')
        return whole(static_cast<double>(bytesOf(a[0].h).size()));
    if (t == 'A')
        return whole(static_cast<double>(arrayLength(a[0].h)));
    argumentError(0, "Len", "a character string or an array");
}

// A count below 0 takes nothing; one beyond the string takes all of it.
size_t countArg(const Args& a, size_t i, const char* fn, size_t limit) {
    long long n = wholeArg(a, i, fn);
    // The comparison with the limit is made in long long before narrowing to size_t. With a 32-bit
    // size_t, 4294967297 would otherwise turn into 1 instead of the whole string.
    return n <= 0 ? 0 : static_cast<size_t>(std::min<long long>(n, static_cast<long long>(limit)));
}

Val left(const Args& a) {
    std::string s = textArg(a, 0, "Left");
    return makeText(s.substr(0, countArg(a, 1, "Left", s.size())));
}

Val right(const Args& a) {
    std::string s = textArg(a, 0, "Right");
    size_t n = countArg(a, 1, "Right", s.size());
    // countArg has held n to at most s.size(), so the subtraction cannot wrap below zero.
    return makeText(s.substr(s.size() - n));
}

// The positions are the rule the runtime's SUBSTR shares (Clipper's edge
// cases, standin/substring.h); the arguments are read as every function here
// reads them, refused at the program's line.
Val substr(const Args& a) {
    std::string s = textArg(a, 0, "SubStr");
    long long start = wholeArg(a, 1, "SubStr");
    bool hasCount = given(a, 2);
    long long count = hasCount ? wholeArg(a, 2, "SubStr") : 0;
    xh::Span span = xh::substringSpan(s.size(), start, hasCount, count);
    return makeText(s.substr(span.first, span.count));
}

Val at(const Args& a) {
    std::string needle = textArg(a, 0, "At"), hay = textArg(a, 1, "At");
    // std::string::find reports an empty needle at offset 0, which would come out as position 1;
    // the test makes it 0, not found.
    size_t found = needle.empty() ? std::string::npos : hay.find(needle);
    return whole(found == std::string::npos ? 0 : static_cast<double>(found + 1));
}

// The last occurrence; "" is found nowhere, as with At().
Val rat(const Args& a) {
    std::string needle = textArg(a, 0, "RAt"), hay = textArg(a, 1, "RAt");
    size_t found = needle.empty() ? std::string::npos : hay.rfind(needle);
    return whole(found == std::string::npos ? 0 : static_cast<double>(found + 1));
}

Val chr(const Args& a) {
    long long n = wholeArg(a, 0, "Chr");
    // The range is tested after truncation, so 255.9 is accepted as 255.
    if (n < 0 || n > 255)
        argumentError(0, "Chr", "0 to 255");
    return makeText(std::string(1, static_cast<char>(n)));
}

Val asc(const Args& a) {
    std::string s = textArg(a, 0, "Asc");
    // Without the unsigned cast a byte above 127 would come out negative where char is signed.
    return whole(s.empty() ? 0 : static_cast<unsigned char>(s[0]));
}

// The longest string, in bytes, that Space, Replicate, PadL and PadR agree to build: 64 * 2^20 =
// 67108864.
const size_t MAX_STRING = 64u << 20;

// Unlike countArg, which cuts a large count down to the string at hand, this refuses one above
// MAX_STRING, since the count decides how much memory is asked for. Negative lengths become 0.
size_t lengthArg(const Args& a, size_t i, const char* fn) {
    long long n = wholeArg(a, i, fn);
    if (n > static_cast<long long>(MAX_STRING))
        argumentError(i, fn, "at most " + std::to_string(MAX_STRING));
    return n < 0 ? 0 : static_cast<size_t>(n);
}

Val space(const Args& a) {
    return makeText(std::string(lengthArg(a, 0, "Space"), ' '));
}

Val replicate(const Args& a) {
    std::string s = textArg(a, 0, "Replicate");
    size_t n = lengthArg(a, 1, "Replicate");
    // Dividing the limit avoids a product of n and the size that could overflow. A string of 3
    // bytes may be repeated 67108864 / 3 = 22369621 times. The test for an empty string also keeps
    // the division from having a zero divisor.
    if (!s.empty() && n > MAX_STRING / s.size())
        argumentError(1, "Replicate", "small enough for a string of 64 MB");
    std::string out;
    for (size_t i = 0; i < n; ++i)
        out += s;
    return makeText(out);
}

Val cased(const Args& a, const char* fn, int (*change)(int)) {
    std::string s = textArg(a, 0, fn);
    // toupper and tolower are defined only for unsigned char values and EOF, so a negative char
    // must be converted before the call.
    for (char& c : s)
        c = static_cast<char>(change(static_cast<unsigned char>(c)));
    return makeText(s);
}

Val upperFn(const Args& a) {
    return cased(a, "Upper", ::toupper);
}

Val lowerFn(const Args& a) {
    return cased(a, "Lower", ::tolower);
}

// On the left blanks, TABs, CRs and LFs go; on the right blanks only (Clipper).
std::string trimmed(const std::string& s, bool front, bool back) {
    size_t first = front ? s.find_first_not_of(" \t\r\n") : 0;
    if (first == std::string::npos)
        return std::string();
    size_t last = back ? s.find_last_not_of(' ') : s.size() - 1;
    return last == std::string::npos ? std::string() : s.substr(first, last - first + 1);
}

Val rtrim(const Args& a) {
    return makeText(trimmed(textArg(a, 0, "RTrim"), false, true));
}

Val ltrim(const Args& a) {
    return makeText(trimmed(textArg(a, 0, "LTrim"), true, false));
}

Val alltrim(const Args& a) {
    return makeText(trimmed(textArg(a, 0, "AllTrim"), true, true));
}

enum class Side { Left, Right, Both };

// PadC() puts the odd fill character on the right (Clipper).
Val padded(const Args& a, const char* fn, Side side) {
    std::string s = textArg(a, 0, fn);
    size_t n = lengthArg(a, 1, fn);
    std::string fill = given(a, 2) ? textArg(a, 2, fn) : " ";
    char c = fill.empty() ? ' ' : fill[0];
    if (s.size() >= n)
        return makeText(s.substr(0, n));
    size_t room = n - s.size();
    size_t before = side == Side::Left ? room : side == Side::Both ? room / 2 : 0;
    return makeText(std::string(before, c) + s + std::string(room - before, c));
}

Val padr(const Args& a) {
    return padded(a, "PadR", Side::Right);
}

Val padl(const Args& a) {
    return padded(a, "PadL", Side::Left);
}

Val padc(const Args& a) {
    return padded(a, "PadC", Side::Both);
}

// The occurrences from the nStart-th on, nCount of them (all by default),
// each replaced by cReplace ("" by default); an empty cSearch changes
// nothing (Clipper).
Val strtran(const Args& a) {
    const char* fn = "StrTran";
    std::string s = textArg(a, 0, fn), search = textArg(a, 1, fn);
    std::string with = given(a, 2) ? textArg(a, 2, fn) : std::string();
    long long start = given(a, 3) ? wholeArg(a, 3, fn) : 1;
    if (start < 1)
        argumentError(3, fn, "1 or more");
    long long count = given(a, 4) ? wholeArg(a, 4, fn) : -1;
    if (given(a, 4) && count < 0)
        argumentError(4, fn, "0 or more");
    if (search.empty())
        return makeText(s);
    std::string out;
    size_t from = 0;
    long long seen = 0, replaced = 0;
    for (size_t at = s.find(search); at != std::string::npos && (count < 0 || replaced < count);
         at = s.find(search, at + search.size())) {
        if (++seen < start)
            continue;
        if (out.size() + (at - from) + with.size() > MAX_STRING)
            argumentError(2, fn,
                          "short enough for a result of at most " + std::to_string(MAX_STRING));
        out.append(s, from, at - from);
        out += with;
        from = at + search.size();
        ++replaced;
    }
    out.append(s, from, std::string::npos);
    return makeText(out);
}

// nDelete characters from nStart replaced by cInsert. A start below 1 counts
// as 1, one beyond the end appends; a count below 0 deletes nothing, one
// beyond the end deletes the rest.
Val stuff(const Args& a) {
    const char* fn = "Stuff";
    std::string s = textArg(a, 0, fn);
    long long start = wholeArg(a, 1, fn), count = wholeArg(a, 2, fn);
    std::string insert = textArg(a, 3, fn);
    size_t at = start < 1 ? 0 : static_cast<size_t>(std::min<long long>(start - 1, s.size()));
    size_t n = count < 0 ? 0 : static_cast<size_t>(std::min<long long>(count, s.size() - at));
    if (s.size() - n + insert.size() > MAX_STRING)
        argumentError(3, fn, "short enough for a result of at most " + std::to_string(MAX_STRING));
    return makeText(s.substr(0, at) + insert + s.substr(at + n));
}

// ---- numbers

// Without a length, as ? shows the number. A length below 1 is the default
// of 10 (Clipper); decimals take their digits from the double beyond 15.
std::string numberText(const Args& a, const char* fn) {
    double n = numberArg(a, 0, fn);
    if (given(a, 2) && !given(a, 1))
        argumentError(1, fn, "given with the decimals");
    if (!given(a, 1))
        return shownNumber(a[0].h);
    long long length = wholeArg(a, 1, fn);
    if (length > static_cast<long long>(MAX_STRING))
        argumentError(1, fn, "at most " + std::to_string(MAX_STRING));
    long long decimals = given(a, 2) ? wholeArg(a, 2, fn) : 0;
    return formatNumber(n, length < 1 ? DEFAULT_DIGITS : length, decimals);
}

Val str(const Args& a) {
    return makeText(numberText(a, "Str"));
}

// Str() with zeros for the leading blanks and the sign, if any, before
// them: StrZero( -5, 4 ) is "-005". Asterisks stay asterisks.
Val strzero(const Args& a) {
    std::string text = numberText(a, "StrZero");
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos || text[first] == '*')
        return makeText(text);
    bool negative = text[first] == '-';
    std::string zeros(first, '0');
    return makeText(negative ? "-" + zeros + text.substr(first + 1) : zeros + text.substr(first));
}

// Leading blanks, a sign, digits, a point and digits; the rest is ignored.
// The result carries the decimals of its text and shows its integer part in
// the places the text gives it, at least 3 (Xbase++).
Val val(const Args& a) {
    const int VAL_DIGITS = 3;
    std::string s = textArg(a, 0, "Val");
    size_t i = s.find_first_not_of(' ');
    if (i == std::string::npos)
        return makeNumber(0, 0, VAL_DIGITS);
    size_t start = i;
    if (s[i] == '-' || s[i] == '+')
        ++i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
        ++i;
    size_t point = i;
    if (i < s.size() && s[i] == '.')
        for (++i; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]));)
            ++i;
    double d = std::strtod(s.substr(start, i - start).c_str(), nullptr);
    if (!std::isfinite(d))
        fail(place(), "Val(): the number in the text is beyond the floating range");
    int decimals = static_cast<int>(std::min<size_t>(i > point ? i - point - 1 : 0, MAX_DECIMALS));
    int digits =
        static_cast<int>(std::min<size_t>(std::max<size_t>(point - start, VAL_DIGITS), MAX_STRING));
    return makeNumber(d, decimals, digits);
}

Val intFn(const Args& a) {
    // Truncates directly instead of going through wholeArg, so numbers beyond 2^53 are accepted.
    return whole(std::trunc(numberArg(a, 0, "Int")));
}

Val absFn(const Args& a) {
    return makeNumber(std::fabs(numberArg(a, 0, "Abs")), decimalsOf(a[0].h), digitsOf(a[0].h));
}

Val round(const Args& a) {
    double n = numberArg(a, 0, "Round");
    long long d = wholeArg(a, 1, "Round");
    if (d < -15 || d > 15)
        argumentError(1, "Round", "-15 to 15");
    return makeNumber(roundTo(n, static_cast<int>(d)), static_cast<int>(std::max(d, 0ll)));
}

// dBASE's rule: the result takes the divisor's sign.
Val mod(const Args& a) {
    double x = numberArg(a, 0, "Mod"), y = numberArg(a, 1, "Mod");
    if (y == 0)
        fail(place(), "Mod(): division by zero");
    double r = std::fmod(x, y);
    if (r != 0 && (r < 0) != (y < 0))
        r += y;
    return makeNumber(r, DEFAULT_DECIMALS);
}

Val extreme(const Args& a, const char* fn, bool larger) {
    char t = typeLetter(a[0].h);
    if ((t != 'N' && t != 'D') || typeLetter(a[1].h) != t)
        argumentError(1, fn, "of the first argument's type, numeric or date");
    Val less = binary("<", a[0].h, a[1].h, place());
    // less tells whether the first argument is below the second. For 3 and 5 it is true: Max
    // compares it with true, so first is false and 5 is taken; Min compares it with false and
    // takes 3. For equal arguments Max copies the first and Min the second.
    bool first = logicalOf(less.handle()) != larger;
    return copyOf(a[first ? 0 : 1].h);
}

Val maxFn(const Args& a) {
    return extreme(a, "Max", true);
}

Val minFn(const Args& a) {
    return extreme(a, "Min", false);
}

// ---- any value

Val empty(const Args& a) {
    ContainerHandle h = a[0].h;
    switch (typeLetter(h)) {
    case 'C':
        // find_first_not_of gives npos for "" as well as for a string of white space only, so both
        // count as empty.
        return makeLogical(bytesOf(h).find_first_not_of(" \t\r\n") == std::string::npos);
    case 'N':
        return makeLogical(numberOf(h) == 0);
    case 'L':
        return makeLogical(!logicalOf(h));
    case 'D':
        return makeLogical(dateOf(h) == 0);
    case 'A':
        return makeLogical(arrayLength(h) == 0);
    case 'B':
        return makeLogical(false);
    default:
        return makeLogical(true);
    }
}

Val valtype(const Args& a) {
    return makeText(std::string(1, typeLetter(a[0].h)));
}

Val date(const Args&) {
    SYSTEMTIME t;
    GetLocalTime(&t);
    // Packs the local date into one decimal number, year first: 5 March 2024 becomes 20240305.
    return makeDate(t.wYear * 10000L + t.wMonth * 100L + t.wDay);
}

Val time(const Args&) {
    SYSTEMTIME t;
    GetLocalTime(&t);
    char text[16];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", t.wHour, t.wMinute, t.wSecond);
    return makeText(text);
}

// ---- arrays and blocks

Val aadd(const Args& a) {
    ContainerHandle array = arrayArg(a, 0, "AAdd");
    // The array must grow before the new last element can be stored. The result is the added
    // value, not the array.
    unsigned long n = arrayLength(array) + 1;
    resizeArray(array, n);
    setElement(array, n, a[1].h);
    return copyOf(a[1].h);
}

Val arrayOf(const Args& a, size_t level) {
    long long n = wholeArg(a, level, "Array");
    if (n < 0 || n > 1000000)
        argumentError(level, "Array", "0 to 1000000");
    Val array(made(__conNewArray(1, static_cast<unsigned long>(n))));
    for (long long i = 1; level + 1 < a.size() && i <= n; ++i) {
        Val inner = arrayOf(a, level + 1);
        setElement(array.handle(), static_cast<unsigned long>(i), inner.handle());
    }
    return array;
}

Val array(const Args& a) {
    return arrayOf(a, 0);
}

// Through the runtime's own EVAL, which runs the program's blocks; the
// program's Eval() calls reach it by name the same way.
Val evalWith(ContainerHandle block, const std::vector<ContainerHandle>& values) {
    std::vector<Arg> args{Arg{block, false}};
    for (ContainerHandle h : values)
        args.push_back(Arg{h, false});
    return callByName("EVAL", args);
}

// The elements from nStart, nCount of them (all that remain by default).
void range(const Args& a, const char* fn, unsigned long length, unsigned long& first,
           unsigned long& last) {
    long long start = given(a, 2) ? wholeArg(a, 2, fn) : 1;
    if (start < 1)
        argumentError(2, fn, "1 or more");
    long long count = given(a, 3) ? wholeArg(a, 3, fn) : static_cast<long long>(length);
    first = static_cast<unsigned long>(start);
    // Start 3 with count 2 ends at 4, or at the array's end if that comes sooner. A count of 0 or
    // less, or a start beyond the array, gives last = start - 1, so the callers' loops from first
    // to last do not run.
    long long end = std::min<long long>(start + std::max(count, 0ll) - 1, length);
    last = static_cast<unsigned long>(std::max<long long>(end, start - 1));
}

Val aeval(const Args& a) {
    ContainerHandle array = arrayArg(a, 0, "AEval");
    if (typeLetter(a[1].h) != 'B')
        argumentError(1, "AEval", "a code block");
    unsigned long first, last;
    range(a, "AEval", arrayLength(array), first, last);
    // The length is read again on each pass because the block may shrink the array. Elements the
    // block adds beyond last are not visited.
    for (unsigned long i = first; i <= last && i <= arrayLength(array); ++i) {
        Val item = element(array, i);
        Val index = whole(i);
        evalWith(a[1].h, {item.handle(), index.handle()});
    }
    return copyOf(array);
}

// A block finds the element it returns .T. for; a value finds an equal one
// of its type (= rules for strings, as with SET EXACT OFF).
bool matches(ContainerHandle wanted, ContainerHandle item) {
    if (typeLetter(wanted) == 'B') {
        Val r = evalWith(wanted, {item});
        return truth(r.handle(), place(), "the AScan() block's result");
    }
    // Types are compared before the operator is applied, so a search through an array of mixed
    // types passes over the others. Code blocks are never equal to anything here.
    if (typeLetter(wanted) != typeLetter(item) || typeLetter(item) == 'B')
        return false;
    // The operand order matters for strings: with the item on the left, an item "Smith" is found
    // by "Sm", but "Sm" is not found by "Smith".
    Val same = binary(typeLetter(item) == 'A' ? "==" : "=", item, wanted, place());
    return logicalOf(same.handle());
}

Val ascan(const Args& a) {
    ContainerHandle array = arrayArg(a, 0, "AScan");
    unsigned long first, last;
    range(a, "AScan", arrayLength(array), first, last);
    // The first match ends the search, with its position counted from 1; 0 is left free to mean
    // not found. As in aeval, a block may shorten the array during the walk.
    for (unsigned long i = first; i <= last && i <= arrayLength(array); ++i) {
        Val item = element(array, i);
        if (matches(a[1].h, item.handle()))
            return whole(i);
    }
    return whole(0);
}

// Argument 2 of ADel() and AIns(): an element of the array in argument 1.
unsigned long elementArg(const Args& a, const char* fn, ContainerHandle array) {
    unsigned long n = arrayLength(array);
    long long at = wholeArg(a, 1, fn);
    if (at < 1 || at > static_cast<long long>(n))
        argumentError(1, fn, "an element of the array, 1 to " + std::to_string(n));
    return static_cast<unsigned long>(at);
}

Val adel(const Args& a) {
    ContainerHandle array = arrayArg(a, 0, "ADel");
    unsigned long n = arrayLength(array);
    for (unsigned long i = elementArg(a, "ADel", array); i < n; ++i) {
        Val next = element(array, i + 1);
        setElement(array, i, next.handle());
    }
    Val none;
    setElement(array, n, none.handle());
    return copyOf(array);
}

// A NIL goes in at nPosition; the last element falls off, the length stays.
Val ains(const Args& a) {
    ContainerHandle array = arrayArg(a, 0, "AIns");
    unsigned long at = elementArg(a, "AIns", array);
    for (unsigned long i = arrayLength(array); i > at; --i) {
        Val before = element(array, i - 1);
        setElement(array, i, before.handle());
    }
    Val none;
    setElement(array, at, none.handle());
    return copyOf(array);
}

Val atail(const Args& a) {
    ContainerHandle array = arrayArg(a, 0, "ATail");
    unsigned long n = arrayLength(array);
    return n == 0 ? nil() : element(array, n);
}

Val afill(const Args& a) {
    ContainerHandle array = arrayArg(a, 0, "AFill");
    unsigned long first, last;
    range(a, "AFill", arrayLength(array), first, last);
    for (unsigned long i = first; i <= last; ++i)
        setElement(array, i, a[1].h);
    return copyOf(array);
}

// The first level only: an array element is shared, as assignment shares it.
// As many elements as the target has room for from nTargetPos.
Val acopy(const Args& a) {
    ContainerHandle source = arrayArg(a, 0, "ACopy");
    ContainerHandle target = arrayArg(a, 1, "ACopy");
    unsigned long first, last;
    range(a, "ACopy", arrayLength(source), first, last);
    long long to = given(a, 4) ? wholeArg(a, 4, "ACopy") : 1;
    if (to < 1)
        argumentError(4, "ACopy", "1 or more");
    for (unsigned long i = first; i <= last && to <= static_cast<long long>(arrayLength(target));
         ++i, ++to) {
        Val item = element(source, i);
        setElement(target, static_cast<unsigned long>(to), item.handle());
    }
    return copyOf(target);
}

// Deep: every array inside is copied too. An array that contains one it is
// inside of (a cycle) gets the copy of that one, so the copy has the same
// shape and the copying ends.
const size_t MAX_CLONE_DEPTH = 1000;

struct Cloning {
    Val source;
    Val copy;
    unsigned long next; // the element to copy next, from 1
};

Val aclone(const Args& a) {
    ContainerHandle array = arrayArg(a, 0, "AClone");
    std::vector<Cloning> path;
    Val result(__conNewArray(1, arrayLength(array)));
    path.push_back(Cloning{copyOf(array), copyOf(result.handle()), 1});
    while (!path.empty()) {
        Cloning& top = path.back();
        if (top.next > arrayLength(top.source.handle())) {
            path.pop_back();
            continue;
        }
        unsigned long i = top.next++;
        Val item = element(top.source.handle(), i);
        if (typeLetter(item.handle()) != 'A') {
            setElement(top.copy.handle(), i, item.handle());
            continue;
        }
        auto inside = std::find_if(path.begin(), path.end(), [&](const Cloning& c) {
            return xhSameArray(c.source.handle(), item.handle()) != 0;
        });
        if (inside != path.end()) {
            setElement(top.copy.handle(), i, inside->copy.handle());
            continue;
        }
        if (path.size() >= MAX_CLONE_DEPTH)
            fail(place(),
                 "AClone(): arrays nested more than " + std::to_string(MAX_CLONE_DEPTH) + " deep");
        Val copy(__conNewArray(1, arrayLength(item.handle())));
        if (!copy.handle())
            fail(place(), "AClone(): out of memory");
        setElement(top.copy.handle(), i, copy.handle());
        path.push_back(Cloning{std::move(item), std::move(copy), 1});
    }
    return result;
}

// Stable, and safe whatever a block answers: a merge sort never reads
// outside its range, where a sort that trusts its order could.
template <typename Before> void mergeSort(std::vector<Val>& items, Before before) {
    std::vector<Val> merged(items.size());
    for (size_t width = 1; width < items.size(); width *= 2) {
        for (size_t lo = 0; lo < items.size(); lo += 2 * width) {
            size_t mid = std::min(lo + width, items.size());
            size_t hi = std::min(lo + 2 * width, items.size());
            size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi)
                merged[k++] = std::move(before(items[j], items[i]) ? items[j++] : items[i++]);
            while (i < mid)
                merged[k++] = std::move(items[i++]);
            while (j < hi)
                merged[k++] = std::move(items[j++]);
        }
        items.swap(merged);
    }
}

// From nStart, nCount elements, in the order < gives them, or with a block
// the order in which it returns .T. for an element before the next. Without
// a block the elements must be numbers, strings or dates, all of one type.
Val asort(const Args& a) {
    const char* fn = "ASort";
    ContainerHandle array = arrayArg(a, 0, fn);
    unsigned long length = arrayLength(array);
    long long start = given(a, 1) ? wholeArg(a, 1, fn) : 1;
    if (start < 1)
        argumentError(1, fn, "1 or more");
    long long count = given(a, 2) ? wholeArg(a, 2, fn) : static_cast<long long>(length);
    long long end = std::min<long long>(start + std::max(count, 0ll) - 1, length);
    bool block = given(a, 3);
    if (block && typeLetter(a[3].h) != 'B')
        argumentError(3, fn, "a code block");
    std::vector<Val> items;
    for (long long i = start; i <= end; ++i)
        items.push_back(element(array, static_cast<unsigned long>(i)));
    char type = items.empty() ? 'N' : typeLetter(items[0].handle());
    for (const Val& item : items)
        if (!block && (typeLetter(item.handle()) != type || std::strchr("NCD", type) == nullptr))
            argumentError(0, fn, "numbers, strings or dates of one type when no block is given");
    mergeSort(items, [&](const Val& x, const Val& y) {
        if (!block)
            return logicalOf(binary("<", x.handle(), y.handle(), place()).handle());
        Val r = evalWith(a[3].h, {x.handle(), y.handle()});
        return truth(r.handle(), place(), "the ASort() block's result");
    });
    for (size_t i = 0; i < items.size(); ++i)
        setElement(array, static_cast<unsigned long>(start) + i, items[i].handle());
    return copyOf(array);
}

Val asize(const Args& a) {
    ContainerHandle array = arrayArg(a, 0, "ASize");
    long long n = wholeArg(a, 1, "ASize");
    if (n < 0 || n > 1000000)
        argumentError(1, "ASize", "0 to 1000000");
    resizeArray(array, static_cast<unsigned long>(n));
    return copyOf(array);
}

// ---- output

Val printed(const Args& a, bool newline) {
    std::string text = newline ? "\r\n" : "";
    for (size_t i = 0; i < a.size(); ++i)
        text += (i ? " " : "") + shownText(a[i].h, place());
    output() << text << std::flush;
    return nil();
}

Val qout(const Args& a) {
    return printed(a, true);
}

Val qqout(const Args& a) {
    return printed(a, false);
}

// ---- binary strings, low byte first

unsigned long long bytesOf(const Args& a, const char* fn, size_t size) {
    std::string s = textArg(a, 0, fn);
    unsigned long long n = 0;
    // A short string reads as if its missing high bytes were zero, and bytes beyond size are
    // ignored. "AB" gives 65 + 66 * 256 = 16961. The unsigned char cast keeps a byte above 127
    // from setting all the higher bits.
    for (size_t i = 0; i < size && i < s.size(); ++i)
        n |= static_cast<unsigned long long>(static_cast<unsigned char>(s[i])) << (8 * i);
    return n;
}

// The whole part of the number, its low size bytes (Clipper's wrap-around).
Val binaryOf(const Args& a, const char* fn, size_t size) {
    long long n = wholeArg(a, 0, fn);
    std::string s(size, '\0');
    // The conversion to unsigned gives negative numbers their two's complement bytes: with size 2,
    // -2 becomes FE FF, and 65537 becomes 01 00.
    for (size_t i = 0; i < size; ++i)
        s[i] = static_cast<char>((static_cast<unsigned long long>(n) >> (8 * i)) & 0xFF);
    return makeText(s);
}

Val bin2u(const Args& a) {
    return whole(static_cast<double>(bytesOf(a, "Bin2U", 4)));
}

Val bin2l(const Args& a) {
    // The cast to int makes the top bit a sign: four FF bytes give -1 here and 4294967295 in
    // bin2u. bin2i does the same with short for two bytes.
    return whole(static_cast<double>(static_cast<int>(bytesOf(a, "Bin2L", 4))));
}

Val bin2w(const Args& a) {
    return whole(static_cast<double>(bytesOf(a, "Bin2W", 2)));
}

Val bin2i(const Args& a) {
    return whole(static_cast<double>(static_cast<short>(bytesOf(a, "Bin2I", 2))));
}

// Writes the same bytes as l2bin, as w2bin does for i2bin; signed and unsigned differ only when
// the bytes are read back.
Val u2bin(const Args& a) {
    return binaryOf(a, "U2Bin", 4);
}

Val l2bin(const Args& a) {
    return binaryOf(a, "L2Bin", 4);
}

Val w2bin(const Args& a) {
    return binaryOf(a, "W2Bin", 2);
}

Val i2bin(const Args& a) {
    return binaryOf(a, "I2Bin", 2);
}

// An IEEE double, 8 bytes (Clipper's F2Bin).
Val f2bin(const Args& a) {
    double d = numberArg(a, 0, "F2Bin");
    std::string s(sizeof d, '\0');
    std::memcpy(&s[0], &d, sizeof d);
    return makeText(s);
}

Val bin2f(const Args& a) {
    std::string s = textArg(a, 0, "Bin2F");
    if (s.size() < 8)
        argumentError(0, "Bin2F", "a string of 8 bytes");
    double d;
    std::memcpy(&d, s.data(), sizeof d);
    if (!std::isfinite(d))
        fail(place(), "Bin2F(): the bytes are not a finite number");
    return makeNumber(d, -1);
}

// The interpreter's own (Xbase++ raises through an error object and its
// ErrorBlock()): stops the program with the text, at the line that called
// into the file of the routine calling it, so a library written in Xbase++
// reports a refusal where its caller went wrong, as Xbase++'s call stack would.
Val callerError(const Args& a) {
    std::string text = textArg(a, 0, "PrgCallerError");
    fail(callerOutside(place().file), text);
}

// The upper argument count for functions that take an open number of values.
const int MANY = 255;

} // namespace

Val runStandard(const void* target, XppParamList list) {
    const Builtin& b = *static_cast<const Builtin*>(target);
    int count = __partype(list, 0);
    if (count < b.min || count > b.max) {
        std::string range = b.min == b.max ? std::to_string(b.min)
                                           : std::to_string(b.min) + " to " + std::to_string(b.max);
        fail(place(), std::string(b.name) + "() takes " + range + " argument(s), not " +
                          std::to_string(count));
    }
    std::vector<Val> owned;
    Args args;
    for (int i = 1; i <= count; ++i) {
        int ref = 0;
        ContainerHandle h = __conParam(list, i, &ref);
        if (ref && !b.refs)
            fail(place(), std::string(b.name) + "() takes no argument by reference (@)");
        if (!ref)
            owned.emplace_back(h ? h : made(__conNew(0)));
        args.push_back(Arg{ref ? h : owned.back().handle(), ref != 0});
    }
    return b.run(args);
}

const std::vector<Builtin>& standardFunctions() {
    static const std::vector<Builtin> table = {
        {"Len", 1, 1, false, len},
        {"Left", 2, 2, false, left},
        {"Right", 2, 2, false, right},
        {"SubStr", 2, 3, false, substr},
        {"At", 2, 2, false, at},
        {"RAt", 2, 2, false, rat},
        {"Chr", 1, 1, false, chr},
        {"Asc", 1, 1, false, asc},
        {"Space", 1, 1, false, space},
        {"Replicate", 2, 2, false, replicate},
        {"Upper", 1, 1, false, upperFn},
        {"Lower", 1, 1, false, lowerFn},
        {"Trim", 1, 1, false, rtrim},
        {"RTrim", 1, 1, false, rtrim},
        {"LTrim", 1, 1, false, ltrim},
        {"AllTrim", 1, 1, false, alltrim},
        {"PadR", 2, 3, false, padr},
        {"PadL", 2, 3, false, padl},
        {"PadC", 2, 3, false, padc},
        {"StrTran", 2, 5, false, strtran},
        {"Stuff", 4, 4, false, stuff},
        {"Str", 1, 3, false, str},
        {"StrZero", 1, 3, false, strzero},
        {"Val", 1, 1, false, val},
        {"Int", 1, 1, false, intFn},
        {"Abs", 1, 1, false, absFn},
        {"Round", 2, 2, false, round},
        {"Mod", 2, 2, false, mod},
        {"Max", 2, 2, false, maxFn},
        {"Min", 2, 2, false, minFn},
        {"Empty", 1, 1, false, empty},
        {"ValType", 1, 1, false, valtype},
        {"Date", 0, 0, false, date},
        {"Time", 0, 0, false, time},
        {"AAdd", 2, 2, false, aadd},
        {"Array", 1, 8, false, array},
        {"Eval", 1, MANY, true, nullptr},
        {"AEval", 2, 4, false, aeval},
        {"AScan", 2, 4, false, ascan},
        {"ADel", 2, 2, false, adel},
        {"ASize", 2, 2, false, asize},
        {"AIns", 2, 2, false, ains},
        {"ASort", 1, 4, false, asort},
        {"AClone", 1, 1, false, aclone},
        {"ACopy", 2, 5, false, acopy},
        {"AFill", 2, 4, false, afill},
        {"ATail", 1, 1, false, atail},
        {"QOut", 0, MANY, false, qout},
        {"QQOut", 0, MANY, false, qqout},
        {"Bin2U", 1, 1, false, bin2u},
        {"U2Bin", 1, 1, false, u2bin},
        {"Bin2L", 1, 1, false, bin2l},
        {"L2Bin", 1, 1, false, l2bin},
        {"Bin2W", 1, 1, false, bin2w},
        {"W2Bin", 1, 1, false, w2bin},
        {"Bin2I", 1, 1, false, bin2i},
        {"I2Bin", 1, 1, false, i2bin},
        {"F2Bin", 1, 1, false, f2bin},
        {"Bin2F", 1, 1, false, bin2f},
        {"DllLoad", 1, 3, false, dllLoad},
        {"DllUnload", 1, 1, false, dllUnload},
        {"DllCall", 3, MANY, true, dllCall},
        {"PrgCallerError", 1, 1, false, callerError},
    };
    return table;
}

} // namespace prg

// The library on a processor without SSE, as far as it can tell: a copy of
// csx.dll whose import of IsProcessorFeaturePresent is bound to
// IsValidCodePage instead, a kernel32 function of the same shape (one DWORD,
// __stdcall, a BOOL) that answers FALSE for PF_XMMI_INSTRUCTIONS_AVAILABLE
// (6), which is no code page. So the shipped DLL carries no switch for it.
// The operations and trampolines of this program's other files run against
// that copy; this file checks that it runs no MXCSR instruction.
#include <windows.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "hostile.h"
#include "support/calls.h"
#include "support/library.h"
#include "support/runtime_test.h"

namespace {

using Bytes = std::vector<char>;

template <typename T> const T* at(const Bytes& image, size_t offset) {
    return offset + sizeof(T) <= image.size() ? reinterpret_cast<const T*>(&image[offset])
                                              : nullptr;
}

// The file offset of a relative virtual address, or 0 when no section holds it.
size_t offsetOf(const Bytes& image, DWORD rva) {
    const auto* dos = at<IMAGE_DOS_HEADER>(image, 0);
    const auto* nt = at<IMAGE_NT_HEADERS32>(image, static_cast<size_t>(dos->e_lfanew));
    const auto* section = IMAGE_FIRST_SECTION(nt);
    for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
        DWORD start = section->VirtualAddress;
        if (rva >= start && rva < start + section->SizeOfRawData)
            return section->PointerToRawData + (rva - start);
    }
    return 0;
}

// The name entries of kernel32's imports called from, renamed to to (which
// fits in their place); how many there were.
int renameKernelImport(Bytes* image, const char* from, const char* to) {
    const auto* dos = at<IMAGE_DOS_HEADER>(*image, 0);
    const auto* nt = at<IMAGE_NT_HEADERS32>(*image, static_cast<size_t>(dos->e_lfanew));
    DWORD directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress;
    int renamed = 0;
    for (size_t d = offsetOf(*image, directory);; d += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
        const auto* descriptor = at<IMAGE_IMPORT_DESCRIPTOR>(*image, d);
        if (!descriptor || descriptor->Name == 0)
            break;
        if (_stricmp(&(*image)[offsetOf(*image, descriptor->Name)], "KERNEL32.dll") != 0)
            continue;
        DWORD thunks = descriptor->OriginalFirstThunk ? descriptor->OriginalFirstThunk
                                                      : descriptor->FirstThunk;
        for (size_t t = offsetOf(*image, thunks);; t += sizeof(DWORD)) {
            const DWORD* thunk = at<DWORD>(*image, t);
            if (!thunk || *thunk == 0)
                break;
            DWORD entry = *thunk;
            if (entry & IMAGE_ORDINAL_FLAG32)
                continue;
            char* name = &(*image)[offsetOf(*image, entry) + sizeof(WORD)];
            if (std::strcmp(name, from) != 0)
                continue;
            std::memset(name, 0, std::strlen(from));
            std::memcpy(name, to, std::strlen(to));
            ++renamed;
        }
    }
    return renamed;
}

// Makes the copy in withoutsse\ and has the tests load it.
class WithoutSseCopy : public ::testing::Environment {
  public:
    void SetUp() override {
        std::ifstream in("csx.dll", std::ios::binary);
        Bytes image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(image.empty()) << "csx.dll not found";
        ASSERT_EQ(1, renameKernelImport(&image, "IsProcessorFeaturePresent", "IsValidCodePage"));
        CreateDirectoryA("withoutsse", nullptr);
        std::ofstream out("withoutsse\\csx.dll", std::ios::binary | std::ios::trunc);
        out.write(image.data(), static_cast<std::streamsize>(image.size()));
        out.close();
        ASSERT_TRUE(out.good()) << "withoutsse\\csx.dll not written";
        csxtest::loadLibraryFrom("withoutsse\\csx.dll");
    }
};

const auto* copy = ::testing::AddGlobalTestEnvironment(new WithoutSseCopy);

class WithoutSse : public csxtest::LibraryTest {};

} // namespace

// The copy runs no MXCSR instruction: the flag a runtime's SSE conversion sets
// under the default MXCSR stays set, where the library with SSE puts the
// caller's MXCSR back, flags included. (The processor here has SSE, so the
// runtime's conversion can run.)
TEST_F(WithoutSse, RunsNoMxcsrInstruction) {
    ASSERT_NE(nullptr, GetModuleHandleA("withoutsse\\csx.dll"));
    xh::Value nan = fputest::realOfBits(0x7FF8000000000000ull);
    xhSetSseConversions(1);
    fputest::Outcome o = fputest::runIn(fputest::DEFAULT_CONTROL, fputest::DEFAULT_MXCSR,
                                        [&] { csxtest::run("CSINIT", {csxtest::val(nan)}); });
    xhSetSseConversions(0);
    const unsigned long INVALID_FLAG = 0x0001;
    EXPECT_EQ(fputest::DEFAULT_MXCSR | INVALID_FLAG, o.mxcsrAfter);
    EXPECT_TRUE(o.traps.empty());
}

// The export and import tables of the built csx.dll, read from the loaded image.
#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/library.h"
#include "support/runtime_names.h"
#include "support/runtime_test.h"

namespace {

// The module handle of a loaded DLL is the address its image is mapped at, so the header
// structures can be read straight from it.
const BYTE* base() {
    return reinterpret_cast<const BYTE*>(csxtest::library());
}

const IMAGE_NT_HEADERS32* headers() {
    auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base());
    return reinterpret_cast<const IMAGE_NT_HEADERS32*>(base() + dos->e_lfanew);
}

// An RVA counts from the image base, and the loader has already placed the sections at their RVAs,
// so adding the base is enough. No file offset has to be worked out from the section table.
template <typename T> const T* at(DWORD rva) {
    return reinterpret_cast<const T*>(base() + rva);
}

const IMAGE_DATA_DIRECTORY& directory(int index) {
    return headers()->OptionalHeader.DataDirectory[index];
}

std::string upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return s;
}

class Image : public csxtest::RuntimeTest {};

} // namespace

TEST_F(Image, IsA32BitWindowsDll) {
    // Fatal, because headers() would otherwise read through a null base.
    ASSERT_NE(nullptr, csxtest::library());
    EXPECT_EQ(IMAGE_FILE_MACHINE_I386, headers()->FileHeader.Machine);
    EXPECT_EQ(IMAGE_NT_OPTIONAL_HDR32_MAGIC, headers()->OptionalHeader.Magic);
    EXPECT_TRUE(headers()->FileHeader.Characteristics & IMAGE_FILE_DLL);
}

TEST_F(Image, ExportsExactlyTheThirteenOperationsByNameAndOrdinal) {
    ASSERT_NE(nullptr, csxtest::library());
    // Listed in ordinal order: entry 0 is ordinal 1, entry 12 is ordinal 13.
    const char* expected[13] = {"CSINIT",        "CSSTRUCT",  "CSEXTRACT",   "CSACCESS",
                                "CSCALLBACK",    "STRINGOF",  "WORDOF",      "BYTEOF",
                                "LOGICOF",       "CSEXVALUE", "CSEXPOINTER", "CSDEREFERENCE",
                                "CSEVALPTRARRAY"};
    auto exports =
        at<IMAGE_EXPORT_DIRECTORY>(directory(IMAGE_DIRECTORY_ENTRY_EXPORT).VirtualAddress);
    EXPECT_STREQ("csx.dll", at<char>(exports->Name));
    EXPECT_EQ(1u, exports->Base);
    // Fatal, since the tables below are walked by these counts and byOrdinal has just 13 slots.
    ASSERT_EQ(13u, exports->NumberOfFunctions);
    ASSERT_EQ(13u, exports->NumberOfNames);

    auto names = at<DWORD>(exports->AddressOfNames);
    auto ordinals = at<WORD>(exports->AddressOfNameOrdinals);
    std::vector<std::string> byOrdinal(13);
    // The name table is sorted by name, and the parallel ordinal table holds indexes without Base
    // added. CSINIT, ordinal 1, therefore has index 0 wherever its name sorts; at() throws on an
    // index past 12.
    for (DWORD i = 0; i < exports->NumberOfNames; ++i)
        byOrdinal.at(ordinals[i]) = at<char>(names[i]);
    for (int ordinal = 1; ordinal <= 13; ++ordinal) {
        SCOPED_TRACE(expected[ordinal - 1]);
        EXPECT_EQ(expected[ordinal - 1], byOrdinal[ordinal - 1]);
        FARPROC byName = GetProcAddress(csxtest::library(), expected[ordinal - 1]);
        FARPROC byNumber = GetProcAddress(csxtest::library(), MAKEINTRESOURCEA(ordinal));
        EXPECT_NE(nullptr, byName);
        EXPECT_EQ(byName, byNumber);
    }
}

TEST_F(Image, ImportsOnlyTheRuntimeAndSystemDlls) {
    ASSERT_NE(nullptr, csxtest::library());
    const std::vector<std::string>& names = csxtest::runtimeNames();
    std::set<std::string> allowed(names.begin(), names.end());
    ASSERT_EQ(37u, allowed.size()) << "runtime/xpprt1.def as read when the build was configured";

    std::set<std::string> dlls;
    auto import =
        at<IMAGE_IMPORT_DESCRIPTOR>(directory(IMAGE_DIRECTORY_ENTRY_IMPORT).VirtualAddress);
    // A descriptor with a zero Name ends the import table.
    for (; import->Name; ++import) {
        std::string dll = upper(at<char>(import->Name));
        dlls.insert(dll);
        if (dll != "XPPRT1.DLL")
            continue;
        // The loader overwrites the FirstThunk table with resolved addresses, so the names are
        // read from OriginalFirstThunk.
        for (auto thunk = at<IMAGE_THUNK_DATA32>(import->OriginalFirstThunk);
             thunk->u1.AddressOfData; ++thunk) {
            // With the ordinal flag set the entry holds no RVA, so this must stop the test before
            // the name is read through it.
            ASSERT_FALSE(thunk->u1.Ordinal & IMAGE_ORDINAL_FLAG32) << "runtime imported by ordinal";
            std::string name = at<IMAGE_IMPORT_BY_NAME>(thunk->u1.AddressOfData)->Name;
            EXPECT_TRUE(allowed.count(name)) << name << " is not in the runtime interface";
        }
    }
    // Equality of the sets means that a missing DLL fails as well as an extra one.
    EXPECT_EQ((std::set<std::string>{"KERNEL32.DLL", "MSVCRT.DLL", "XPPRT1.DLL"}), dlls);
}

// The version resource of the csx.dll beside this program, read back as a
// program or Windows Explorer reads it, against the project's version and the
// licence's copyright line. The package test runs it beside the packaged DLL.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string besideThisProgram(const char* file) {
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    std::string folder(path, length);
    return folder.substr(0, folder.find_last_of("\\/") + 1) + file;
}

// The resource's raw block, or an empty one when the file has none.
std::vector<char> versionInfo() {
    std::string dll = besideThisProgram("csx.dll");
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeA(dll.c_str(), &ignored);
    std::vector<char> block(size);
    if (size && !GetFileVersionInfoA(dll.c_str(), 0, size, block.data()))
        block.clear();
    return block;
}

// A string of the first language the resource lists, as Explorer shows it.
std::string versionString(std::vector<char>& block, const char* name) {
    struct Translation {
        WORD language, codePage;
    }* translation = nullptr;
    UINT size = 0;
    if (!VerQueryValueA(block.data(), "\\VarFileInfo\\Translation",
                        reinterpret_cast<void**>(&translation), &size) ||
        size < sizeof *translation)
        return "(no translation)";
    char path[96];
    std::snprintf(path, sizeof path, "\\StringFileInfo\\%04x%04x\\%s", translation->language,
                  translation->codePage, name);
    char* value = nullptr;
    if (!VerQueryValueA(block.data(), path, reinterpret_cast<void**>(&value), &size))
        return "(missing)";
    return std::string(value);
}

// The line of LICENSE that names the holders, e.g. "Copyright (c) 2026 the csx developers".
std::string licenceCopyright() {
    FILE* file = std::fopen(CSX_LICENSE, "r");
    std::string found;
    char line[256];
    while (file && found.empty() && std::fgets(line, sizeof line, file))
        if (std::string(line).rfind("Copyright", 0) == 0)
            found.assign(line, std::strcspn(line, "\r\n"));
    if (file)
        std::fclose(file);
    return found;
}

} // namespace

TEST(VersionResource, StringsNameTheProjectVersionAndTheLicence) {
    std::vector<char> block = versionInfo();
    ASSERT_FALSE(block.empty()) << "csx.dll has no version resource";
    std::string copyright = licenceCopyright();
    ASSERT_FALSE(copyright.empty()) << "no copyright line in " << CSX_LICENSE;

    struct {
        const char* name;
        std::string expected;
    } strings[] = {
        {"FileVersion", CSX_VERSION},
        {"ProductVersion", CSX_VERSION},
        {"ProductName", "csx"},
        {"OriginalFilename", "csx.dll"},
    };
    for (const auto& s : strings)
        EXPECT_EQ(s.expected, versionString(block, s.name)) << s.name;
    std::string legal = versionString(block, "LegalCopyright");
    EXPECT_EQ(0u, legal.rfind(copyright, 0)) << legal;
    EXPECT_NE(std::string::npos, legal.find("MIT")) << legal;
    EXPECT_EQ(0u, versionString(block, "FileDescription").rfind("csx: ", 0))
        << versionString(block, "FileDescription");
}

TEST(VersionResource, FixedPartIsTheProjectVersionOfADll) {
    std::vector<char> block = versionInfo();
    ASSERT_FALSE(block.empty()) << "csx.dll has no version resource";
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT size = 0;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &size));
    ASSERT_EQ(sizeof *fixed, size);
    EXPECT_EQ(VS_FFI_SIGNATURE, fixed->dwSignature);
    EXPECT_EQ(DWORD(VFT_DLL), fixed->dwFileType);

    unsigned major = 0, minor = 0, patch = 0;
    ASSERT_EQ(3, std::sscanf(CSX_VERSION, "%u.%u.%u", &major, &minor, &patch));
    EXPECT_EQ(MAKELONG(minor, major), fixed->dwFileVersionMS);
    EXPECT_EQ(MAKELONG(0, patch), fixed->dwFileVersionLS);
    EXPECT_EQ(fixed->dwFileVersionMS, fixed->dwProductVersionMS);
    EXPECT_EQ(fixed->dwFileVersionLS, fixed->dwProductVersionLS);
}

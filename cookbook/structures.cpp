// Recipes for structures: descriptors built for C, images C fills, structures
// C made, and calls csx refuses.
// winsock2.h brings windows.h, after itself as it must.
#include <winsock2.h>

#include <cstring>

#include "cookbook/step.h"

namespace cookbook {

namespace {

// ---- Loading ----

void loadingStep() {
    xh::Value desc = run("CSINIT", num(2));
    unsigned long rows = 0;
    __conSizeA(desc.handle(), &rows, 0);
    app::note("Len( CSINIT( 2 ) ) -> " + app::shown(static_cast<double>(rows)));
    xh::Value none = run("CSCALLBACK", str(""), num(401));
    app::note("CSCALLBACK( \"\", CSX_CB_ULONG1 ) -> " + app::shown(none));
    HMODULE csx = GetModuleHandleA("csx.dll");
    check(csx && GetProcAddress(csx, "CSCALLBACK") && GetProcAddress(csx, "CSINIT"),
          "csx.dll is loaded and exports CSINIT and CSCALLBACK");
    check(rows == 3 && app::isNumber(none) && none.nd() == 0,
          "CSINIT( 2 ) has three rows; CSCALLBACK is callable and gives 0 for no name");
}

// ---- GetLocalTime ----

struct Words {
    long w[8];
};

Words splitWords(const long members[4]) {
    Words out{};
    for (int i = 0; i < 4; ++i) {
        out.w[2 * i] = run("WORDOF", num(members[i])).nl();
        out.w[2 * i + 1] = run("WORDOF", num(members[i] / 65536)).nl();
    }
    return out;
}

bool sameDay(const Words& got, const SYSTEMTIME& t) {
    return got.w[0] == t.wYear && got.w[1] == t.wMonth && got.w[3] == t.wDay;
}

void localTimeStep() {
    SYSTEMTIME early;
    GetLocalTime(&early);
    xh::Value aTime = run("CSINIT", num(4));
    bool added = true;
    for (int i = 0; i < 4; ++i)
        added = app::isTrue(run("CSSTRUCT", aTime, num(0))) && added;
    xh::Value cTime = run("CSACCESS", aTime);
    if (!check(added && cTime.bytes() == std::string(16, '\0'), "an image of 16 zero bytes"))
        return;
    app::withBytes(cTime, [](char* bytes, unsigned long) {
        GetLocalTime(reinterpret_cast<SYSTEMTIME*>(bytes));
    });
    long members[4];
    for (int i = 0; i < 4; ++i)
        members[i] = (i == 0 ? run("CSEXTRACT", aTime, cTime) : run("CSEXTRACT", aTime)).nl();
    SYSTEMTIME late;
    GetLocalTime(&late);
    Words got = splitWords(members);
    char line[80];
    std::snprintf(line, sizeof line, "Year %ld month %ld day %ld time %ld : %ld", got.w[0],
                  got.w[1], got.w[3], got.w[4], got.w[5]);
    app::note(line);
    SYSTEMTIME image;
    std::memcpy(&image, cTime.bytes().data(), sizeof image);
    check(sameDay(got, early) || sameDay(got, late), "the date GetLocalTime gives C directly");
    check(got.w[4] == image.wHour && got.w[5] == image.wMinute && got.w[7] == image.wMilliseconds,
          "the members are the words GetLocalTime wrote");
}

// ---- GetComputerNameA ----

void computerNameStep() {
    xh::Value cName = str(std::string(64, ' '));
    xh::Value nSize = num(64);
    xh::Value aArgs = run("CSINIT", num(2));
    bool added = app::isTrue(app::addByReference(aArgs, cName)) &&
                 app::isTrue(app::addByReference(aArgs, nSize));
    xh::Value cArgs = run("CSACCESS", aArgs);
    if (!check(added && cArgs.bytes().size() == 8, "two by-reference members, two addresses"))
        return;
    xh::Value namePtr = run("CSEXPOINTER", cArgs, num(1));
    xh::Value sizePtr = run("CSEXPOINTER", cArgs, num(5));
    BOOL ok = GetComputerNameA(app::pointer<char*>(namePtr), app::pointer<DWORD*>(sizePtr));
    cName = run("CSEXTRACT", aArgs);
    nSize = run("CSEXTRACT", aArgs);
    bool isTrue = app::isTrue(run("LOGICOF", app::fromC(ok)));
    std::string name = cName.bytes().substr(0, static_cast<size_t>(nSize.nl()));
    app::note("Computer " + name);
    char direct[MAX_COMPUTERNAME_LENGTH + 1] = "";
    DWORD directSize = sizeof direct;
    BOOL directOk = GetComputerNameA(direct, &directSize);
    check(isTrue && directOk && cName.bytes().size() == 64, "LOGICOF( nOk ) and a 64-byte copy");
    check(nSize.nl() == static_cast<long>(directSize) && name == direct,
          "name and length as GetComputerNameA gives them to C");
}

// ---- getservbyname ----

struct Service {
    std::string name, proto;
    long port = -1;
    std::vector<std::string> aliases;
};

bool operator==(const Service& a, const Service& b) {
    return a.name == b.name && a.proto == b.proto && a.port == b.port && a.aliases == b.aliases;
}

std::string serviceText(const Service& s) {
    std::string aliases;
    for (const std::string& a : s.aliases)
        aliases += " " + a;
    return s.name + " " + std::to_string(s.port) + " " + s.proto + " " +
           std::to_string(s.aliases.size()) + " (aliases:" + aliases + ")";
}

std::string stringAt(const xh::Value& address) {
    return run("STRINGOF", address).bytes();
}

Service serviceThroughCsx(const servent* found) {
    Service s;
    xh::Value nServ = app::fromC(reinterpret_cast<uintptr_t>(found));
    xh::Value cServ = run("STRINGOF", nServ, num(16));
    std::string port = run("CSEXVALUE", cServ, num(9), num(2)).bytes();
    long word = port.size() == 2
                    ? static_cast<unsigned char>(port[0]) | static_cast<unsigned char>(port[1]) << 8
                    : -1; // Bin2W
    s.port = word / 256 + word % 256 * 256;
    xh::Function collect([&](XppParamList list) {
        xh::Value n(__conParam(list, 1, nullptr));
        s.aliases.push_back(stringAt(n));
        __ret(list);
    });
    run("CSEVALPTRARRAY", cServ, num(5), collect.block());
    s.name = stringAt(run("CSEXPOINTER", cServ, num(1)));
    s.proto = stringAt(run("CSEXPOINTER", cServ, num(13)));
    return s;
}

Service serviceInC(const servent* found) {
    Service s;
    s.name = found->s_name;
    s.proto = found->s_proto;
    s.port = ntohs(static_cast<u_short>(found->s_port));
    for (char** a = found->s_aliases; *a; ++a)
        s.aliases.push_back(*a);
    return s;
}

void serviceStep() {
    WSADATA data;
    if (!check(WSAStartup(MAKEWORD(2, 2), &data) == 0, "WSAStartup( 514, @cData ) gives 0"))
        return;
    Service got, direct;
    // getservbyname's structure is the thread's until its next call: read it first.
    if (const servent* found = getservbyname("http", "tcp"))
        got = serviceThroughCsx(found);
    if (const servent* found = getservbyname("http", "tcp"))
        direct = serviceInC(found);
    WSACleanup();
    app::note("ShowService( \"http\" ): " + serviceText(got));
    check(!direct.name.empty() && got == direct,
          "name, port, protocol and aliases as C reads them from the structure");
}

// ---- CreateIconIndirect and GetIconInfo ----

// What GetIconInfo wrote back, read through csx.
struct IconBack {
    xh::Value lIcon;
    long x = -1, y = -1;
    HBITMAP mask = nullptr, color = nullptr;
};

xh::Value iconInfo(bool fIcon, long x, long y, HBITMAP mask, HBITMAP color) {
    xh::Value a = run("CSINIT", num(5));
    bool added = app::isTrue(run("CSSTRUCT", a, app::logical(fIcon)));
    for (long n : {x, y, static_cast<long>(reinterpret_cast<uintptr_t>(mask)),
                   static_cast<long>(reinterpret_cast<uintptr_t>(color))})
        added = app::isTrue(run("CSSTRUCT", a, num(n))) && added;
    check(added, "five members added");
    return a;
}

IconBack readBack(HICON cursor) {
    IconBack back;
    xh::Value aBack = iconInfo(true, 0, 0, nullptr, nullptr);
    xh::Value cBack = run("CSACCESS", aBack);
    app::withBytes(cBack, [&](char* bytes, unsigned long) {
        GetIconInfo(cursor, reinterpret_cast<ICONINFO*>(bytes));
    });
    back.lIcon = run("CSEXTRACT", aBack, cBack);
    back.x = run("CSEXTRACT", aBack).nl();
    back.y = run("CSEXTRACT", aBack).nl();
    back.mask = app::pointer<HBITMAP>(run("CSEXTRACT", aBack));
    back.color = app::pointer<HBITMAP>(run("CSEXTRACT", aBack));
    return back;
}

void cursorStep() {
    HBITMAP mask = CreateBitmap(16, 32, 1, 1, nullptr);
    xh::Value aInfo = iconInfo(false, 3, 5, mask, nullptr);
    xh::Value cInfo = run("CSACCESS", aInfo);
    ICONINFO direct = {FALSE, 3, 5, mask, nullptr};
    check(cInfo.bytes() == std::string(reinterpret_cast<const char*>(&direct), sizeof direct),
          "the image is the ICONINFO C would pass");
    std::string bytes = cInfo.bytes();
    HICON cursor = CreateIconIndirect(reinterpret_cast<ICONINFO*>(&bytes[0]));
    if (!check(cursor != nullptr, "CreateIconIndirect made a cursor"))
        return;
    IconBack back = readBack(cursor);
    ICONINFO inC{};
    GetIconInfo(cursor, &inC);
    app::note("lIcon, nX, nY -> " + app::shown(back.lIcon) + " " + app::shown(back.x) + " " +
              app::shown(back.y));
    check(app::isLogical(back.lIcon) && back.lIcon.l() == (inC.fIcon != 0) && !inC.fIcon &&
              back.x == static_cast<long>(inC.xHotspot) && back.y == 5 && inC.yHotspot == 5,
          "a cursor (.F.) with its hotspot at 3, 5, as GetIconInfo tells C");
    for (HBITMAP b : {back.mask, back.color, inC.hbmMask, inC.hbmColor, mask})
        if (b)
            DeleteObject(b);
    DestroyCursor(cursor);
}

// ---- GetVersionExA ----

void versionStep() {
    xh::Value aVer = run("CSINIT", num(6));
    bool added = app::isTrue(run("CSSTRUCT", aVer, num(148)));
    for (int i = 0; i < 4; ++i)
        added = app::isTrue(run("CSSTRUCT", aVer, num(0))) && added;
    added = app::isTrue(run("CSSTRUCT", aVer, str(""), num(128))) && added;
    xh::Value cVer = run("CSACCESS", aVer);
    if (!check(added && cVer.bytes().size() == 148, "Len( cVer ) == OSVERSIONINFOA_SIZE"))
        return;
    BOOL ok = FALSE;
    app::withBytes(cVer, [&](char* bytes, unsigned long) {
        ok = GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(bytes));
    });
    long size = run("CSEXTRACT", aVer, cVer).nl();
    long major = run("CSEXTRACT", aVer).nl();
    long minor = run("CSEXTRACT", aVer).nl();
    long build = run("CSEXTRACT", aVer).nl();
    run("CSEXTRACT", aVer);
    std::string service = run("CSEXTRACT", aVer).bytes();
    std::string cut = service.substr(0, service.find('\0'));
    app::note("nMajor, nMinor, nBuild, ZeroCut( cService ) -> " + app::shown(major) + " " +
              app::shown(minor) + " " + app::shown(build) + " \"" + cut + "\"");
    OSVERSIONINFOA direct{};
    direct.dwOSVersionInfoSize = sizeof direct;
    GetVersionExA(&direct);
    check(ok && size == 148 && service.size() == 128, "GetVersionExA took the structure");
    check(major == static_cast<long>(direct.dwMajorVersion) &&
              minor == static_cast<long>(direct.dwMinorVersion) &&
              build == static_cast<long>(direct.dwBuildNumber) && cut == direct.szCSDVersion,
          "the version GetVersionExA gives C directly");
}

// ---- CreateAcceleratorTableA ----

std::string w2bin(unsigned n) {
    char two[2] = {static_cast<char>(n & 0xFF), static_cast<char>(n >> 8)};
    return std::string(two, 2);
}

void acceleratorsStep() {
    xh::Value aAccel = run("CSINIT", num(4));
    bool added =
        app::isTrue(run("CSSTRUCT", aAccel, str(std::string(1, FVIRTKEY | FCONTROL)), num(2))) &&
        app::isTrue(run("CSSTRUCT", aAccel, str(w2bin(VK_F5) + w2bin(1001))));
    added = app::isTrue(run("CSSTRUCT", aAccel, str(std::string(1, FVIRTKEY)), num(2))) && added;
    added = app::isTrue(run("CSSTRUCT", aAccel, str(w2bin(VK_F5) + w2bin(1002)))) && added;
    std::string image = run("CSACCESS", aAccel).bytes();
    // Zeroed first: an initializer leaves the padding byte undefined.
    ACCEL direct[2];
    std::memset(direct, 0, sizeof direct);
    direct[0].fVirt = FVIRTKEY | FCONTROL;
    direct[1].fVirt = FVIRTKEY;
    direct[0].key = direct[1].key = VK_F5;
    direct[0].cmd = 1001;
    direct[1].cmd = 1002;
    check(added && image == std::string(reinterpret_cast<const char*>(direct), sizeof direct),
          "12 bytes, laid out as C lays out two ACCELs");
    HACCEL table = CreateAcceleratorTableA(reinterpret_cast<ACCEL*>(&image[0]), 2);
    xh::Value cCopy = str(std::string(12, '\0'));
    int count = 0;
    app::withBytes(cCopy, [&](char* bytes, unsigned long) {
        count = CopyAcceleratorTableA(table, reinterpret_cast<ACCEL*>(bytes), 2);
    });
    HACCEL inC = CreateAcceleratorTableA(direct, 2);
    ACCEL copied[2] = {};
    int directCount = CopyAcceleratorTableA(inC, copied, 2);
    app::note("nCount, cCopy == CSACCESS( aAccel ) -> " + app::shown(count) + " " +
              (cCopy.bytes() == image ? ".T." : ".F."));
    check(count == 2 && directCount == 2 && cCopy.bytes() == image &&
              std::memcmp(copied, cCopy.bytes().data(), sizeof copied) == 0,
          "CopyAcceleratorTableA gives back the same 12 bytes, as it does to C");
    DestroyAcceleratorTable(table);
    DestroyAcceleratorTable(inC);
}

// ---- FormatMessageA with an allocated buffer ----

const DWORD MESSAGE_FLAGS =
    FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;

std::string messageInC(DWORD error) {
    char* buffer = nullptr;
    DWORD length = FormatMessageA(MESSAGE_FLAGS, nullptr, error, 0,
                                  reinterpret_cast<char*>(&buffer), 0, nullptr);
    std::string text(buffer ? buffer : "", length);
    LocalFree(buffer);
    return text;
}

void systemMessageStep() {
    xh::Value nBuffer = num(0);
    xh::Value aArgs = run("CSINIT", num(1));
    bool added = app::isTrue(app::addByReference(aArgs, nBuffer));
    xh::Value where = run("CSEXPOINTER", run("CSACCESS", aArgs), num(1));
    DWORD length = FormatMessageA(MESSAGE_FLAGS, nullptr, ERROR_FILE_NOT_FOUND, 0,
                                  app::pointer<char*>(where), 0, nullptr);
    nBuffer = run("CSEXTRACT", aArgs);
    std::string text;
    HLOCAL freed = reinterpret_cast<HLOCAL>(1);
    if (length > 0) {
        text = run("STRINGOF", nBuffer, num(length)).bytes();
        freed = LocalFree(app::pointer<HLOCAL>(nBuffer));
    }
    app::note("SystemMessage( ERROR_FILE_NOT_FOUND ) -> " + app::shown(str(text)));
    check(added && length > 0 && app::address(nBuffer) != 0 && freed == nullptr,
          "C allocated the text, LocalFree freed it (gave 0)");
    check(text == messageInC(ERROR_FILE_NOT_FOUND), "the text FormatMessageA gives C directly");
}

// ---- Refused calls ----

void refusedStep() {
    xh::Value aRect = run("CSINIT", num(4));
    run("CSSTRUCT", aRect, num(0));
    run("CSSTRUCT", aRect, num(0));
    xh::Value early = run("CSEXTRACT", aRect);
    xh::Value cBefore = run("CSACCESS", aRect);
    xh::Value date = run("CSSTRUCT", aRect, xh::Value::date(20261224));
    bool unchanged = run("CSACCESS", aRect).bytes() == cBefore.bytes();
    run("CSSTRUCT", aRect, num(100));
    run("CSSTRUCT", aRect, num(50));
    xh::Value full = run("CSSTRUCT", aRect, num(1));
    xh::Value code = run("CSCALLBACK", str("PointFound"), num(999));
    run("CSCALLBACK", str(""), num(401));
    std::string image = run("CSACCESS", aRect).bytes();
    POINT pt = {10, 20};
    BOOL inside = PtInRect(reinterpret_cast<const RECT*>(image.data()), pt);
    RECT direct = {0, 0, 100, 50};
    app::note("-> " + app::shown(early) + ", " + app::shown(date) + ", " +
              (unchanged ? ".T." : ".F.") + ", " + app::shown(full) + ", " + app::shown(code) +
              ", " + app::shown(run("LOGICOF", app::fromC(inside))));
    check(app::isNil(early) && app::isLogical(date) && !date.l() && unchanged,
          "NIL before the descriptor is full, .F. for a date, the image unchanged");
    check(app::isLogical(full) && !full.l() && app::isNumber(code) && code.nd() == 0,
          ".F. once full, 0 for an unknown callback code");
    check(image == std::string(reinterpret_cast<const char*>(&direct), sizeof direct) &&
              inside == PtInRect(&direct, pt) && inside,
          "the RECT C would pass, and PtInRect's answer for it");
}

} // namespace

const Recipe loading = {"loading",
                        "Load csx.dll and declare CSCALLBACK",
                        R"xbase(
#include "dll.ch"
#include "csx.ch"

STATIC snCsx := 0

PROCEDURE Main()
   snCsx := DllLoad( "csx.dll" )             // registers the twelve functions
   IF snCsx == 0
      ? "csx.dll cannot be loaded"
      QUIT
   ENDIF
   ? Len( CSINIT( 2 ) )                      // -> 3: a header row and two member rows
   ? CSCALLBACK( "", CSX_CB_ULONG1 )         // -> 0: declared, and no callback function yet
   // ... the program ...
   DllUnload( snCsx )
RETURN

FUNCTION CSCALLBACK( cFunction, nCode )      // declared once, for the whole program
RETURN DllCall( snCsx, DLL_XPPCALL, "CSCALLBACK", cFunction, nCode )
)xbase",
                        {R"xbase(
#include "dll.ch"

STATIC snCsx := 0

FUNCTION CSCALLBACK( cFunction, nCode )      // declared once, for the whole program
RETURN DllCall( snCsx, DLL_XPPCALL, "CSCALLBACK", cFunction, nCode )
)xbase"},
                        loadingStep};

const Recipe localTime = {"localtime",
                          "A structure a C function fills",
                          R"xbase(
#include "dll.ch"
#include "csx.ch"

// typedef struct { WORD wYear, wMonth, wDayOfWeek, wDay,
//                  wHour, wMinute, wSecond, wMilliseconds; } SYSTEMTIME;
// void GetLocalTime( SYSTEMTIME *lpSystemTime );

PROCEDURE ShowLocalTime()
   LOCAL aTime, cTime, n1, n2, n3, n4
   aTime := CSINIT( 4 )              // SYSTEMTIME: 8 WORDs, handled as 4 DWORDs
   CSSTRUCT( aTime, 0 )              // wYear, wMonth
   CSSTRUCT( aTime, 0 )              // wDayOfWeek, wDay
   CSSTRUCT( aTime, 0 )              // wHour, wMinute
   CSSTRUCT( aTime, 0 )              // wSecond, wMilliseconds
   cTime := CSACCESS( aTime )        // 16 zero bytes
   DllCall( "KERNEL32.DLL", DLL_STDCALL, "GetLocalTime", @cTime )
   n1 := CSEXTRACT( aTime, cTime )   // read from the image GetLocalTime filled
   n2 := CSEXTRACT( aTime )
   n3 := CSEXTRACT( aTime )
   n4 := CSEXTRACT( aTime )
   ? "Year", WORDOF( n1 ), "month", WORDOF( Int( n1 / 65536 ) ), ;
     "day", WORDOF( Int( n2 / 65536 ) ), ;
     "time", WORDOF( n3 ), ":", WORDOF( Int( n3 / 65536 ) )
RETURN
)xbase",
                          {R"xbase(
aTime := CSINIT( 4 )              // SYSTEMTIME: 8 WORDs, handled as 4 DWORDs
)xbase",
                           R"xbase(
aTime := CSINIT( 4 )              // SYSTEMTIME: 8 WORDs, handled as 4 DWORDs
CSSTRUCT( aTime, 0 )              // wYear, wMonth
CSSTRUCT( aTime, 0 )              // wDayOfWeek, wDay
CSSTRUCT( aTime, 0 )              // wHour, wMinute
CSSTRUCT( aTime, 0 )              // wSecond, wMilliseconds
)xbase",
                           R"xbase(
cTime := CSACCESS( aTime )        // 16 zero bytes
DllCall( "KERNEL32.DLL", DLL_STDCALL, "GetLocalTime", @cTime )
)xbase",
                           R"xbase(
n1 := CSEXTRACT( aTime, cTime )   // read from the image GetLocalTime filled
n2 := CSEXTRACT( aTime )
n3 := CSEXTRACT( aTime )
n4 := CSEXTRACT( aTime )
)xbase"},
                          localTimeStep};

const Recipe computerName = {"computername",
                             "Strings and numbers C writes through pointers",
                             R"xbase(
#include "dll.ch"
#include "csx.ch"

// BOOL GetComputerNameA( LPSTR lpBuffer, LPDWORD nSize );

PROCEDURE ShowComputerName()
   LOCAL cName := Space( 64 ), nSize := 64, aArgs, cArgs, nOk
   aArgs := CSINIT( 2 )
   CSSTRUCT( aArgs, @cName )         // the address of a 64-byte copy of cName
   CSSTRUCT( aArgs, @nSize )         // the address of a value cell holding 64
   cArgs := CSACCESS( aArgs )        // two addresses
   nOk := DllCall( "KERNEL32.DLL", DLL_STDCALL, "GetComputerNameA", ;
                   CSEXPOINTER( cArgs, 1 ), CSEXPOINTER( cArgs, 5 ) )
   cName := CSEXTRACT( aArgs )       // the whole 64-byte copy: assign it, csx never writes cName
   nSize := CSEXTRACT( aArgs )       // what GetComputerNameA wrote: the name's length
   IF LOGICOF( nOk )
      ? "Computer", Left( cName, nSize )
   ENDIF
RETURN
)xbase",
                             {R"xbase(
LOCAL cName := Space( 64 ), nSize := 64, aArgs, cArgs, nOk
aArgs := CSINIT( 2 )
CSSTRUCT( aArgs, @cName )         // the address of a 64-byte copy of cName
CSSTRUCT( aArgs, @nSize )         // the address of a value cell holding 64
)xbase",
                              R"xbase(
cName := CSEXTRACT( aArgs )       // the whole 64-byte copy: assign it, csx never writes cName
nSize := CSEXTRACT( aArgs )       // what GetComputerNameA wrote: the name's length
? "Computer", Left( cName, nSize )
)xbase",
                              R"xbase(
cArgs := CSACCESS( aArgs )        // two addresses
nOk := DllCall( "KERNEL32.DLL", DLL_STDCALL, "GetComputerNameA", ;
                CSEXPOINTER( cArgs, 1 ), CSEXPOINTER( cArgs, 5 ) )
)xbase"},
                             computerNameStep};

const Recipe service = {"service",
                        "A structure C made: pointer members and padding",
                        R"xbase(
#include "dll.ch"
#include "csx.ch"

// struct servent { char *s_name; char **s_aliases; short s_port; char *s_proto; };
// struct servent *getservbyname( const char *name, const char *proto );
// s_port takes 2 bytes at offset 8; C pads it to 4, so s_proto is at offset 12.

PROCEDURE ShowService( cService )
   LOCAL cData := Space( 400 ), nServ, cServ, nPort, aAliases := {}
   DllCall( "WS2_32.DLL", DLL_STDCALL, "WSAStartup", 514, @cData )    // WinSock 2.2
   nServ := DllCall( "WS2_32.DLL", DLL_STDCALL, "getservbyname", cService, "tcp" )
   IF nServ != 0
      cServ := STRINGOF( nServ, 16 )                      // the structure's 16 bytes
      nPort := Bin2W( CSEXVALUE( cServ, 9, 2 ) )          // s_port, in network byte order
      nPort := Int( nPort / 256 ) + nPort % 256 * 256
      CSEVALPTRARRAY( cServ, 5, {|n| AAdd( aAliases, STRINGOF( n ) ) } )   // s_aliases
      ? STRINGOF( CSEXPOINTER( cServ, 1 ) ), nPort, ;     // s_name
        STRINGOF( CSEXPOINTER( cServ, 13 ) ), Len( aAliases )   // s_proto, after the padding
   ENDIF
   DllCall( "WS2_32.DLL", DLL_STDCALL, "WSACleanup" )
RETURN
)xbase",
                        {R"xbase(
cServ := STRINGOF( nServ, 16 )                      // the structure's 16 bytes
nPort := Bin2W( CSEXVALUE( cServ, 9, 2 ) )          // s_port, in network byte order
nPort := Int( nPort / 256 ) + nPort % 256 * 256
)xbase",
                         R"xbase(
CSEVALPTRARRAY( cServ, 5, {|n| AAdd( aAliases, STRINGOF( n ) ) } )   // s_aliases
)xbase"},
                        serviceStep};

const Recipe cursor = {"cursor",
                       "Logical members",
                       R"xbase(
#include "dll.ch"
#include "csx.ch"

// typedef struct { BOOL fIcon; DWORD xHotspot; DWORD yHotspot;
//                  HBITMAP hbmMask; HBITMAP hbmColor; } ICONINFO;
// HICON CreateIconIndirect( ICONINFO *piconinfo );
// BOOL GetIconInfo( HICON hIcon, ICONINFO *piconinfo );

PROCEDURE CursorRoundTrip()
   LOCAL nMask, aInfo, nCursor, aBack, cBack, lIcon, nX, nY
   nMask := DllCall( "GDI32.DLL", DLL_STDCALL, "CreateBitmap", 16, 32, 1, 1, 0 )
   aInfo := CSINIT( 5 )
   CSSTRUCT( aInfo, .F. )            // fIcon: .F. asks for a cursor
   CSSTRUCT( aInfo, 3 )              // xHotspot
   CSSTRUCT( aInfo, 5 )              // yHotspot
   CSSTRUCT( aInfo, nMask )          // hbmMask: AND and XOR masks of a monochrome cursor
   CSSTRUCT( aInfo, 0 )              // hbmColor: none
   nCursor := DllCall( "USER32.DLL", DLL_STDCALL, "CreateIconIndirect", CSACCESS( aInfo ) )

   aBack := CSINIT( 5 )              // the same layout, for C to fill
   CSSTRUCT( aBack, .T. )
   CSSTRUCT( aBack, 0 )
   CSSTRUCT( aBack, 0 )
   CSSTRUCT( aBack, 0 )
   CSSTRUCT( aBack, 0 )
   cBack := CSACCESS( aBack )
   DllCall( "USER32.DLL", DLL_STDCALL, "GetIconInfo", nCursor, @cBack )
   lIcon := CSEXTRACT( aBack, cBack )   // -> .F.: C wrote 0 over the .T.
   nX    := CSEXTRACT( aBack )          // -> 3
   nY    := CSEXTRACT( aBack )          // -> 5
   DllCall( "GDI32.DLL", DLL_STDCALL, "DeleteObject", CSEXTRACT( aBack ) )   // GetIconInfo's
   DllCall( "GDI32.DLL", DLL_STDCALL, "DeleteObject", CSEXTRACT( aBack ) )   // bitmap copies
   DllCall( "USER32.DLL", DLL_STDCALL, "DestroyCursor", nCursor )
   DllCall( "GDI32.DLL", DLL_STDCALL, "DeleteObject", nMask )
   ? lIcon, nX, nY
RETURN
)xbase",
                       {},
                       cursorStep};

const Recipe version = {"version",
                        "A structure whose first member is its own size",
                        R"xbase(
#include "dll.ch"
#include "csx.ch"

// typedef struct { DWORD dwOSVersionInfoSize; DWORD dwMajorVersion; DWORD dwMinorVersion;
//                  DWORD dwBuildNumber; DWORD dwPlatformId;
//                  CHAR szCSDVersion[128]; } OSVERSIONINFOA;
// BOOL GetVersionExA( OSVERSIONINFOA *lpVersionInformation );

#define OSVERSIONINFOA_SIZE   148          // 5 DWORDs and 128 characters

PROCEDURE ShowVersion()
   LOCAL aVer, cVer, nMajor, nMinor, nBuild, cService
   aVer := CSINIT( 6 )
   CSSTRUCT( aVer, OSVERSIONINFOA_SIZE )    // the size first: C checks it
   CSSTRUCT( aVer, 0 )                      // dwMajorVersion
   CSSTRUCT( aVer, 0 )                      // dwMinorVersion
   CSSTRUCT( aVer, 0 )                      // dwBuildNumber
   CSSTRUCT( aVer, 0 )                      // dwPlatformId
   CSSTRUCT( aVer, "", 128 )                // szCSDVersion: nLength gives 128 zero bytes
   cVer := CSACCESS( aVer )
   IF Len( cVer ) == OSVERSIONINFOA_SIZE .AND. ;
      LOGICOF( DllCall( "KERNEL32.DLL", DLL_STDCALL, "GetVersionExA", @cVer ) )
      CSEXTRACT( aVer, cVer )               // the size again
      nMajor   := CSEXTRACT( aVer )
      nMinor   := CSEXTRACT( aVer )
      nBuild   := CSEXTRACT( aVer )
      CSEXTRACT( aVer )                     // dwPlatformId
      cService := CSEXTRACT( aVer )         // all 128 bytes
      ? nMajor, nMinor, nBuild, ZeroCut( cService )
   ENDIF
RETURN

FUNCTION ZeroCut( c )                       // the text before the first zero byte, or all of c
   LOCAL n := At( Chr( 0 ), c )
RETURN IIf( n == 0, c, Left( c, n - 1 ) )
)xbase",
                        {R"xbase(
FUNCTION ZeroCut( c )                       // the text before the first zero byte, or all of c
   LOCAL n := At( Chr( 0 ), c )
RETURN IIf( n == 0, c, Left( c, n - 1 ) )
)xbase"},
                        versionStep};

const Recipe accelerators = {"accelerators",
                             "Padding a structure by hand",
                             R"xbase(
#include "dll.ch"
#include "csx.ch"

// typedef struct { BYTE fVirt; WORD key; WORD cmd; } ACCEL;
// fVirt at offset 0, 1 byte of padding, key at 2, cmd at 4: 6 bytes.
// HACCEL CreateAcceleratorTableA( ACCEL *paccel, int cAccel );
// int CopyAcceleratorTableA( HACCEL hAccelSrc, ACCEL *lpAccelDst, int cAccelEntries );

#define FVIRTKEY   1
#define FCONTROL   8
#define VK_F5      116

PROCEDURE AcceleratorTable()
   LOCAL aAccel, nTable, cCopy, nCount
   aAccel := CSINIT( 4 )                                // two ACCELs, two members each
   CSSTRUCT( aAccel, Chr( FVIRTKEY + FCONTROL ), 2 )    // fVirt and its padding byte
   CSSTRUCT( aAccel, W2Bin( VK_F5 ) + W2Bin( 1001 ) )   // key, cmd
   CSSTRUCT( aAccel, Chr( FVIRTKEY ), 2 )
   CSSTRUCT( aAccel, W2Bin( VK_F5 ) + W2Bin( 1002 ) )
   nTable := DllCall( "USER32.DLL", DLL_STDCALL, "CreateAcceleratorTableA", ;
                      CSACCESS( aAccel ), 2 )
   cCopy  := Replicate( Chr( 0 ), 12 )
   nCount := DllCall( "USER32.DLL", DLL_STDCALL, "CopyAcceleratorTableA", nTable, @cCopy, 2 )
   ? nCount, cCopy == CSACCESS( aAccel )                // -> 2 .T.: C read our layout
   DllCall( "USER32.DLL", DLL_STDCALL, "DestroyAcceleratorTable", nTable )
RETURN
)xbase",
                             {},
                             acceleratorsStep};

const Recipe systemMessage = {"message",
                              "A buffer C allocates and the program frees",
                              R"xbase(
#include "dll.ch"
#include "csx.ch"

// DWORD FormatMessageA( DWORD dwFlags, LPCVOID lpSource, DWORD dwMessageId,
//                       DWORD dwLanguageId, LPSTR lpBuffer, DWORD nSize, va_list *Arguments );
// With FORMAT_MESSAGE_ALLOCATE_BUFFER, lpBuffer is an LPSTR *: C allocates the
// text with LocalAlloc and stores its address there; the caller calls LocalFree.

#define FORMAT_MESSAGE_ALLOCATE_BUFFER   256     // 0x00000100
#define FORMAT_MESSAGE_IGNORE_INSERTS    512     // 0x00000200
#define FORMAT_MESSAGE_FROM_SYSTEM       4096    // 0x00001000
#define ERROR_FILE_NOT_FOUND             2

FUNCTION SystemMessage( nError )
   LOCAL nBuffer := 0, aArgs, nLength, cText := ""
   aArgs := CSINIT( 1 )
   CSSTRUCT( aArgs, @nBuffer )                   // a cell for the address C stores
   nLength := DllCall( "KERNEL32.DLL", DLL_STDCALL, "FormatMessageA", ;
                       FORMAT_MESSAGE_ALLOCATE_BUFFER + FORMAT_MESSAGE_FROM_SYSTEM + ;
                       FORMAT_MESSAGE_IGNORE_INSERTS, 0, nError, 0, ;
                       CSEXPOINTER( CSACCESS( aArgs ), 1 ), 0, 0 )
   nBuffer := CSEXTRACT( aArgs )                 // the address of C's text
   IF nLength > 0
      cText := STRINGOF( nBuffer, nLength )      // copied into an Xbase++ string
      DllCall( "KERNEL32.DLL", DLL_STDCALL, "LocalFree", nBuffer )   // -> 0: freed
   ENDIF
RETURN cText                                     // SystemMessage( ERROR_FILE_NOT_FOUND )
)xbase",
                              {},
                              systemMessageStep};

const Recipe refused = {"refused",
                        "A refused call, and how the program sees it",
                        R"xbase(
#include "dll.ch"
#include "csx.ch"

// typedef struct { LONG left; LONG top; LONG right; LONG bottom; } RECT;
// BOOL PtInRect( const RECT *lprc, POINT pt );    // pt travels as two LONGs, x and y

PROCEDURE RefusedCalls()
   LOCAL aRect, cBefore
   aRect := CSINIT( 4 )
   CSSTRUCT( aRect, 0 )                     // left
   CSSTRUCT( aRect, 0 )                     // top
   ? CSEXTRACT( aRect )                     // -> NIL: not full yet, nothing taken
   cBefore := CSACCESS( aRect )
   ? CSSTRUCT( aRect, Date() )              // -> .F.: a date makes no member
   ? CSACCESS( aRect ) == cBefore           // -> .T.: a refused call changes nothing
   CSSTRUCT( aRect, 100 )                   // right
   CSSTRUCT( aRect, 50 )                    // bottom
   ? CSSTRUCT( aRect, 1 )                   // -> .F.: the descriptor is full
   ? CSCALLBACK( "PointFound", 999 )        // -> 0: no such callback code
   CSCALLBACK( "", CSX_CB_ULONG1 )          // 999 still recorded the name: clear it
   ? LOGICOF( DllCall( "USER32.DLL", DLL_STDCALL, "PtInRect", CSACCESS( aRect ), 10, 20 ) )
RETURN                                      // -> .T.: (10, 20) lies in the rectangle
)xbase",
                        {R"xbase(
CSSTRUCT( aRect, 100 )                   // right
CSSTRUCT( aRect, 50 )                    // bottom
? CSSTRUCT( aRect, 1 )                   // -> .F.: the descriptor is full
)xbase"},
                        refusedStep};

} // namespace cookbook

// Recipes for callbacks: a window procedure, a timer, enumerations that stop
// early or take two arguments, a CSX_CB_SHORT3 callback, and a thread C starts.
#include <windows.h>

#include <string>
#include <vector>

#include "cookbook/step.h"

namespace cookbook {

namespace {

// An argument of a callback function, as the trampoline passed it.
xh::Value arg(XppParamList list, int i) {
    return xh::Value(__conParam(list, static_cast<unsigned>(i), nullptr));
}

xh::Value trampoline(const char* function, long code) {
    xh::Value at = run("CSCALLBACK", str(function), num(code));
    check(app::isNumber(at) && at.nd() > 0, std::string("CSCALLBACK( \"") + function + "\", " +
                                                std::to_string(code) + " ) gave an address");
    return at;
}

// ---- A window procedure on a message-only window ----

const char* const WINDOW_CLASS = "CsxCookbookWindow";

struct WindowRun {
    LRESULT sum = -1;
    std::string text;
    int calls = 0;
};

LRESULT CALLBACK wndProcInC(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_APP)
        return static_cast<LRESULT>(wp + lp);
    return DefWindowProcA(wnd, msg, wp, lp);
}

// RegisterClassA( the image ), CreateWindowExA, the two messages, and the end.
WindowRun driveWindow(const std::string& classImage, HINSTANCE instance, const char* className) {
    WindowRun r;
    ATOM atom = RegisterClassA(reinterpret_cast<const WNDCLASSA*>(classImage.data()));
    HWND wnd =
        CreateWindowExA(0, className, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
    if (atom && wnd) {
        r.sum = SendMessageA(wnd, WM_APP, 2, 3);
        SendMessageA(wnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("csx"));
        char text[32] = "";
        int length = GetWindowTextA(wnd, text, sizeof text);
        r.text.assign(text, static_cast<size_t>(length));
        DestroyWindow(wnd);
    }
    UnregisterClassA(className, instance);
    return r;
}

void messageWindowStep() {
    WindowRun got;
    xh::Function wndProc("CookbookWndProc", [&](XppParamList list) {
        ++got.calls;
        double msg = arg(list, 2).nd(), wp = arg(list, 3).nd(), lp = arg(list, 4).nd();
        if (msg == WM_APP) {
            __retnd(list, wp + lp);
            return;
        }
        LRESULT r = DefWindowProcA(app::pointer<HWND>(arg(list, 1)), static_cast<UINT>(msg),
                                   static_cast<WPARAM>(wp), static_cast<LPARAM>(lp));
        __retnl(list, static_cast<long>(r));
    });
    xh::Value cClass = str(WINDOW_CLASS);
    HINSTANCE instance = GetModuleHandleA(nullptr);
    xh::Value nProc = trampoline("CookbookWndProc", 404);
    double proc = nProc.nd() > 2147483647.0 ? nProc.nd() - 4294967296.0 : nProc.nd();
    xh::Value aClass = run("CSINIT", num(10));
    bool added = true;
    for (double member :
         {0.0, proc, 0.0, 0.0, static_cast<double>(reinterpret_cast<uintptr_t>(instance)), 0.0, 0.0,
          0.0, 0.0})
        added = app::isTrue(run("CSSTRUCT", aClass, num(member))) && added;
    added = app::isTrue(app::addByReference(aClass, cClass)) && added;
    check(added, "ten members, the last a pointer to a copy of the class name");
    WindowRun r = driveWindow(run("CSACCESS", aClass).bytes(), instance, WINDOW_CLASS);
    got.sum = r.sum;
    got.text = r.text;
    for (int i = 0; i < 10; ++i)
        run("CSEXTRACT", aClass);
    run("CSCALLBACK", str(""), num(404));

    WNDCLASSA direct = {};
    direct.lpfnWndProc = wndProcInC;
    direct.hInstance = instance;
    direct.lpszClassName = WINDOW_CLASS;
    WindowRun inC = driveWindow(std::string(reinterpret_cast<const char*>(&direct), sizeof direct),
                                instance, WINDOW_CLASS);
    app::note("nSum, Left( cText, nLength ) -> " + app::shown(static_cast<double>(got.sum)) +
              " \"" + got.text + "\"; CookbookWndProc ran " + std::to_string(got.calls) + " times");
    check(got.sum == 5 && got.text == "csx" && got.calls > 2,
          "WM_APP answered by CookbookWndProc, WM_SETTEXT and the rest by DefWindowProcA");
    check(inC.sum == got.sum && inC.text == got.text, "as the same class with a C procedure");
}

// ---- A timer procedure in a message loop ----

struct Ticks {
    int count = 0;
    UINT_PTR timer = 0;
    bool right = true; // every tick was a WM_TIMER of that timer on no window
};

Ticks* cTicks = nullptr;

void CALLBACK timerInC(HWND wnd, UINT msg, UINT_PTR id, DWORD) {
    cTicks->right = cTicks->right && wnd == nullptr && msg == WM_TIMER;
    if (++cTicks->count == 3) {
        KillTimer(nullptr, id);
        PostQuitMessage(0);
    }
}

// SetTimer and the loop, until the procedure posts WM_QUIT.
UINT_PTR tickLoop(TIMERPROC proc, Ticks* ticks) {
    UINT_PTR timer = SetTimer(nullptr, 0, 10, proc);
    ticks->timer = timer;
    MSG msg;
    while (timer && GetMessageA(&msg, nullptr, 0, 0) > 0)
        DispatchMessageA(&msg);
    return timer;
}

void timerStep() {
    Ticks got;
    std::vector<double> ids;
    xh::Function tick("TimerTick", [&](XppParamList list) {
        if (arg(list, 2).nd() == WM_TIMER) {
            got.right = got.right && arg(list, 1).nd() == 0;
            ids.push_back(arg(list, 3).nd());
            if (++got.count == 3) {
                KillTimer(nullptr, app::address(arg(list, 3)));
                PostQuitMessage(0);
            }
        }
        __retnl(list, 0);
    });
    xh::Value nProc = trampoline("TimerTick", 404);
    tickLoop(app::pointer<TIMERPROC>(nProc), &got);
    run("CSCALLBACK", str(""), num(404));
    for (double id : ids)
        got.right = got.right && id == got.timer;
    Ticks inC;
    cTicks = &inC;
    tickLoop(timerInC, &inC);
    app::note("snTicks -> " + app::shown(got.count) + ", timer " +
              app::shown(static_cast<double>(got.timer)));
    check(got.timer != 0 && got.count == 3 && got.right,
          "three WM_TIMER ticks of the timer SetTimer gave, then WM_QUIT");
    check(inC.count == got.count && inC.right, "as with a C timer procedure");
}

// ---- An enumeration that stops early ----

std::vector<std::string>* cPages = nullptr;

BOOL CALLBACK codePageInC(LPSTR text) {
    cPages->push_back(text);
    return cPages->size() < 3;
}

void codePagesStep() {
    std::vector<double> got;
    std::vector<std::string> texts;
    xh::Function found("CodePageFound", [&](XppParamList list) {
        std::string text = run("STRINGOF", arg(list, 1)).bytes();
        texts.push_back(text);
        got.push_back(std::atof(text.c_str()));
        __retnl(list, got.size() < 3 ? 1 : 0);
    });
    xh::Value nProc = trampoline("CodePageFound", 401);
    EnumSystemCodePagesA(app::pointer<CODEPAGE_ENUMPROCA>(nProc), CP_INSTALLED);
    xh::Value cleared = run("CSCALLBACK", str(""), num(401));
    std::vector<std::string> inC;
    cPages = &inC;
    EnumSystemCodePagesA(codePageInC, CP_INSTALLED);
    std::string list;
    for (double cp : got)
        list += (list.empty() ? "" : ", ") + app::shown(cp);
    app::note("FirstCodePages( 3 ) -> {" + list + "}");
    check(got.size() == 3 && app::isNumber(cleared) && cleared.nd() == 0,
          "the enumeration stopped after three code pages; the name cleared gives 0");
    check(texts == inC, "the code pages a C procedure stopping after three sees");
}

// ---- Two arguments: EnumChildWindows ----

struct Child {
    uintptr_t wnd;
    std::string text;
    uintptr_t param;
    bool operator==(const Child& o) const {
        return wnd == o.wnd && text == o.text && param == o.param;
    }
};

std::string windowText(HWND wnd) {
    char text[32] = "";
    int length = GetWindowTextA(wnd, text, sizeof text);
    return std::string(text, static_cast<size_t>(length));
}

BOOL CALLBACK childInC(HWND wnd, LPARAM param) {
    auto* found = reinterpret_cast<std::vector<Child>*>(param);
    found->push_back({reinterpret_cast<uintptr_t>(wnd), windowText(wnd), 7});
    return TRUE;
}

void childWindowsStep() {
    std::vector<HWND> made;
    for (const char* text : {"one", "two", "three"}) {
        HWND wnd = CreateWindowExA(0, "STATIC", text, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                                   nullptr);
        // Wine needs its desktop process for these; say so when it is not there.
        if (!wnd)
            app::note(std::string("CreateWindowExA( \"") + text + "\" ) failed, error " +
                      std::to_string(GetLastError()));
        made.push_back(wnd);
    }
    HWND parent = GetAncestor(made[0], GA_PARENT);
    std::vector<Child> got;
    xh::Function found("ChildFound", [&](XppParamList list) {
        got.push_back({app::address(arg(list, 1)), windowText(app::pointer<HWND>(arg(list, 1))),
                       app::address(arg(list, 2))});
        __retnl(list, 1);
    });
    xh::Value nProc = trampoline("ChildFound", 402);
    EnumChildWindows(parent, app::pointer<WNDENUMPROC>(nProc), 7);
    run("CSCALLBACK", str(""), num(402));
    std::vector<Child> inC;
    EnumChildWindows(parent, childInC, reinterpret_cast<LPARAM>(&inC));
    // Wine makes and ends message-only windows of its own at any time: compare ours.
    auto madeHere = [&](const std::vector<Child>& all) {
        std::vector<Child> ours;
        for (const Child& c : all)
            for (HWND m : made)
                if (c.wnd == reinterpret_cast<uintptr_t>(m))
                    ours.push_back(c);
        return ours;
    };
    std::vector<Child> ours = madeHere(got);
    for (HWND m : made)
        DestroyWindow(m);
    app::note("Len( saFound ) -> " + app::shown(static_cast<double>(got.size())) + ", " +
              std::to_string(ours.size()) + " of them made here");
    check(made[0] && made[1] && made[2] && parent && ours.size() == 3,
          "ChildFound saw the three message-only windows, with 7 as nParam");
    check(ours == madeHere(inC), "our windows, texts and order as a C procedure sees them");
}

// ---- CSX_CB_SHORT3: LineDDA ----

struct Point {
    long x, y;
    std::string data;
    bool operator==(const Point& o) const { return x == o.x && y == o.y && data == o.data; }
};

void CALLBACK pointInC(int x, int y, LPARAM data) {
    auto* points = reinterpret_cast<std::vector<Point>*>(data);
    points->push_back({x, y, "dda"});
}

void lineDdaStep() {
    std::vector<Point> got;
    xh::Function point("PointOnLine", [&](XppParamList list) {
        got.push_back({arg(list, 1).nl(), arg(list, 2).nl(), arg(list, 3).bytes()});
        __retnl(list, 0);
    });
    xh::Value nProc = trampoline("PointOnLine", 200);
    static const char data[] = "dda";
    BOOL ok =
        LineDDA(-2, 1, 2, -1, app::pointer<LINEDDAPROC>(nProc), reinterpret_cast<LPARAM>(data));
    run("CSCALLBACK", str(""), num(200));
    std::vector<Point> inC;
    LineDDA(-2, 1, 2, -1, pointInC, reinterpret_cast<LPARAM>(&inC));
    std::string list;
    for (const Point& p : got)
        list += std::string(list.empty() ? "" : ", ") + "{" + app::shown(p.x) + ", " +
                app::shown(p.y) + ", \"" + p.data + "\"}";
    app::note("PointsOnLine( -2, 1, 2, -1 ) -> {" + list + "}");
    check(ok && got.size() == 4 && got[0].x == -2, "four points, negative ones signed");
    check(got == inC, "the points LineDDA gives a C procedure");
}

// ---- A thread C creates ----

DWORD WINAPI threadInC(void* param) {
    return static_cast<DWORD>(reinterpret_cast<uintptr_t>(param));
}

DWORD exitCodeOf(HANDLE thread) {
    DWORD code = 99;
    WaitForSingleObject(thread, 5000);
    GetExitCodeThread(thread, &code);
    CloseHandle(thread);
    return code;
}

void foreignThreadStep() {
    int runs = 0;
    xh::Function work("ThreadWork", [&](XppParamList list) {
        ++runs;
        __retnd(list, arg(list, 1).nd());
    });
    xh::Value nProc = trampoline("ThreadWork", 401);
    HANDLE thread = CreateThread(nullptr, 0, app::pointer<LPTHREAD_START_ROUTINE>(nProc),
                                 reinterpret_cast<void*>(5), 0, nullptr);
    xh::Value nCode = num(-1);
    xh::Value aArgs = run("CSINIT", num(1));
    app::addByReference(aArgs, nCode);
    WaitForSingleObject(thread, 5000);
    GetExitCodeThread(thread,
                      app::pointer<DWORD*>(run("CSEXPOINTER", run("CSACCESS", aArgs), num(1))));
    nCode = run("CSEXTRACT", aArgs);
    CloseHandle(thread);
    run("CSCALLBACK", str(""), num(401));
    DWORD inC =
        exitCodeOf(CreateThread(nullptr, 0, threadInC, reinterpret_cast<void*>(5), 0, nullptr));
    app::note("nCode, snRuns -> " + app::shown(nCode) + " " + app::shown(runs));
    check(thread && app::isNumber(nCode) && nCode.nd() == 0 && runs == 0,
          "the thread found no callback name: exit code 0, ThreadWork never ran");
    check(inC == 5, "a C thread procedure on such a thread gives its own result, 5");
}

} // namespace

const Recipe messageWindow = {"window",
                              "A window procedure on a message-only window",
                              R"xbase(
#include "dll.ch"
#include "csx.ch"

// typedef struct { UINT style; WNDPROC lpfnWndProc; int cbClsExtra; int cbWndExtra;
//                  HINSTANCE hInstance; HICON hIcon; HCURSOR hCursor; HBRUSH hbrBackground;
//                  LPCSTR lpszMenuName; LPCSTR lpszClassName; } WNDCLASSA;
// LRESULT CALLBACK WindowProc( HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam );

#define HWND_MESSAGE   -3
#define WM_SETTEXT     12
#define WM_APP         32768

PROCEDURE MessageWindow()
   LOCAL cClass := "CsxCookbookWindow", aClass, nProc, nInstance, nWnd, nSum, nLength, i
   LOCAL cText := Space( 32 )
   nProc := CSCALLBACK( "CookbookWndProc", CSX_CB_ULONG4 )     // code 404
   IF nProc > 2147483647
      nProc -= 4294967296                                       // CSSTRUCT takes it signed
   ENDIF
   nInstance := DllCall( "KERNEL32.DLL", DLL_STDCALL, "GetModuleHandleA", 0 )
   aClass := CSINIT( 10 )
   CSSTRUCT( aClass, 0 )                        // style
   CSSTRUCT( aClass, nProc )                    // lpfnWndProc
   CSSTRUCT( aClass, 0 )                        // cbClsExtra
   CSSTRUCT( aClass, 0 )                        // cbWndExtra
   CSSTRUCT( aClass, nInstance )                // hInstance
   CSSTRUCT( aClass, 0 )                        // hIcon
   CSSTRUCT( aClass, 0 )                        // hCursor
   CSSTRUCT( aClass, 0 )                        // hbrBackground
   CSSTRUCT( aClass, 0 )                        // lpszMenuName
   CSSTRUCT( aClass, @cClass )                  // lpszClassName: the address of a copy
   DllCall( "USER32.DLL", DLL_STDCALL, "RegisterClassA", CSACCESS( aClass ) )
   nWnd := DllCall( "USER32.DLL", DLL_STDCALL, "CreateWindowExA", 0, cClass, "", 0, ;
                    0, 0, 0, 0, HWND_MESSAGE, 0, nInstance, 0 )
   nSum := DllCall( "USER32.DLL", DLL_STDCALL, "SendMessageA", nWnd, WM_APP, 2, 3 )   // -> 5
   DllCall( "USER32.DLL", DLL_STDCALL, "SendMessageA", nWnd, WM_SETTEXT, 0, "csx" )
   nLength := DllCall( "USER32.DLL", DLL_STDCALL, "GetWindowTextA", nWnd, @cText, Len( cText ) )
   DllCall( "USER32.DLL", DLL_STDCALL, "DestroyWindow", nWnd )
   DllCall( "USER32.DLL", DLL_STDCALL, "UnregisterClassA", cClass, nInstance )
   FOR i := 1 TO 10
      CSEXTRACT( aClass )                       // the last gives the class name's copy back
   NEXT
   CSCALLBACK( "", CSX_CB_ULONG4 )
   ? nSum, Left( cText, nLength )               // -> 5 csx
RETURN

FUNCTION CookbookWndProc( nWnd, nMsg, nWParam, nLParam )
   IF nMsg == WM_APP
      RETURN nWParam + nLParam                  // handled here
   ENDIF
RETURN DllCall( "USER32.DLL", DLL_STDCALL, "DefWindowProcA", nWnd, nMsg, nWParam, nLParam )
)xbase",
                              {},
                              messageWindowStep};

const Recipe timer = {"timer",
                      "A timer procedure in a message loop",
                      R"xbase(
#include "dll.ch"
#include "csx.ch"

// UINT_PTR SetTimer( HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc );
// VOID CALLBACK TimerProc( HWND hwnd, UINT uMsg, UINT_PTR idEvent, DWORD dwTime );

#define WM_TIMER   275

STATIC snTicks := 0                      // STATIC: the callback function sees it

PROCEDURE TickThreeTimes()
   LOCAL nTimer, cMsg := Space( 28 )     // MSG: 28 bytes
   snTicks := 0
   nTimer := DllCall( "USER32.DLL", DLL_STDCALL, "SetTimer", 0, 0, 10, ;
                      CSCALLBACK( "TimerTick", CSX_CB_ULONG4 ) )
   DO WHILE DllCall( "USER32.DLL", DLL_STDCALL, "GetMessageA", @cMsg, 0, 0, 0 ) > 0
      DllCall( "USER32.DLL", DLL_STDCALL, "DispatchMessageA", cMsg )   // calls TimerTick
   ENDDO
   CSCALLBACK( "", CSX_CB_ULONG4 )
   ? snTicks, "ticks of timer", nTimer   // -> 3
RETURN

FUNCTION TimerTick( nWnd, nMsg, nId, nTime )
   IF nMsg == WM_TIMER
      snTicks++
      IF snTicks == 3
         DllCall( "USER32.DLL", DLL_STDCALL, "KillTimer", 0, nId )
         DllCall( "USER32.DLL", DLL_STDCALL, "PostQuitMessage", 0 )   // ends the loop
      ENDIF
   ENDIF
RETURN 0
)xbase",
                      {},
                      timerStep};

const Recipe codePages = {"codepages",
                          "An enumeration that stops early",
                          R"xbase(
#include "dll.ch"
#include "csx.ch"

// BOOL EnumSystemCodePagesA( CODEPAGE_ENUMPROCA lpCodePageEnumProc, DWORD dwFlags );
// BOOL CALLBACK EnumCodePagesProc( LPSTR lpCodePageString );   // TRUE: go on, FALSE: stop

#define CP_INSTALLED   1

STATIC saCodePages := {}                 // STATIC: a LOCAL of FirstCodePages would not
STATIC snWanted := 0                     // be visible in CodePageFound

FUNCTION FirstCodePages( nWanted )
   LOCAL nProc
   saCodePages := {}
   snWanted := nWanted
   nProc := CSCALLBACK( "CodePageFound", CSX_CB_ULONG1 )
   DllCall( "KERNEL32.DLL", DLL_STDCALL, "EnumSystemCodePagesA", nProc, CP_INSTALLED )
   CSCALLBACK( "", CSX_CB_ULONG1 )       // done: no callback function on this thread
RETURN saCodePages                       // FirstCodePages( 3 ) -> three numbers

FUNCTION CodePageFound( nString )        // called by C, through the trampoline
   AAdd( saCodePages, Val( STRINGOF( nString ) ) )
RETURN IIf( Len( saCodePages ) < snWanted, 1, 0 )   // 0 (FALSE): stop enumerating
)xbase",
                          {R"xbase(
#define CP_INSTALLED   1

nProc := CSCALLBACK( "CodePageFound", CSX_CB_ULONG1 )
DllCall( "KERNEL32.DLL", DLL_STDCALL, "EnumSystemCodePagesA", nProc, CP_INSTALLED )
CSCALLBACK( "", CSX_CB_ULONG1 )       // done: no callback function on this thread
)xbase",
                           R"xbase(
STATIC saCodePages := {}                 // STATIC: a LOCAL of FirstCodePages would not
STATIC snWanted := 0                     // be visible in CodePageFound

FUNCTION CodePageFound( nString )        // called by C, through the trampoline
   AAdd( saCodePages, Val( STRINGOF( nString ) ) )
RETURN IIf( Len( saCodePages ) < snWanted, 1, 0 )   // 0 (FALSE): stop enumerating
)xbase"},
                          codePagesStep};

const Recipe childWindows = {"children",
                             "A callback with two arguments",
                             R"xbase(
#include "dll.ch"
#include "csx.ch"

// BOOL EnumChildWindows( HWND hWndParent, WNDENUMPROC lpEnumFunc, LPARAM lParam );
// BOOL CALLBACK EnumChildProc( HWND hwnd, LPARAM lParam );

#define HWND_MESSAGE   -3
#define GA_PARENT      1

STATIC saFound := {}

PROCEDURE FindMessageWindows()
   LOCAL aWnd := {}, aText := { "one", "two", "three" }, nParent, i
   FOR i := 1 TO Len( aText )
      AAdd( aWnd, DllCall( "USER32.DLL", DLL_STDCALL, "CreateWindowExA", 0, "STATIC", ;
                           aText[ i ], 0, 0, 0, 0, 0, HWND_MESSAGE, 0, 0, 0 ) )
   NEXT
   nParent := DllCall( "USER32.DLL", DLL_STDCALL, "GetAncestor", aWnd[ 1 ], GA_PARENT )
   saFound := {}
   DllCall( "USER32.DLL", DLL_STDCALL, "EnumChildWindows", nParent, ;
            CSCALLBACK( "ChildFound", CSX_CB_ULONG2 ), 7 )
   CSCALLBACK( "", CSX_CB_ULONG2 )
   AEval( aWnd, {|n| DllCall( "USER32.DLL", DLL_STDCALL, "DestroyWindow", n ) } )
   ? Len( saFound ), "message-only windows"
RETURN

FUNCTION ChildFound( nWnd, nParam )      // two arguments: code 402
   LOCAL cText := Space( 32 ), nLength
   nLength := DllCall( "USER32.DLL", DLL_STDCALL, "GetWindowTextA", nWnd, @cText, Len( cText ) )
   AAdd( saFound, { nWnd, Left( cText, nLength ), nParam } )   // nParam: the 7 given above
RETURN 1                                 // TRUE: go on
)xbase",
                             {R"xbase(
DllCall( "USER32.DLL", DLL_STDCALL, "EnumChildWindows", nParent, ;
         CSCALLBACK( "ChildFound", CSX_CB_ULONG2 ), 7 )
)xbase",
                              R"xbase(
STATIC saFound := {}

FUNCTION ChildFound( nWnd, nParam )      // two arguments: code 402
   LOCAL cText := Space( 32 ), nLength
   nLength := DllCall( "USER32.DLL", DLL_STDCALL, "GetWindowTextA", nWnd, @cText, Len( cText ) )
   AAdd( saFound, { nWnd, Left( cText, nLength ), nParam } )   // nParam: the 7 given above
RETURN 1                                 // TRUE: go on
)xbase"},
                             childWindowsStep};

const Recipe lineDda = {"line",
                        "A CSX_CB_SHORT3 callback: two numbers and a string",
                        R"xbase(
#include "dll.ch"
#include "csx.ch"

// BOOL LineDDA( int xStart, int yStart, int xEnd, int yEnd, LINEDDAPROC lpProc, LPARAM data );
// VOID CALLBACK LineDDAProc( int x, int y, LPARAM data );
// Coordinates that fit 16 bits, and a string as data, make it a
// SHORT CALLBACK f( SHORT, SHORT, LPCSTR ): CSX_CB_SHORT3.

STATIC saPoints := {}

FUNCTION PointsOnLine( nX1, nY1, nX2, nY2 )
   saPoints := {}
   DllCall( "GDI32.DLL", DLL_STDCALL, "LineDDA", nX1, nY1, nX2, nY2, ;
            CSCALLBACK( "PointOnLine", CSX_CB_SHORT3 ), "dda" )   // data: the string's address
   CSCALLBACK( "", CSX_CB_SHORT3 )
RETURN saPoints          // PointsOnLine( -2, 1, 2, -1 ) -> {{-2, 1, "dda"}, ...}, 4 points

FUNCTION PointOnLine( nX, nY, cData )    // nX, nY signed; cData the text, copied
   AAdd( saPoints, { nX, nY, cData } )
RETURN 0
)xbase",
                        {},
                        lineDdaStep};

const Recipe foreignThread = {"thread",
                              "C calls back on a thread it started itself",
                              R"xbase(
#include "dll.ch"
#include "csx.ch"

// HANDLE CreateThread( LPSECURITY_ATTRIBUTES lpThreadAttributes, SIZE_T dwStackSize,
//                      LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter,
//                      DWORD dwCreationFlags, LPDWORD lpThreadId );
// DWORD WINAPI ThreadProc( LPVOID lpParameter );

STATIC snRuns := 0

PROCEDURE CallbackOnCsThread()
   LOCAL nThread, nCode := -1, aArgs
   snRuns := 0
   nThread := DllCall( "KERNEL32.DLL", DLL_STDCALL, "CreateThread", 0, 0, ;
                       CSCALLBACK( "ThreadWork", CSX_CB_ULONG1 ), 5, 0, 0 )
   aArgs := CSINIT( 1 )
   CSSTRUCT( aArgs, @nCode )
   DllCall( "KERNEL32.DLL", DLL_STDCALL, "WaitForSingleObject", nThread, 5000 )
   DllCall( "KERNEL32.DLL", DLL_STDCALL, "GetExitCodeThread", nThread, ;
            CSEXPOINTER( CSACCESS( aArgs ), 1 ) )
   nCode := CSEXTRACT( aArgs )
   DllCall( "KERNEL32.DLL", DLL_STDCALL, "CloseHandle", nThread )
   CSCALLBACK( "", CSX_CB_ULONG1 )
   ? nCode, snRuns       // -> 0 0: the new thread has no callback name; ThreadWork never ran
RETURN

FUNCTION ThreadWork( nParam )
   snRuns++
RETURN nParam
)xbase",
                              {},
                              foreignThreadStep};

} // namespace cookbook

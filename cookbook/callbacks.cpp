// Oracles of the recipes for callbacks: a window procedure, a timer,
// enumerations that stop early or take two arguments, a CSX_CB_SHORT3
// callback, and a thread C starts. Each makes the same calls with a C
// callback and says what the program's Xbase++ callback must have given.
#include <windows.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "cookbook/app.h"
#include "cookbook/recipes.h"

namespace cookbook {

using app::shown;

// ---- A window procedure on a message-only window ----

namespace {

LRESULT CALLBACK wndProcInC(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_APP)
        return static_cast<LRESULT>(wp + lp);
    return DefWindowProcA(wnd, msg, wp, lp);
}

} // namespace

void messageWindow(const Run& run) {
    const char* className = "CsxCookbookWindow";
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = wndProcInC;
    wc.hInstance = instance;
    wc.lpszClassName = className;
    ATOM atom = RegisterClassA(&wc);
    HWND wnd =
        CreateWindowExA(0, className, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
    LRESULT sum = -1;
    char text[32] = "";
    int length = 0;
    if (atom && wnd) {
        sum = SendMessageA(wnd, WM_APP, 2, 3);
        SendMessageA(wnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("csx"));
        length = GetWindowTextA(wnd, text, sizeof text);
        DestroyWindow(wnd);
    }
    UnregisterClassA(className, instance);
    printed(run(), {shown(static_cast<double>(sum)) + " " + std::string(text, length)},
            "WM_APP answered, WM_SETTEXT by DefWindowProcA, as with a C window procedure");
}

// ---- A timer procedure in a message loop ----

namespace {

int cTicks = 0;

void CALLBACK timerInC(HWND, UINT msg, UINT_PTR id, DWORD) {
    if (msg == WM_TIMER && ++cTicks == 3) {
        KillTimer(nullptr, id);
        PostQuitMessage(0);
    }
}

} // namespace

void timer(const Run& run) {
    cTicks = 0;
    UINT_PTR id = SetTimer(nullptr, 0, 10, timerInC);
    MSG msg;
    while (id && GetMessageA(&msg, nullptr, 0, 0) > 0)
        DispatchMessageA(&msg);
    Output out = run();
    // The timer's number is the program's own: take it from its line.
    std::istringstream got(out.lines.empty() ? "" : out.lines[0]);
    std::string count, ticks, of, timerWord, number;
    got >> count >> ticks >> of >> timerWord >> number;
    bool timerGiven = std::atof(number.c_str()) != 0;
    app::check(id != 0 && timerGiven, "SetTimer gave C a timer, and the program one");
    printed(out, {shown(static_cast<double>(cTicks)) + " ticks of timer " + number},
            "three WM_TIMER ticks, then WM_QUIT, as with a C timer procedure");
}

// ---- An enumeration that stops early ----

namespace {

std::vector<std::string> cPages;

BOOL CALLBACK codePageInC(LPSTR text) {
    cPages.push_back(shown(std::atof(text)));
    return cPages.size() < 3;
}

} // namespace

void codePages(const Run& run) {
    cPages.clear();
    EnumSystemCodePagesA(codePageInC, CP_INSTALLED);
    printed(run(), cPages, "the code pages a C procedure that stops after three sees");
}

// ---- Two arguments: EnumChildWindows ----

namespace {

struct Found {
    std::vector<HWND> made;
    std::vector<std::string> lines; // text and nParam of the windows made here
};

BOOL CALLBACK childInC(HWND wnd, LPARAM param) {
    auto* found = reinterpret_cast<Found*>(param);
    for (HWND m : found->made)
        if (m == wnd) {
            char text[32] = "";
            int length = GetWindowTextA(wnd, text, sizeof text);
            found->lines.push_back(std::string(text, length) + " 7");
        }
    return TRUE;
}

// The program's lines for the windows it made, in its order: Wine makes
// message-only windows of its own, which come along.
std::vector<std::string> ours(const Output& out) {
    std::vector<std::string> lines;
    for (size_t i = 1; i < out.lines.size(); ++i) {
        std::string w = words(out.lines[i]);
        if (w == "one 7" || w == "two 7" || w == "three 7")
            lines.push_back(w);
    }
    return lines;
}

} // namespace

void childWindows(const Run& run) {
    Found found;
    for (const char* text : {"one", "two", "three"})
        found.made.push_back(CreateWindowExA(0, "STATIC", text, 0, 0, 0, 0, 0, HWND_MESSAGE,
                                             nullptr, nullptr, nullptr));
    HWND parent = found.made[0] ? GetAncestor(found.made[0], GA_PARENT) : nullptr;
    if (parent)
        EnumChildWindows(parent, childInC, reinterpret_cast<LPARAM>(&found));
    for (HWND m : found.made)
        if (m)
            DestroyWindow(m);
    if (!app::check(found.lines.size() == 3, "C made three message-only windows and found them"))
        return;
    Output out = run();
    std::istringstream first(out.lines.empty() ? "" : out.lines[0]);
    double count = 0;
    first >> count;
    endedWell(out);
    app::check(count >= 3, "the program found at least its three windows");
    app::check(ours(out) == found.lines,
               "its three windows, texts and 7 as nParam, in the order a C procedure sees them");
}

// ---- CSX_CB_SHORT3: LineDDA ----

namespace {

void CALLBACK pointInC(int x, int y, LPARAM data) {
    auto* points = reinterpret_cast<std::vector<std::string>*>(data);
    points->push_back(shown(x) + " " + shown(y) + " dda");
}

} // namespace

void lineDda(const Run& run) {
    std::vector<std::string> points;
    LineDDA(-2, 1, 2, -1, pointInC, reinterpret_cast<LPARAM>(&points));
    printed(run(), points, "the points LineDDA gives a C procedure, negative ones signed");
}

// ---- A thread C creates ----

namespace {

DWORD WINAPI threadInC(void* param) {
    return static_cast<DWORD>(reinterpret_cast<uintptr_t>(param));
}

} // namespace

void foreignThread(const Run& run) {
    HANDLE thread = CreateThread(nullptr, 0, threadInC, reinterpret_cast<void*>(5), 0, nullptr);
    DWORD code = 99;
    WaitForSingleObject(thread, 5000);
    GetExitCodeThread(thread, &code);
    CloseHandle(thread);
    app::check(code == 5, "a C thread procedure on such a thread gives its own result, 5");
    // The thread C starts has no callback name: the trampoline gives 0 and calls nothing.
    printed(run(), {"0 0"}, "exit code 0, and ThreadWork never ran");
}

} // namespace cookbook

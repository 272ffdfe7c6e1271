// Declarations for the csx structure layer (docs/layer.md), written by
// bash scripts/declare.sh --list layer/csxwin32.names
// from the compiler's record layouts: remake them with that command, never by hand.

// CsxWin32( cName ) -> aDeclaration of a structure named here, made once;
// NIL for another name.
FUNCTION CsxWin32( cName )
   STATIC aNames := {}, aDecls := {}
   LOCAL nAt := AScan( aNames, {|c| c == cName } ), aDecl
   IF nAt > 0
      RETURN aDecls[ nAt ]
   ENDIF
   DO CASE
   CASE cName == "SYSTEMTIME"
      aDecl := CsxWin32_SYSTEMTIME()
   CASE cName == "FILETIME"
      aDecl := CsxWin32_FILETIME()
   CASE cName == "RECT"
      aDecl := CsxWin32_RECT()
   CASE cName == "POINT"
      aDecl := CsxWin32_POINT()
   CASE cName == "POINTS"
      aDecl := CsxWin32_POINTS()
   CASE cName == "SIZE"
      aDecl := CsxWin32_SIZE()
   CASE cName == "MSG"
      aDecl := CsxWin32_MSG()
   CASE cName == "WNDCLASSA"
      aDecl := CsxWin32_WNDCLASSA()
   CASE cName == "WNDCLASSW"
      aDecl := CsxWin32_WNDCLASSW()
   CASE cName == "WNDCLASSEXA"
      aDecl := CsxWin32_WNDCLASSEXA()
   CASE cName == "WNDCLASSEXW"
      aDecl := CsxWin32_WNDCLASSEXW()
   CASE cName == "CREATESTRUCTA"
      aDecl := CsxWin32_CREATESTRUCTA()
   CASE cName == "CREATESTRUCTW"
      aDecl := CsxWin32_CREATESTRUCTW()
   CASE cName == "MEMORYSTATUS"
      aDecl := CsxWin32_MEMORYSTATUS()
   CASE cName == "MEMORYSTATUSEX"
      aDecl := CsxWin32_MEMORYSTATUSEX()
   CASE cName == "SYSTEM_INFO"
      aDecl := CsxWin32_SYSTEM_INFO()
   CASE cName == "OSVERSIONINFOA"
      aDecl := CsxWin32_OSVERSIONINFOA()
   CASE cName == "OSVERSIONINFOW"
      aDecl := CsxWin32_OSVERSIONINFOW()
   CASE cName == "OSVERSIONINFOEXA"
      aDecl := CsxWin32_OSVERSIONINFOEXA()
   CASE cName == "OSVERSIONINFOEXW"
      aDecl := CsxWin32_OSVERSIONINFOEXW()
   CASE cName == "TIME_ZONE_INFORMATION"
      aDecl := CsxWin32_TIME_ZONE_INFORMATION()
   CASE cName == "WIN32_FIND_DATAA"
      aDecl := CsxWin32_WIN32_FIND_DATAA()
   CASE cName == "WIN32_FIND_DATAW"
      aDecl := CsxWin32_WIN32_FIND_DATAW()
   CASE cName == "STARTUPINFOA"
      aDecl := CsxWin32_STARTUPINFOA()
   CASE cName == "STARTUPINFOW"
      aDecl := CsxWin32_STARTUPINFOW()
   CASE cName == "PROCESS_INFORMATION"
      aDecl := CsxWin32_PROCESS_INFORMATION()
   CASE cName == "SECURITY_ATTRIBUTES"
      aDecl := CsxWin32_SECURITY_ATTRIBUTES()
   CASE cName == "OVERLAPPED"
      aDecl := CsxWin32_OVERLAPPED()
   CASE cName == "BY_HANDLE_FILE_INFORMATION"
      aDecl := CsxWin32_BY_HANDLE_FILE_INFORMATION()
   CASE cName == "COORD"
      aDecl := CsxWin32_COORD()
   CASE cName == "SMALL_RECT"
      aDecl := CsxWin32_SMALL_RECT()
   CASE cName == "CONSOLE_SCREEN_BUFFER_INFO"
      aDecl := CsxWin32_CONSOLE_SCREEN_BUFFER_INFO()
   CASE cName == "CONSOLE_CURSOR_INFO"
      aDecl := CsxWin32_CONSOLE_CURSOR_INFO()
   CASE cName == "CHAR_INFO"
      aDecl := CsxWin32_CHAR_INFO()
   CASE cName == "KEY_EVENT_RECORD"
      aDecl := CsxWin32_KEY_EVENT_RECORD()
   CASE cName == "MOUSE_EVENT_RECORD"
      aDecl := CsxWin32_MOUSE_EVENT_RECORD()
   CASE cName == "WINDOW_BUFFER_SIZE_RECORD"
      aDecl := CsxWin32_WINDOW_BUFFER_SIZE_RECORD()
   CASE cName == "MENU_EVENT_RECORD"
      aDecl := CsxWin32_MENU_EVENT_RECORD()
   CASE cName == "FOCUS_EVENT_RECORD"
      aDecl := CsxWin32_FOCUS_EVENT_RECORD()
   CASE cName == "INPUT_RECORD"
      aDecl := CsxWin32_INPUT_RECORD()
   CASE cName == "LOGFONTA"
      aDecl := CsxWin32_LOGFONTA()
   CASE cName == "LOGFONTW"
      aDecl := CsxWin32_LOGFONTW()
   CASE cName == "TEXTMETRICA"
      aDecl := CsxWin32_TEXTMETRICA()
   CASE cName == "TEXTMETRICW"
      aDecl := CsxWin32_TEXTMETRICW()
   CASE cName == "BITMAPINFOHEADER"
      aDecl := CsxWin32_BITMAPINFOHEADER()
   CASE cName == "BITMAPFILEHEADER"
      aDecl := CsxWin32_BITMAPFILEHEADER()
   CASE cName == "RGBQUAD"
      aDecl := CsxWin32_RGBQUAD()
   CASE cName == "BITMAPINFO"
      aDecl := CsxWin32_BITMAPINFO()
   CASE cName == "BITMAP"
      aDecl := CsxWin32_BITMAP()
   CASE cName == "PIXELFORMATDESCRIPTOR"
      aDecl := CsxWin32_PIXELFORMATDESCRIPTOR()
   CASE cName == "OPENFILENAMEA"
      aDecl := CsxWin32_OPENFILENAMEA()
   CASE cName == "OPENFILENAMEW"
      aDecl := CsxWin32_OPENFILENAMEW()
   CASE cName == "CHOOSECOLORA"
      aDecl := CsxWin32_CHOOSECOLORA()
   CASE cName == "SHFILEOPSTRUCTA"
      aDecl := CsxWin32_SHFILEOPSTRUCTA()
   CASE cName == "SHFILEINFOA"
      aDecl := CsxWin32_SHFILEINFOA()
   CASE cName == "GUID"
      aDecl := CsxWin32_GUID()
   CASE cName == "NOTIFYICONDATAA"
      aDecl := CsxWin32_NOTIFYICONDATAA()
   CASE cName == "LARGE_INTEGER"
      aDecl := CsxWin32_LARGE_INTEGER()
   CASE cName == "ULARGE_INTEGER"
      aDecl := CsxWin32_ULARGE_INTEGER()
   CASE cName == "VS_FIXEDFILEINFO"
      aDecl := CsxWin32_VS_FIXEDFILEINFO()
   CASE cName == "PAINTSTRUCT"
      aDecl := CsxWin32_PAINTSTRUCT()
   CASE cName == "WINDOWPLACEMENT"
      aDecl := CsxWin32_WINDOWPLACEMENT()
   CASE cName == "MINMAXINFO"
      aDecl := CsxWin32_MINMAXINFO()
   CASE cName == "ICONINFO"
      aDecl := CsxWin32_ICONINFO()
   CASE cName == "SCROLLINFO"
      aDecl := CsxWin32_SCROLLINFO()
   CASE cName == "TRACKMOUSEEVENT"
      aDecl := CsxWin32_TRACKMOUSEEVENT()
   CASE cName == "FLASHWINFO"
      aDecl := CsxWin32_FLASHWINFO()
   CASE cName == "MONITORINFO"
      aDecl := CsxWin32_MONITORINFO()
   CASE cName == "WINDOWINFO"
      aDecl := CsxWin32_WINDOWINFO()
   CASE cName == "MENUITEMINFOA"
      aDecl := CsxWin32_MENUITEMINFOA()
   CASE cName == "COPYDATASTRUCT"
      aDecl := CsxWin32_COPYDATASTRUCT()
   CASE cName == "DRAWITEMSTRUCT"
      aDecl := CsxWin32_DRAWITEMSTRUCT()
   CASE cName == "MEASUREITEMSTRUCT"
      aDecl := CsxWin32_MEASUREITEMSTRUCT()
   CASE cName == "ACCEL"
      aDecl := CsxWin32_ACCEL()
   CASE cName == "LOGBRUSH"
      aDecl := CsxWin32_LOGBRUSH()
   CASE cName == "LOGPEN"
      aDecl := CsxWin32_LOGPEN()
   CASE cName == "SERVICE_STATUS"
      aDecl := CsxWin32_SERVICE_STATUS()
   CASE cName == "SYSTEM_POWER_STATUS"
      aDecl := CsxWin32_SYSTEM_POWER_STATUS()
   CASE cName == "PROCESSENTRY32"
      aDecl := CsxWin32_PROCESSENTRY32()
   CASE cName == "MODULEENTRY32"
      aDecl := CsxWin32_MODULEENTRY32()
   CASE cName == "THREADENTRY32"
      aDecl := CsxWin32_THREADENTRY32()
   OTHERWISE
      RETURN NIL
   ENDCASE
   AAdd( aNames, cName )
   AAdd( aDecls, aDecl )
RETURN aDecl

// CsxWin32Names() -> the names CsxWin32() declares.
FUNCTION CsxWin32Names()
RETURN { ;
   "SYSTEMTIME", ;
   "FILETIME", ;
   "RECT", ;
   "POINT", ;
   "POINTS", ;
   "SIZE", ;
   "MSG", ;
   "WNDCLASSA", ;
   "WNDCLASSW", ;
   "WNDCLASSEXA", ;
   "WNDCLASSEXW", ;
   "CREATESTRUCTA", ;
   "CREATESTRUCTW", ;
   "MEMORYSTATUS", ;
   "MEMORYSTATUSEX", ;
   "SYSTEM_INFO", ;
   "OSVERSIONINFOA", ;
   "OSVERSIONINFOW", ;
   "OSVERSIONINFOEXA", ;
   "OSVERSIONINFOEXW", ;
   "TIME_ZONE_INFORMATION", ;
   "WIN32_FIND_DATAA", ;
   "WIN32_FIND_DATAW", ;
   "STARTUPINFOA", ;
   "STARTUPINFOW", ;
   "PROCESS_INFORMATION", ;
   "SECURITY_ATTRIBUTES", ;
   "OVERLAPPED", ;
   "BY_HANDLE_FILE_INFORMATION", ;
   "COORD", ;
   "SMALL_RECT", ;
   "CONSOLE_SCREEN_BUFFER_INFO", ;
   "CONSOLE_CURSOR_INFO", ;
   "CHAR_INFO", ;
   "KEY_EVENT_RECORD", ;
   "MOUSE_EVENT_RECORD", ;
   "WINDOW_BUFFER_SIZE_RECORD", ;
   "MENU_EVENT_RECORD", ;
   "FOCUS_EVENT_RECORD", ;
   "INPUT_RECORD", ;
   "LOGFONTA", ;
   "LOGFONTW", ;
   "TEXTMETRICA", ;
   "TEXTMETRICW", ;
   "BITMAPINFOHEADER", ;
   "BITMAPFILEHEADER", ;
   "RGBQUAD", ;
   "BITMAPINFO", ;
   "BITMAP", ;
   "PIXELFORMATDESCRIPTOR", ;
   "OPENFILENAMEA", ;
   "OPENFILENAMEW", ;
   "CHOOSECOLORA", ;
   "SHFILEOPSTRUCTA", ;
   "SHFILEINFOA", ;
   "GUID", ;
   "NOTIFYICONDATAA", ;
   "LARGE_INTEGER", ;
   "ULARGE_INTEGER", ;
   "VS_FIXEDFILEINFO", ;
   "PAINTSTRUCT", ;
   "WINDOWPLACEMENT", ;
   "MINMAXINFO", ;
   "ICONINFO", ;
   "SCROLLINFO", ;
   "TRACKMOUSEEVENT", ;
   "FLASHWINFO", ;
   "MONITORINFO", ;
   "WINDOWINFO", ;
   "MENUITEMINFOA", ;
   "COPYDATASTRUCT", ;
   "DRAWITEMSTRUCT", ;
   "MEASUREITEMSTRUCT", ;
   "ACCEL", ;
   "LOGBRUSH", ;
   "LOGPEN", ;
   "SERVICE_STATUS", ;
   "SYSTEM_POWER_STATUS", ;
   "PROCESSENTRY32", ;
   "MODULEENTRY32", ;
   "THREADENTRY32" }

STATIC FUNCTION CsxWin32_SYSTEMTIME()
RETURN CsxDeclare( "SYSTEMTIME", { ;
   { "wYear", "UINT16" }, ;
   { "wMonth", "UINT16" }, ;
   { "wDayOfWeek", "UINT16" }, ;
   { "wDay", "UINT16" }, ;
   { "wHour", "UINT16" }, ;
   { "wMinute", "UINT16" }, ;
   { "wSecond", "UINT16" }, ;
   { "wMilliseconds", "UINT16" } }, 0 )

STATIC FUNCTION CsxWin32_FILETIME()
RETURN CsxDeclare( "FILETIME", { ;
   { "dwLowDateTime", "UINT32" }, ;
   { "dwHighDateTime", "UINT32" } }, 0 )

STATIC FUNCTION CsxWin32_RECT()
RETURN CsxDeclare( "RECT", { ;
   { "left", "INT32" }, ;
   { "top", "INT32" }, ;
   { "right", "INT32" }, ;
   { "bottom", "INT32" } }, 0 )

STATIC FUNCTION CsxWin32_POINT()
RETURN CsxDeclare( "POINT", { ;
   { "x", "INT32" }, ;
   { "y", "INT32" } }, 0 )

STATIC FUNCTION CsxWin32_POINTS()
RETURN CsxDeclare( "POINTS", { ;
   { "x", "INT16" }, ;
   { "y", "INT16" } }, 0 )

STATIC FUNCTION CsxWin32_SIZE()
RETURN CsxDeclare( "SIZE", { ;
   { "cx", "INT32" }, ;
   { "cy", "INT32" } }, 0 )

STATIC FUNCTION CsxWin32_MSG()
RETURN CsxDeclare( "MSG", { ;
   { "hwnd", "PTR" }, ;
   { "message", "UINT32" }, ;
   { "wParam", "UINT32" }, ;
   { "lParam", "INT32" }, ;
   { "time", "UINT32" }, ;
   { "pt", CsxWin32( "POINT" ) } }, 0 )

STATIC FUNCTION CsxWin32_WNDCLASSA()
RETURN CsxDeclare( "WNDCLASSA", { ;
   { "style", "UINT32" }, ;
   { "lpfnWndProc", "PTR" }, ;
   { "cbClsExtra", "INT32" }, ;
   { "cbWndExtra", "INT32" }, ;
   { "hInstance", "PTR" }, ;
   { "hIcon", "PTR" }, ;
   { "hCursor", "PTR" }, ;
   { "hbrBackground", "PTR" }, ;
   { "lpszMenuName", "PTR" }, ;
   { "lpszClassName", "PTR" } }, 0 )

STATIC FUNCTION CsxWin32_WNDCLASSW()
RETURN CsxDeclare( "WNDCLASSW", { ;
   { "style", "UINT32" }, ;
   { "lpfnWndProc", "PTR" }, ;
   { "cbClsExtra", "INT32" }, ;
   { "cbWndExtra", "INT32" }, ;
   { "hInstance", "PTR" }, ;
   { "hIcon", "PTR" }, ;
   { "hCursor", "PTR" }, ;
   { "hbrBackground", "PTR" }, ;
   { "lpszMenuName", "PTR" }, ;
   { "lpszClassName", "PTR" } }, 0 )

STATIC FUNCTION CsxWin32_WNDCLASSEXA()
RETURN CsxDeclare( "WNDCLASSEXA", { ;
   { "cbSize", "UINT32" }, ;
   { "style", "UINT32" }, ;
   { "lpfnWndProc", "PTR" }, ;
   { "cbClsExtra", "INT32" }, ;
   { "cbWndExtra", "INT32" }, ;
   { "hInstance", "PTR" }, ;
   { "hIcon", "PTR" }, ;
   { "hCursor", "PTR" }, ;
   { "hbrBackground", "PTR" }, ;
   { "lpszMenuName", "PTR" }, ;
   { "lpszClassName", "PTR" }, ;
   { "hIconSm", "PTR" } }, 0 )

STATIC FUNCTION CsxWin32_WNDCLASSEXW()
RETURN CsxDeclare( "WNDCLASSEXW", { ;
   { "cbSize", "UINT32" }, ;
   { "style", "UINT32" }, ;
   { "lpfnWndProc", "PTR" }, ;
   { "cbClsExtra", "INT32" }, ;
   { "cbWndExtra", "INT32" }, ;
   { "hInstance", "PTR" }, ;
   { "hIcon", "PTR" }, ;
   { "hCursor", "PTR" }, ;
   { "hbrBackground", "PTR" }, ;
   { "lpszMenuName", "PTR" }, ;
   { "lpszClassName", "PTR" }, ;
   { "hIconSm", "PTR" } }, 0 )

STATIC FUNCTION CsxWin32_CREATESTRUCTA()
RETURN CsxDeclare( "CREATESTRUCTA", { ;
   { "lpCreateParams", "PTR" }, ;
   { "hInstance", "PTR" }, ;
   { "hMenu", "PTR" }, ;
   { "hwndParent", "PTR" }, ;
   { "cy", "INT32" }, ;
   { "cx", "INT32" }, ;
   { "y", "INT32" }, ;
   { "x", "INT32" }, ;
   { "style", "INT32" }, ;
   { "lpszName", "PTR" }, ;
   { "lpszClass", "PTR" }, ;
   { "dwExStyle", "UINT32" } }, 0 )

STATIC FUNCTION CsxWin32_CREATESTRUCTW()
RETURN CsxDeclare( "CREATESTRUCTW", { ;
   { "lpCreateParams", "PTR" }, ;
   { "hInstance", "PTR" }, ;
   { "hMenu", "PTR" }, ;
   { "hwndParent", "PTR" }, ;
   { "cy", "INT32" }, ;
   { "cx", "INT32" }, ;
   { "y", "INT32" }, ;
   { "x", "INT32" }, ;
   { "style", "INT32" }, ;
   { "lpszName", "PTR" }, ;
   { "lpszClass", "PTR" }, ;
   { "dwExStyle", "UINT32" } }, 0 )

STATIC FUNCTION CsxWin32_MEMORYSTATUS()
RETURN CsxDeclare( "MEMORYSTATUS", { ;
   { "dwLength", "UINT32" }, ;
   { "dwMemoryLoad", "UINT32" }, ;
   { "dwTotalPhys", "UINT32" }, ;
   { "dwAvailPhys", "UINT32" }, ;
   { "dwTotalPageFile", "UINT32" }, ;
   { "dwAvailPageFile", "UINT32" }, ;
   { "dwTotalVirtual", "UINT32" }, ;
   { "dwAvailVirtual", "UINT32" } }, 0 )

STATIC FUNCTION CsxWin32_MEMORYSTATUSEX()
RETURN CsxDeclare( "MEMORYSTATUSEX", { ;
   { "dwLength", "UINT32" }, ;
   { "dwMemoryLoad", "UINT32" }, ;
   { "ullTotalPhys", "UINT64" }, ;
   { "ullAvailPhys", "UINT64" }, ;
   { "ullTotalPageFile", "UINT64" }, ;
   { "ullAvailPageFile", "UINT64" }, ;
   { "ullTotalVirtual", "UINT64" }, ;
   { "ullAvailVirtual", "UINT64" }, ;
   { "ullAvailExtendedVirtual", "UINT64" } }, 0 )

STATIC FUNCTION CsxWin32_SYSTEM_INFO()
RETURN CsxDeclare( "SYSTEM_INFO", { ;
   { "", CsxDeclare( "", { ;
      { "dwOemId", "UINT32" }, ;
      { "", CsxDeclare( "", { ;
         { "wProcessorArchitecture", "UINT16" }, ;
         { "wReserved", "UINT16" } }, 0 ) } }, 0, .T. ) }, ;
   { "dwPageSize", "UINT32" }, ;
   { "lpMinimumApplicationAddress", "PTR" }, ;
   { "lpMaximumApplicationAddress", "PTR" }, ;
   { "dwActiveProcessorMask", "UINT32" }, ;
   { "dwNumberOfProcessors", "UINT32" }, ;
   { "dwProcessorType", "UINT32" }, ;
   { "dwAllocationGranularity", "UINT32" }, ;
   { "wProcessorLevel", "UINT16" }, ;
   { "wProcessorRevision", "UINT16" } }, 0 )

STATIC FUNCTION CsxWin32_OSVERSIONINFOA()
RETURN CsxDeclare( "OSVERSIONINFOA", { ;
   { "dwOSVersionInfoSize", "UINT32" }, ;
   { "dwMajorVersion", "UINT32" }, ;
   { "dwMinorVersion", "UINT32" }, ;
   { "dwBuildNumber", "UINT32" }, ;
   { "dwPlatformId", "UINT32" }, ;
   { "szCSDVersion", "CHAR", 128 } }, 0 )

STATIC FUNCTION CsxWin32_OSVERSIONINFOW()
RETURN CsxDeclare( "OSVERSIONINFOW", { ;
   { "dwOSVersionInfoSize", "UINT32" }, ;
   { "dwMajorVersion", "UINT32" }, ;
   { "dwMinorVersion", "UINT32" }, ;
   { "dwBuildNumber", "UINT32" }, ;
   { "dwPlatformId", "UINT32" }, ;
   { "szCSDVersion", "WCHAR", 128 } }, 0 )

STATIC FUNCTION CsxWin32_OSVERSIONINFOEXA()
RETURN CsxDeclare( "OSVERSIONINFOEXA", { ;
   { "dwOSVersionInfoSize", "UINT32" }, ;
   { "dwMajorVersion", "UINT32" }, ;
   { "dwMinorVersion", "UINT32" }, ;
   { "dwBuildNumber", "UINT32" }, ;
   { "dwPlatformId", "UINT32" }, ;
   { "szCSDVersion", "CHAR", 128 }, ;
   { "wServicePackMajor", "UINT16" }, ;
   { "wServicePackMinor", "UINT16" }, ;
   { "wSuiteMask", "UINT16" }, ;
   { "wProductType", "UINT8" }, ;
   { "wReserved", "UINT8" } }, 0 )

STATIC FUNCTION CsxWin32_OSVERSIONINFOEXW()
RETURN CsxDeclare( "OSVERSIONINFOEXW", { ;
   { "dwOSVersionInfoSize", "UINT32" }, ;
   { "dwMajorVersion", "UINT32" }, ;
   { "dwMinorVersion", "UINT32" }, ;
   { "dwBuildNumber", "UINT32" }, ;
   { "dwPlatformId", "UINT32" }, ;
   { "szCSDVersion", "WCHAR", 128 }, ;
   { "wServicePackMajor", "UINT16" }, ;
   { "wServicePackMinor", "UINT16" }, ;
   { "wSuiteMask", "UINT16" }, ;
   { "wProductType", "UINT8" }, ;
   { "wReserved", "UINT8" } }, 0 )

STATIC FUNCTION CsxWin32_TIME_ZONE_INFORMATION()
RETURN CsxDeclare( "TIME_ZONE_INFORMATION", { ;
   { "Bias", "INT32" }, ;
   { "StandardName", "WCHAR", 32 }, ;
   { "StandardDate", CsxWin32( "SYSTEMTIME" ) }, ;
   { "StandardBias", "INT32" }, ;
   { "DaylightName", "WCHAR", 32 }, ;
   { "DaylightDate", CsxWin32( "SYSTEMTIME" ) }, ;
   { "DaylightBias", "INT32" } }, 0 )

STATIC FUNCTION CsxWin32_WIN32_FIND_DATAA()
RETURN CsxDeclare( "WIN32_FIND_DATAA", { ;
   { "dwFileAttributes", "UINT32" }, ;
   { "ftCreationTime", CsxWin32( "FILETIME" ) }, ;
   { "ftLastAccessTime", CsxWin32( "FILETIME" ) }, ;
   { "ftLastWriteTime", CsxWin32( "FILETIME" ) }, ;
   { "nFileSizeHigh", "UINT32" }, ;
   { "nFileSizeLow", "UINT32" }, ;
   { "dwReserved0", "UINT32" }, ;
   { "dwReserved1", "UINT32" }, ;
   { "cFileName", "CHAR", 260 }, ;
   { "cAlternateFileName", "CHAR", 14 } }, 0 )

STATIC FUNCTION CsxWin32_WIN32_FIND_DATAW()
RETURN CsxDeclare( "WIN32_FIND_DATAW", { ;
   { "dwFileAttributes", "UINT32" }, ;
   { "ftCreationTime", CsxWin32( "FILETIME" ) }, ;
   { "ftLastAccessTime", CsxWin32( "FILETIME" ) }, ;
   { "ftLastWriteTime", CsxWin32( "FILETIME" ) }, ;
   { "nFileSizeHigh", "UINT32" }, ;
   { "nFileSizeLow", "UINT32" }, ;
   { "dwReserved0", "UINT32" }, ;
   { "dwReserved1", "UINT32" }, ;
   { "cFileName", "WCHAR", 260 }, ;
   { "cAlternateFileName", "WCHAR", 14 } }, 0 )

STATIC FUNCTION CsxWin32_STARTUPINFOA()
RETURN CsxDeclare( "STARTUPINFOA", { ;
   { "cb", "UINT32" }, ;
   { "lpReserved", "PTR" }, ;
   { "lpDesktop", "PTR" }, ;
   { "lpTitle", "PTR" }, ;
   { "dwX", "UINT32" }, ;
   { "dwY", "UINT32" }, ;
   { "dwXSize", "UINT32" }, ;
   { "dwYSize", "UINT32" }, ;
   { "dwXCountChars", "UINT32" }, ;
   { "dwYCountChars", "UINT32" }, ;
   { "dwFillAttribute", "UINT32" }, ;
   { "dwFlags", "UINT32" }, ;
   { "wShowWindow", "UINT16" }, ;
   { "cbReserved2", "UINT16" }, ;
   { "lpReserved2", "PTR" }, ;
   { "hStdInput", "PTR" }, ;
   { "hStdOutput", "PTR" }, ;
   { "hStdError", "PTR" } }, 0 )

STATIC FUNCTION CsxWin32_STARTUPINFOW()
RETURN CsxDeclare( "STARTUPINFOW", { ;
   { "cb", "UINT32" }, ;
   { "lpReserved", "PTR" }, ;
   { "lpDesktop", "PTR" }, ;
   { "lpTitle", "PTR" }, ;
   { "dwX", "UINT32" }, ;
   { "dwY", "UINT32" }, ;
   { "dwXSize", "UINT32" }, ;
   { "dwYSize", "UINT32" }, ;
   { "dwXCountChars", "UINT32" }, ;
   { "dwYCountChars", "UINT32" }, ;
   { "dwFillAttribute", "UINT32" }, ;
   { "dwFlags", "UINT32" }, ;
   { "wShowWindow", "UINT16" }, ;
   { "cbReserved2", "UINT16" }, ;
   { "lpReserved2", "PTR" }, ;
   { "hStdInput", "PTR" }, ;
   { "hStdOutput", "PTR" }, ;
   { "hStdError", "PTR" } }, 0 )

STATIC FUNCTION CsxWin32_PROCESS_INFORMATION()
RETURN CsxDeclare( "PROCESS_INFORMATION", { ;
   { "hProcess", "PTR" }, ;
   { "hThread", "PTR" }, ;
   { "dwProcessId", "UINT32" }, ;
   { "dwThreadId", "UINT32" } }, 0 )

STATIC FUNCTION CsxWin32_SECURITY_ATTRIBUTES()
RETURN CsxDeclare( "SECURITY_ATTRIBUTES", { ;
   { "nLength", "UINT32" }, ;
   { "lpSecurityDescriptor", "PTR" }, ;
   { "bInheritHandle", "BOOL" } }, 0 )

STATIC FUNCTION CsxWin32_OVERLAPPED()
RETURN CsxDeclare( "OVERLAPPED", { ;
   { "Internal", "UINT32" }, ;
   { "InternalHigh", "UINT32" }, ;
   { "", CsxDeclare( "", { ;
      { "", CsxDeclare( "", { ;
         { "Offset", "UINT32" }, ;
         { "OffsetHigh", "UINT32" } }, 0 ) }, ;
      { "Pointer", "PTR" } }, 0, .T. ) }, ;
   { "hEvent", "PTR" } }, 0 )

STATIC FUNCTION CsxWin32_BY_HANDLE_FILE_INFORMATION()
RETURN CsxDeclare( "BY_HANDLE_FILE_INFORMATION", { ;
   { "dwFileAttributes", "UINT32" }, ;
   { "ftCreationTime", CsxWin32( "FILETIME" ) }, ;
   { "ftLastAccessTime", CsxWin32( "FILETIME" ) }, ;
   { "ftLastWriteTime", CsxWin32( "FILETIME" ) }, ;
   { "dwVolumeSerialNumber", "UINT32" }, ;
   { "nFileSizeHigh", "UINT32" }, ;
   { "nFileSizeLow", "UINT32" }, ;
   { "nNumberOfLinks", "UINT32" }, ;
   { "nFileIndexHigh", "UINT32" }, ;
   { "nFileIndexLow", "UINT32" } }, 0 )

STATIC FUNCTION CsxWin32_COORD()
RETURN CsxDeclare( "COORD", { ;
   { "X", "INT16" }, ;
   { "Y", "INT16" } }, 0 )

STATIC FUNCTION CsxWin32_SMALL_RECT()
RETURN CsxDeclare( "SMALL_RECT", { ;
   { "Left", "INT16" }, ;
   { "Top", "INT16" }, ;
   { "Right", "INT16" }, ;
   { "Bottom", "INT16" } }, 0 )

STATIC FUNCTION CsxWin32_CONSOLE_SCREEN_BUFFER_INFO()
RETURN CsxDeclare( "CONSOLE_SCREEN_BUFFER_INFO", { ;
   { "dwSize", CsxWin32( "COORD" ) }, ;
   { "dwCursorPosition", CsxWin32( "COORD" ) }, ;
   { "wAttributes", "UINT16" }, ;
   { "srWindow", CsxWin32( "SMALL_RECT" ) }, ;
   { "dwMaximumWindowSize", CsxWin32( "COORD" ) } }, 0 )

STATIC FUNCTION CsxWin32_CONSOLE_CURSOR_INFO()
RETURN CsxDeclare( "CONSOLE_CURSOR_INFO", { ;
   { "dwSize", "UINT32" }, ;
   { "bVisible", "BOOL" } }, 0 )

STATIC FUNCTION CsxWin32_CHAR_INFO()
RETURN CsxDeclare( "CHAR_INFO", { ;
   { "Char", CsxDeclare( "", { ;
      { "UnicodeChar", "UINT16" }, ;
      { "AsciiChar", "INT8" } }, 0, .T. ) }, ;
   { "Attributes", "UINT16" } }, 0 )

STATIC FUNCTION CsxWin32_KEY_EVENT_RECORD()
RETURN CsxDeclare( "KEY_EVENT_RECORD", { ;
   { "bKeyDown", "BOOL" }, ;
   { "wRepeatCount", "UINT16" }, ;
   { "wVirtualKeyCode", "UINT16" }, ;
   { "wVirtualScanCode", "UINT16" }, ;
   { "uChar", CsxDeclare( "", { ;
      { "UnicodeChar", "UINT16" }, ;
      { "AsciiChar", "INT8" } }, 0, .T. ) }, ;
   { "dwControlKeyState", "UINT32" } }, 0 )

STATIC FUNCTION CsxWin32_MOUSE_EVENT_RECORD()
RETURN CsxDeclare( "MOUSE_EVENT_RECORD", { ;
   { "dwMousePosition", CsxWin32( "COORD" ) }, ;
   { "dwButtonState", "UINT32" }, ;
   { "dwControlKeyState", "UINT32" }, ;
   { "dwEventFlags", "UINT32" } }, 0 )

STATIC FUNCTION CsxWin32_WINDOW_BUFFER_SIZE_RECORD()
RETURN CsxDeclare( "WINDOW_BUFFER_SIZE_RECORD", { ;
   { "dwSize", CsxWin32( "COORD" ) } }, 0 )

STATIC FUNCTION CsxWin32_MENU_EVENT_RECORD()
RETURN CsxDeclare( "MENU_EVENT_RECORD", { ;
   { "dwCommandId", "UINT32" } }, 0 )

STATIC FUNCTION CsxWin32_FOCUS_EVENT_RECORD()
RETURN CsxDeclare( "FOCUS_EVENT_RECORD", { ;
   { "bSetFocus", "BOOL" } }, 0 )

STATIC FUNCTION CsxWin32_INPUT_RECORD()
RETURN CsxDeclare( "INPUT_RECORD", { ;
   { "EventType", "UINT16" }, ;
   { "Event", CsxDeclare( "", { ;
      { "KeyEvent", CsxWin32( "KEY_EVENT_RECORD" ) }, ;
      { "MouseEvent", CsxWin32( "MOUSE_EVENT_RECORD" ) }, ;
      { "WindowBufferSizeEvent", CsxWin32( "WINDOW_BUFFER_SIZE_RECORD" ) }, ;
      { "MenuEvent", CsxWin32( "MENU_EVENT_RECORD" ) }, ;
      { "FocusEvent", CsxWin32( "FOCUS_EVENT_RECORD" ) } }, 0, .T. ) } }, 0 )

STATIC FUNCTION CsxWin32_LOGFONTA()
RETURN CsxDeclare( "LOGFONTA", { ;
   { "lfHeight", "INT32" }, ;
   { "lfWidth", "INT32" }, ;
   { "lfEscapement", "INT32" }, ;
   { "lfOrientation", "INT32" }, ;
   { "lfWeight", "INT32" }, ;
   { "lfItalic", "UINT8" }, ;
   { "lfUnderline", "UINT8" }, ;
   { "lfStrikeOut", "UINT8" }, ;
   { "lfCharSet", "UINT8" }, ;
   { "lfOutPrecision", "UINT8" }, ;
   { "lfClipPrecision", "UINT8" }, ;
   { "lfQuality", "UINT8" }, ;
   { "lfPitchAndFamily", "UINT8" }, ;
   { "lfFaceName", "CHAR", 32 } }, 0 )

STATIC FUNCTION CsxWin32_LOGFONTW()
RETURN CsxDeclare( "LOGFONTW", { ;
   { "lfHeight", "INT32" }, ;
   { "lfWidth", "INT32" }, ;
   { "lfEscapement", "INT32" }, ;
   { "lfOrientation", "INT32" }, ;
   { "lfWeight", "INT32" }, ;
   { "lfItalic", "UINT8" }, ;
   { "lfUnderline", "UINT8" }, ;
   { "lfStrikeOut", "UINT8" }, ;
   { "lfCharSet", "UINT8" }, ;
   { "lfOutPrecision", "UINT8" }, ;
   { "lfClipPrecision", "UINT8" }, ;
   { "lfQuality", "UINT8" }, ;
   { "lfPitchAndFamily", "UINT8" }, ;
   { "lfFaceName", "WCHAR", 32 } }, 0 )

STATIC FUNCTION CsxWin32_TEXTMETRICA()
RETURN CsxDeclare( "TEXTMETRICA", { ;
   { "tmHeight", "INT32" }, ;
   { "tmAscent", "INT32" }, ;
   { "tmDescent", "INT32" }, ;
   { "tmInternalLeading", "INT32" }, ;
   { "tmExternalLeading", "INT32" }, ;
   { "tmAveCharWidth", "INT32" }, ;
   { "tmMaxCharWidth", "INT32" }, ;
   { "tmWeight", "INT32" }, ;
   { "tmOverhang", "INT32" }, ;
   { "tmDigitizedAspectX", "INT32" }, ;
   { "tmDigitizedAspectY", "INT32" }, ;
   { "tmFirstChar", "UINT8" }, ;
   { "tmLastChar", "UINT8" }, ;
   { "tmDefaultChar", "UINT8" }, ;
   { "tmBreakChar", "UINT8" }, ;
   { "tmItalic", "UINT8" }, ;
   { "tmUnderlined", "UINT8" }, ;
   { "tmStruckOut", "UINT8" }, ;
   { "tmPitchAndFamily", "UINT8" }, ;
   { "tmCharSet", "UINT8" } }, 0 )

STATIC FUNCTION CsxWin32_TEXTMETRICW()
RETURN CsxDeclare( "TEXTMETRICW", { ;
   { "tmHeight", "INT32" }, ;
   { "tmAscent", "INT32" }, ;
   { "tmDescent", "INT32" }, ;
   { "tmInternalLeading", "INT32" }, ;
   { "tmExternalLeading", "INT32" }, ;
   { "tmAveCharWidth", "INT32" }, ;
   { "tmMaxCharWidth", "INT32" }, ;
   { "tmWeight", "INT32" }, ;
   { "tmOverhang", "INT32" }, ;
   { "tmDigitizedAspectX", "INT32" }, ;
   { "tmDigitizedAspectY", "INT32" }, ;
   { "tmFirstChar", "UINT16" }, ;
   { "tmLastChar", "UINT16" }, ;
   { "tmDefaultChar", "UINT16" }, ;
   { "tmBreakChar", "UINT16" }, ;
   { "tmItalic", "UINT8" }, ;
   { "tmUnderlined", "UINT8" }, ;
   { "tmStruckOut", "UINT8" }, ;
   { "tmPitchAndFamily", "UINT8" }, ;
   { "tmCharSet", "UINT8" } }, 0 )

STATIC FUNCTION CsxWin32_BITMAPINFOHEADER()
RETURN CsxDeclare( "BITMAPINFOHEADER", { ;
   { "biSize", "UINT32" }, ;
   { "biWidth", "INT32" }, ;
   { "biHeight", "INT32" }, ;
   { "biPlanes", "UINT16" }, ;
   { "biBitCount", "UINT16" }, ;
   { "biCompression", "UINT32" }, ;
   { "biSizeImage", "UINT32" }, ;
   { "biXPelsPerMeter", "INT32" }, ;
   { "biYPelsPerMeter", "INT32" }, ;
   { "biClrUsed", "UINT32" }, ;
   { "biClrImportant", "UINT32" } }, 0 )

STATIC FUNCTION CsxWin32_BITMAPFILEHEADER()
RETURN CsxDeclare( "BITMAPFILEHEADER", { ;
   { "bfType", "UINT16" }, ;
   { "bfSize", "UINT32" }, ;
   { "bfReserved1", "UINT16" }, ;
   { "bfReserved2", "UINT16" }, ;
   { "bfOffBits", "UINT32" } }, 2 )

STATIC FUNCTION CsxWin32_RGBQUAD()
RETURN CsxDeclare( "RGBQUAD", { ;
   { "rgbBlue", "UINT8" }, ;
   { "rgbGreen", "UINT8" }, ;
   { "rgbRed", "UINT8" }, ;
   { "rgbReserved", "UINT8" } }, 0 )

STATIC FUNCTION CsxWin32_BITMAPINFO()
RETURN CsxDeclare( "BITMAPINFO", { ;
   { "bmiHeader", CsxWin32( "BITMAPINFOHEADER" ) }, ;
   { "bmiColors", CsxWin32( "RGBQUAD" ), 1 } }, 0 )

STATIC FUNCTION CsxWin32_BITMAP()
RETURN CsxDeclare( "BITMAP", { ;
   { "bmType", "INT32" }, ;
   { "bmWidth", "INT32" }, ;
   { "bmHeight", "INT32" }, ;
   { "bmWidthBytes", "INT32" }, ;
   { "bmPlanes", "UINT16" }, ;
   { "bmBitsPixel", "UINT16" }, ;
   { "bmBits", "PTR" } }, 0 )

STATIC FUNCTION CsxWin32_PIXELFORMATDESCRIPTOR()
RETURN CsxDeclare( "PIXELFORMATDESCRIPTOR", { ;
   { "nSize", "UINT16" }, ;
   { "nVersion", "UINT16" }, ;
   { "dwFlags", "UINT32" }, ;
   { "iPixelType", "UINT8" }, ;
   { "cColorBits", "UINT8" }, ;
   { "cRedBits", "UINT8" }, ;
   { "cRedShift", "UINT8" }, ;
   { "cGreenBits", "UINT8" }, ;
   { "cGreenShift", "UINT8" }, ;
   { "cBlueBits", "UINT8" }, ;
   { "cBlueShift", "UINT8" }, ;
   { "cAlphaBits", "UINT8" }, ;
   { "cAlphaShift", "UINT8" }, ;
   { "cAccumBits", "UINT8" }, ;
   { "cAccumRedBits", "UINT8" }, ;
   { "cAccumGreenBits", "UINT8" }, ;
   { "cAccumBlueBits", "UINT8" }, ;
   { "cAccumAlphaBits", "UINT8" }, ;
   { "cDepthBits", "UINT8" }, ;
   { "cStencilBits", "UINT8" }, ;
   { "cAuxBuffers", "UINT8" }, ;
   { "iLayerType", "UINT8" }, ;
   { "bReserved", "UINT8" }, ;
   { "dwLayerMask", "UINT32" }, ;
   { "dwVisibleMask", "UINT32" }, ;
   { "dwDamageMask", "UINT32" } }, 0 )

STATIC FUNCTION CsxWin32_OPENFILENAMEA()
RETURN CsxDeclare( "OPENFILENAMEA", { ;
   { "lStructSize", "UINT32" }, ;
   { "hwndOwner", "PTR" }, ;
   { "hInstance", "PTR" }, ;
   { "lpstrFilter", "PTR" }, ;
   { "lpstrCustomFilter", "PTR" }, ;
   { "nMaxCustFilter", "UINT32" }, ;
   { "nFilterIndex", "UINT32" }, ;
   { "lpstrFile", "PTR" }, ;
   { "nMaxFile", "UINT32" }, ;
   { "lpstrFileTitle", "PTR" }, ;
   { "nMaxFileTitle", "UINT32" }, ;
   { "lpstrInitialDir", "PTR" }, ;
   { "lpstrTitle", "PTR" }, ;
   { "Flags", "UINT32" }, ;
   { "nFileOffset", "UINT16" }, ;
   { "nFileExtension", "UINT16" }, ;
   { "lpstrDefExt", "PTR" }, ;
   { "lCustData", "INT32" }, ;
   { "lpfnHook", "PTR" }, ;
   { "lpTemplateName", "PTR" }, ;
   { "pvReserved", "PTR" }, ;
   { "dwReserved", "UINT32" }, ;
   { "FlagsEx", "UINT32" } }, 1 )

STATIC FUNCTION CsxWin32_OPENFILENAMEW()
RETURN CsxDeclare( "OPENFILENAMEW", { ;
   { "lStructSize", "UINT32" }, ;
   { "hwndOwner", "PTR" }, ;
   { "hInstance", "PTR" }, ;
   { "lpstrFilter", "PTR" }, ;
   { "lpstrCustomFilter", "PTR" }, ;
   { "nMaxCustFilter", "UINT32" }, ;
   { "nFilterIndex", "UINT32" }, ;
   { "lpstrFile", "PTR" }, ;
   { "nMaxFile", "UINT32" }, ;
   { "lpstrFileTitle", "PTR" }, ;
   { "nMaxFileTitle", "UINT32" }, ;
   { "lpstrInitialDir", "PTR" }, ;
   { "lpstrTitle", "PTR" }, ;
   { "Flags", "UINT32" }, ;
   { "nFileOffset", "UINT16" }, ;
   { "nFileExtension", "UINT16" }, ;
   { "lpstrDefExt", "PTR" }, ;
   { "lCustData", "INT32" }, ;
   { "lpfnHook", "PTR" }, ;
   { "lpTemplateName", "PTR" }, ;
   { "pvReserved", "PTR" }, ;
   { "dwReserved", "UINT32" }, ;
   { "FlagsEx", "UINT32" } }, 1 )

STATIC FUNCTION CsxWin32_CHOOSECOLORA()
RETURN CsxDeclare( "CHOOSECOLORA", { ;
   { "lStructSize", "UINT32" }, ;
   { "hwndOwner", "PTR" }, ;
   { "hInstance", "PTR" }, ;
   { "rgbResult", "UINT32" }, ;
   { "lpCustColors", "PTR" }, ;
   { "Flags", "UINT32" }, ;
   { "lCustData", "INT32" }, ;
   { "lpfnHook", "PTR" }, ;
   { "lpTemplateName", "PTR" } }, 1 )

STATIC FUNCTION CsxWin32_SHFILEOPSTRUCTA()
RETURN CsxDeclare( "SHFILEOPSTRUCTA", { ;
   { "hwnd", "PTR" }, ;
   { "wFunc", "UINT32" }, ;
   { "pFrom", "PTR" }, ;
   { "pTo", "PTR" }, ;
   { "fFlags", "UINT16" }, ;
   { "fAnyOperationsAborted", "BOOL" }, ;
   { "hNameMappings", "PTR" }, ;
   { "lpszProgressTitle", "PTR" } }, 1 )

STATIC FUNCTION CsxWin32_SHFILEINFOA()
RETURN CsxDeclare( "SHFILEINFOA", { ;
   { "hIcon", "PTR" }, ;
   { "iIcon", "INT32" }, ;
   { "dwAttributes", "UINT32" }, ;
   { "szDisplayName", "CHAR", 260 }, ;
   { "szTypeName", "CHAR", 80 } }, 1 )

STATIC FUNCTION CsxWin32_GUID()
RETURN CsxDeclare( "GUID", { ;
   { "Data1", "UINT32" }, ;
   { "Data2", "UINT16" }, ;
   { "Data3", "UINT16" }, ;
   { "Data4", "UINT8", 8 } }, 0 )

STATIC FUNCTION CsxWin32_NOTIFYICONDATAA()
RETURN CsxDeclare( "NOTIFYICONDATAA", { ;
   { "cbSize", "UINT32" }, ;
   { "hWnd", "PTR" }, ;
   { "uID", "UINT32" }, ;
   { "uFlags", "UINT32" }, ;
   { "uCallbackMessage", "UINT32" }, ;
   { "hIcon", "PTR" }, ;
   { "szTip", "CHAR", 128 }, ;
   { "dwState", "UINT32" }, ;
   { "dwStateMask", "UINT32" }, ;
   { "szInfo", "CHAR", 256 }, ;
   { "", CsxDeclare( "", { ;
      { "uTimeout", "UINT32" }, ;
      { "uVersion", "UINT32" } }, 1, .T. ) }, ;
   { "szInfoTitle", "CHAR", 64 }, ;
   { "dwInfoFlags", "UINT32" }, ;
   { "guidItem", CsxWin32( "GUID" ) }, ;
   { "hBalloonIcon", "PTR" } }, 1 )

STATIC FUNCTION CsxWin32_LARGE_INTEGER()
RETURN CsxDeclare( "LARGE_INTEGER", { ;
   { "", CsxDeclare( "", { ;
      { "LowPart", "UINT32" }, ;
      { "HighPart", "INT32" } }, 0 ) }, ;
   { "u", CsxDeclare( "", { ;
      { "LowPart", "UINT32" }, ;
      { "HighPart", "INT32" } }, 0 ) }, ;
   { "QuadPart", "INT64" } }, 0, .T. )

STATIC FUNCTION CsxWin32_ULARGE_INTEGER()
RETURN CsxDeclare( "ULARGE_INTEGER", { ;
   { "", CsxDeclare( "", { ;
      { "LowPart", "UINT32" }, ;
      { "HighPart", "UINT32" } }, 0 ) }, ;
   { "u", CsxDeclare( "", { ;
      { "LowPart", "UINT32" }, ;
      { "HighPart", "UINT32" } }, 0 ) }, ;
   { "QuadPart", "UINT64" } }, 0, .T. )

STATIC FUNCTION CsxWin32_VS_FIXEDFILEINFO()
RETURN CsxDeclare( "VS_FIXEDFILEINFO", { ;
   { "dwSignature", "UINT32" }, ;
   { "dwStrucVersion", "UINT32" }, ;
   { "dwFileVersionMS", "UINT32" }, ;
   { "dwFileVersionLS", "UINT32" }, ;
   { "dwProductVersionMS", "UINT32" }, ;
   { "dwProductVersionLS", "UINT32" }, ;
   { "dwFileFlagsMask", "UINT32" }, ;
   { "dwFileFlags", "UINT32" }, ;
   { "dwFileOS", "UINT32" }, ;
   { "dwFileType", "UINT32" }, ;
   { "dwFileSubtype", "UINT32" }, ;
   { "dwFileDateMS", "UINT32" }, ;
   { "dwFileDateLS", "UINT32" } }, 0 )

STATIC FUNCTION CsxWin32_PAINTSTRUCT()
RETURN CsxDeclare( "PAINTSTRUCT", { ;
   { "hdc", "PTR" }, ;
   { "fErase", "BOOL" }, ;
   { "rcPaint", CsxWin32( "RECT" ) }, ;
   { "fRestore", "BOOL" }, ;
   { "fIncUpdate", "BOOL" }, ;
   { "rgbReserved", "UINT8", 32 } }, 0 )

STATIC FUNCTION CsxWin32_WINDOWPLACEMENT()
RETURN CsxDeclare( "WINDOWPLACEMENT", { ;
   { "length", "UINT32" }, ;
   { "flags", "UINT32" }, ;
   { "showCmd", "UINT32" }, ;
   { "ptMinPosition", CsxWin32( "POINT" ) }, ;
   { "ptMaxPosition", CsxWin32( "POINT" ) }, ;
   { "rcNormalPosition", CsxWin32( "RECT" ) } }, 0 )

STATIC FUNCTION CsxWin32_MINMAXINFO()
RETURN CsxDeclare( "MINMAXINFO", { ;
   { "ptReserved", CsxWin32( "POINT" ) }, ;
   { "ptMaxSize", CsxWin32( "POINT" ) }, ;
   { "ptMaxPosition", CsxWin32( "POINT" ) }, ;
   { "ptMinTrackSize", CsxWin32( "POINT" ) }, ;
   { "ptMaxTrackSize", CsxWin32( "POINT" ) } }, 0 )

STATIC FUNCTION CsxWin32_ICONINFO()
RETURN CsxDeclare( "ICONINFO", { ;
   { "fIcon", "BOOL" }, ;
   { "xHotspot", "UINT32" }, ;
   { "yHotspot", "UINT32" }, ;
   { "hbmMask", "PTR" }, ;
   { "hbmColor", "PTR" } }, 0 )

STATIC FUNCTION CsxWin32_SCROLLINFO()
RETURN CsxDeclare( "SCROLLINFO", { ;
   { "cbSize", "UINT32" }, ;
   { "fMask", "UINT32" }, ;
   { "nMin", "INT32" }, ;
   { "nMax", "INT32" }, ;
   { "nPage", "UINT32" }, ;
   { "nPos", "INT32" }, ;
   { "nTrackPos", "INT32" } }, 0 )

STATIC FUNCTION CsxWin32_TRACKMOUSEEVENT()
RETURN CsxDeclare( "TRACKMOUSEEVENT", { ;
   { "cbSize", "UINT32" }, ;
   { "dwFlags", "UINT32" }, ;
   { "hwndTrack", "PTR" }, ;
   { "dwHoverTime", "UINT32" } }, 0 )

STATIC FUNCTION CsxWin32_FLASHWINFO()
RETURN CsxDeclare( "FLASHWINFO", { ;
   { "cbSize", "UINT32" }, ;
   { "hwnd", "PTR" }, ;
   { "dwFlags", "UINT32" }, ;
   { "uCount", "UINT32" }, ;
   { "dwTimeout", "UINT32" } }, 0 )

STATIC FUNCTION CsxWin32_MONITORINFO()
RETURN CsxDeclare( "MONITORINFO", { ;
   { "cbSize", "UINT32" }, ;
   { "rcMonitor", CsxWin32( "RECT" ) }, ;
   { "rcWork", CsxWin32( "RECT" ) }, ;
   { "dwFlags", "UINT32" } }, 0 )

STATIC FUNCTION CsxWin32_WINDOWINFO()
RETURN CsxDeclare( "WINDOWINFO", { ;
   { "cbSize", "UINT32" }, ;
   { "rcWindow", CsxWin32( "RECT" ) }, ;
   { "rcClient", CsxWin32( "RECT" ) }, ;
   { "dwStyle", "UINT32" }, ;
   { "dwExStyle", "UINT32" }, ;
   { "dwWindowStatus", "UINT32" }, ;
   { "cxWindowBorders", "UINT32" }, ;
   { "cyWindowBorders", "UINT32" }, ;
   { "atomWindowType", "UINT16" }, ;
   { "wCreatorVersion", "UINT16" } }, 0 )

STATIC FUNCTION CsxWin32_MENUITEMINFOA()
RETURN CsxDeclare( "MENUITEMINFOA", { ;
   { "cbSize", "UINT32" }, ;
   { "fMask", "UINT32" }, ;
   { "fType", "UINT32" }, ;
   { "fState", "UINT32" }, ;
   { "wID", "UINT32" }, ;
   { "hSubMenu", "PTR" }, ;
   { "hbmpChecked", "PTR" }, ;
   { "hbmpUnchecked", "PTR" }, ;
   { "dwItemData", "UINT32" }, ;
   { "dwTypeData", "PTR" }, ;
   { "cch", "UINT32" }, ;
   { "hbmpItem", "PTR" } }, 0 )

STATIC FUNCTION CsxWin32_COPYDATASTRUCT()
RETURN CsxDeclare( "COPYDATASTRUCT", { ;
   { "dwData", "UINT32" }, ;
   { "cbData", "UINT32" }, ;
   { "lpData", "PTR" } }, 0 )

STATIC FUNCTION CsxWin32_DRAWITEMSTRUCT()
RETURN CsxDeclare( "DRAWITEMSTRUCT", { ;
   { "CtlType", "UINT32" }, ;
   { "CtlID", "UINT32" }, ;
   { "itemID", "UINT32" }, ;
   { "itemAction", "UINT32" }, ;
   { "itemState", "UINT32" }, ;
   { "hwndItem", "PTR" }, ;
   { "hDC", "PTR" }, ;
   { "rcItem", CsxWin32( "RECT" ) }, ;
   { "itemData", "UINT32" } }, 0 )

STATIC FUNCTION CsxWin32_MEASUREITEMSTRUCT()
RETURN CsxDeclare( "MEASUREITEMSTRUCT", { ;
   { "CtlType", "UINT32" }, ;
   { "CtlID", "UINT32" }, ;
   { "itemID", "UINT32" }, ;
   { "itemWidth", "UINT32" }, ;
   { "itemHeight", "UINT32" }, ;
   { "itemData", "UINT32" } }, 0 )

STATIC FUNCTION CsxWin32_ACCEL()
RETURN CsxDeclare( "ACCEL", { ;
   { "fVirt", "UINT8" }, ;
   { "key", "UINT16" }, ;
   { "cmd", "UINT16" } }, 0 )

STATIC FUNCTION CsxWin32_LOGBRUSH()
RETURN CsxDeclare( "LOGBRUSH", { ;
   { "lbStyle", "UINT32" }, ;
   { "lbColor", "UINT32" }, ;
   { "lbHatch", "UINT32" } }, 0 )

STATIC FUNCTION CsxWin32_LOGPEN()
RETURN CsxDeclare( "LOGPEN", { ;
   { "lopnStyle", "UINT32" }, ;
   { "lopnWidth", CsxWin32( "POINT" ) }, ;
   { "lopnColor", "UINT32" } }, 0 )

STATIC FUNCTION CsxWin32_SERVICE_STATUS()
RETURN CsxDeclare( "SERVICE_STATUS", { ;
   { "dwServiceType", "UINT32" }, ;
   { "dwCurrentState", "UINT32" }, ;
   { "dwControlsAccepted", "UINT32" }, ;
   { "dwWin32ExitCode", "UINT32" }, ;
   { "dwServiceSpecificExitCode", "UINT32" }, ;
   { "dwCheckPoint", "UINT32" }, ;
   { "dwWaitHint", "UINT32" } }, 0 )

STATIC FUNCTION CsxWin32_SYSTEM_POWER_STATUS()
RETURN CsxDeclare( "SYSTEM_POWER_STATUS", { ;
   { "ACLineStatus", "UINT8" }, ;
   { "BatteryFlag", "UINT8" }, ;
   { "BatteryLifePercent", "UINT8" }, ;
   { "Reserved1", "UINT8" }, ;
   { "BatteryLifeTime", "UINT32" }, ;
   { "BatteryFullLifeTime", "UINT32" } }, 0 )

STATIC FUNCTION CsxWin32_PROCESSENTRY32()
RETURN CsxDeclare( "PROCESSENTRY32", { ;
   { "dwSize", "UINT32" }, ;
   { "cntUsage", "UINT32" }, ;
   { "th32ProcessID", "UINT32" }, ;
   { "th32DefaultHeapID", "UINT32" }, ;
   { "th32ModuleID", "UINT32" }, ;
   { "cntThreads", "UINT32" }, ;
   { "th32ParentProcessID", "UINT32" }, ;
   { "pcPriClassBase", "INT32" }, ;
   { "dwFlags", "UINT32" }, ;
   { "szExeFile", "CHAR", 260 } }, 0 )

STATIC FUNCTION CsxWin32_MODULEENTRY32()
RETURN CsxDeclare( "MODULEENTRY32", { ;
   { "dwSize", "UINT32" }, ;
   { "th32ModuleID", "UINT32" }, ;
   { "th32ProcessID", "UINT32" }, ;
   { "GlblcntUsage", "UINT32" }, ;
   { "ProccntUsage", "UINT32" }, ;
   { "modBaseAddr", "PTR" }, ;
   { "modBaseSize", "UINT32" }, ;
   { "hModule", "PTR" }, ;
   { "szModule", "CHAR", 256 }, ;
   { "szExePath", "CHAR", 260 } }, 0 )

STATIC FUNCTION CsxWin32_THREADENTRY32()
RETURN CsxDeclare( "THREADENTRY32", { ;
   { "dwSize", "UINT32" }, ;
   { "cntUsage", "UINT32" }, ;
   { "th32ThreadID", "UINT32" }, ;
   { "th32OwnerProcessID", "UINT32" }, ;
   { "tpBasePri", "INT32" }, ;
   { "tpDeltaPri", "INT32" }, ;
   { "dwFlags", "UINT32" } }, 0 )

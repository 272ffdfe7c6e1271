// What every recipe but the first assumes, as recipe 1 (loading.prg) sets it
// up: csx.dll loaded, here by the recipe program's Main, and CSCALLBACK
// declared. It is included after the recipe's functions, where no STATIC may
// stand, so it names the DLL instead of keeping its handle.

FUNCTION CSCALLBACK( cFunction, nCode )
RETURN DllCall( "csx.dll", DLL_XPPCALL, "CSCALLBACK", cFunction, nCode )

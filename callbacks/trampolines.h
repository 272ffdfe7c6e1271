// The twelve callback trampolines C code calls back into Xbase++ through.
#ifndef CSX_CALLBACKS_TRAMPOLINES_H
#define CSX_CALLBACKS_TRAMPOLINES_H

namespace csx {

// The signature codes CSCALLBACK knows, one trampoline each.
constexpr unsigned long SIGNATURE_CODES = 12;

// The trampoline a callback signature code selects (100, 200, 401 to 410),
// or null for any other code. The address is fixed while the library is loaded.
const void* trampolineFor(long code);

} // namespace csx

#endif

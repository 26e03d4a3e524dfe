#pragma once
// Whether this build runs under AddressSanitizer (with its LeakSanitizer):
// memory handed out or left behind in ways of our own (pools, a process
// ending without its teardown) would hide faults from it, so such shortcuts
// are off in that build.

namespace bg {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitized = true;
#else
inline constexpr bool kAddressSanitized = false;
#endif
#else
inline constexpr bool kAddressSanitized = false;
#endif

}  // namespace bg

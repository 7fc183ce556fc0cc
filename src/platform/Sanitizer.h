#pragma once
// Whether this build runs under AddressSanitizer: it checks every heap use and reports memory
// left at exit, so such builds skip memory tricks that would hide faults or look like leaks.
namespace kv {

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

}  // namespace kv

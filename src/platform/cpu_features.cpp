/*
 * Answers from the compiler's built-in processor check on x86 and with a plain no on other
 * architectures, so callers need no architecture test of their own before choosing an
 * implementation.
 */
#include "platform/cpu_features.h"

namespace platform {

#if defined(__x86_64__) || defined(__i386__)
bool cpuHasSse2() {
    return __builtin_cpu_supports("sse2");
}
bool cpuHasSsse3() {
    return __builtin_cpu_supports("ssse3");
}
bool cpuHasAvx2() {
    return __builtin_cpu_supports("avx2");
}
bool cpuHasPclmulAndSse41() {
    return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
}
#else
bool cpuHasSse2() {
    return false;
}
bool cpuHasSsse3() {
    return false;
}
bool cpuHasAvx2() {
    return false;
}
bool cpuHasPclmulAndSse41() {
    return false;
}
#endif

} // namespace platform

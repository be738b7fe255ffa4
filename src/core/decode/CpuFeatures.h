#pragma once
// Whether this processor runs the instruction sets that the vector kernels
// are built for. Each test initialises the compiler's processor facts first:
// the kernels are chosen by static initialisers, which may run before the
// one that would set them up.

#if defined(__x86_64__) || defined(__i386__)
inline bool CpuRunsSsse3() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3");
}

// AVX-512 with byte permutes across the vector (VBMI).
inline bool CpuRunsAvx512Vbmi() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("popcnt");
}

// AVX-512 with byte compress (VBMI2) and BMI2.
inline bool CpuRunsAvx512Vbmi2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi2") &&
           __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
}
#endif

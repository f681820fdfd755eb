// Small measurement helpers the Winelib bench programs share.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

inline double Median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// The process's peak resident size so far, in MB; -1 when unknown.
inline double PeakMb()
{
    FILE* status = fopen("/proc/self/status", "r");
    if (!status)
        return -1.0;
    char line[256];
    double mb = -1.0;
    while (fgets(line, sizeof line, status)) {
        if (strncmp(line, "VmHWM:", 6) == 0) {
            mb = atof(line + 6) / 1024.0;
            break;
        }
    }
    fclose(status);
    return mb;
}

// The file named by ORVANE_BENCH_OUT, else standard output by its name (a
// Winelib program cannot take the address of the C library's stdout, and
// what Wine leaves on descriptor 1 does not always reach the caller), both
// appended to.
inline FILE* Out()
{
    static FILE* out = nullptr;
    if (!out) {
        const char* path = getenv("ORVANE_BENCH_OUT");
        out = fopen(path && *path ? path : "/dev/stdout", "a");
        if (!out)
            out = fopen("/dev/null", "w");
    }
    return out;
}

inline double NowMs(clockid_t clock)
{
    timespec t;
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + t.tv_nsec / 1e6;
}

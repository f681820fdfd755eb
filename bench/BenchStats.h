// Small measurement helpers the Winelib bench programs share.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

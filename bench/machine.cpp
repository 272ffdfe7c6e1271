// How busy the machine was while the benchmark ran: the Linux load averages
// (read through Wine's Z: drive, which maps the host's root) at the start of
// each part and at the end, and the processors Windows reports.
#include <windows.h>

#include <cstdio>

#include "bench/results.h"

namespace bench {

void noteLoad(const char* when) {
    Load load;
    load.when = when;
    if (FILE* file = std::fopen("Z:\\proc\\loadavg", "r")) {
        char running[32] = "";
        load.known = std::fscanf(file, "%lf %lf %lf %31s", &load.one, &load.five, &load.fifteen,
                                 running) == 4;
        load.running = running;
        std::fclose(file);
    }
    results.loads.push_back(load);
}

unsigned long processors() {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwNumberOfProcessors;
}

} // namespace bench

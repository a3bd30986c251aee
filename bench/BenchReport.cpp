#include "BenchReport.h"

#include <sys/resource.h>

#include <fstream>
#include <string>

namespace bench {
namespace {
bool gSmoke = false;
}  // namespace

bool smoke() {
    return gSmoke;
}
void setSmoke(bool on) {
    gSmoke = on;
}

void resetPeakRss() {
    // "5" resets the peak resident set size of the process (Linux 4.0 and later).
    std::ofstream("/proc/self/clear_refs") << "5";
}

double peakRssMB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            double kb = 0;
            status >> kb;
            return kb / 1024.0;
        }
        status.ignore(1 << 12, '\n');
    }
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

}  // namespace bench

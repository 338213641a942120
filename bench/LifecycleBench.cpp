// Load, DBSync, LibExit and unload of the built module, as the ERP does it,
// repeated: the median time of a cycle and the resident memory before and
// after (growth would be a leak per cycle).
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <QApplication>

#include "bench/ProcStatus.h"

#include <libpq-fe.h>

namespace {

long residentKiB()
{
    return procStatusKiB("VmRSS:");
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 200;
    PGconn* host = PQconnectdb("");
    if (PQstatus(host) != CONNECTION_OK) {
        std::fprintf(stderr, "cannot connect: %s", PQerrorMessage(host));
        return 1;
    }
    auto cycle = [&] {
        PQclear(PQexec(host, "insert into tavro.tavro_session (name, c_value, n_value) values "
                             "('*BDE*LANGUAGE', '1', 1), ('*BDE*DEFAULT COMPANY', '1', 2)"));
        const auto start = std::chrono::steady_clock::now();
        void* module = dlopen(PCP063_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
        auto dbSync = reinterpret_cast<void (*)(void*, void*, void*)>(dlsym(module, "DBSync"));
        auto libExit = reinterpret_cast<void (*)()>(dlsym(module, "LibExit"));
        dbSync(nullptr, host, nullptr);
        libExit();
        dlclose(module);
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    for (int i = 0; i < 10; ++i) // warm the caches and settle the allocator
        cycle();
    const long before = residentKiB();
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i)
        times.push_back(cycle());
    const long after = residentKiB();
    std::sort(times.begin(), times.end());
    std::printf("load + DBSync + LibExit + unload: median %.2f ms, p90 %.2f ms over %d cycles\n",
                times[times.size() / 2], times[times.size() * 9 / 10], rounds);
    std::printf("resident memory: %ld KiB before, %ld KiB after (%+.1f KiB per cycle)\n", before, after,
                double(after - before) / rounds);
    PQfinish(host);
    return 0;
}

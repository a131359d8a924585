/*
 * Sets up Qt, then runs every benchmark selected on the command line.
 */
#include "qt_bench_main.h"

#include <benchmark/benchmark.h>

#include <QApplication>

int main(int argc, char** argv) {
    // The QApplication constructor picks the platform, so this comes first; a set but empty
    // variable also gets offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    releaseBenchFixtures();
    return 0;
}

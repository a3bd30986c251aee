#pragma once
// Shared by the benchmarks and the bench binary's main (BenchMain.cpp).
// - smoke(): the CI run, every benchmark for a moment; workloads shorten, figures are not read.
// - Peak resident memory of this process since the last reset (VmHWM; ru_maxrss where the peak
//   cannot be reset).
namespace bench {

bool smoke();
void setSmoke(bool on);
void resetPeakRss();
double peakRssMB();

}  // namespace bench

// The summaries that the benchmark programs print after Google Benchmark's own
// table: each reads the runs of its benchmarks and prints its goal's figures.
#pragma once

#include <benchmark/benchmark.h>

#include <vector>

using BenchRuns = std::vector<benchmark::BenchmarkReporter::Run>;

void ReportPace(const BenchRuns& runs);
void ReportDecoderRatios(const BenchRuns& runs);
void ReportSceneSetUp(const BenchRuns& runs);
void ReportRecorder(const BenchRuns& runs);

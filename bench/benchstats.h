// What the benchmarks say of repeated runs: the median and the worst run.
// The best run is never the figure: on a shared machine it is the luckiest,
// and a target has to hold for the run the user happens to get.
#pragma once

#include <algorithm>
#include <vector>

namespace benchstats {

// The middle run; with an even number of runs, the mean of the two middle ones.
inline double Median(std::vector<double> values)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The largest figure: the slowest run, the largest ratio or peak.
inline double Worst(const std::vector<double>& values)
{
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

struct Spread {
    double median = 0;
    double worst = 0;
};

inline Spread SpreadOf(const std::vector<double>& values) { return {Median(values), Worst(values)}; }

// Runs `once` the given number of times; what it returns each time is a
// run's figure.
template <typename F> Spread Repeat(int runs, F&& once)
{
    std::vector<double> figures;
    for (int i = 0; i < runs; ++i) figures.push_back(once());
    return SpreadOf(figures);
}

}  // namespace benchstats

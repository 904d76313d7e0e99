// ARRAY<T> on lists the size of a large timeline (100,000 elements):
// appending, inserting and removing at random places, sorting, and the
// bisection searches. Each benchmark reports items per second.

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "kvnlib/foundation/ARRAY.h"

namespace {

constexpr int kCount = 100'000;

// ARRAY hands over pointers to element pointers, hence the double dereference. Taking one
// comparison from the other gives -1, 0 or 1 without the overflow a plain subtraction could meet:
// 3 against 5 is 0 - 1 = -1.
int CompareInts(const int** a, const int** b) { return (**a > **b) - (**a < **b); }

// An element with a little weight, like an event's title and dates.
struct Record {
  long long start = 0;
  long long end = 0;
  std::string title;
};
// Only start decides the order; records with the same start compare equal whatever their end or
// title.
int CompareRecords(const Record** a, const Record** b) { return ((*a)->start > (*b)->start) - ((*a)->start < (*b)->start); }

std::vector<int> RandomValues(int n, unsigned seed) {
  // A fixed seed repeats the same values from run to run, so timings stay comparable.
  std::mt19937 engine(seed);
  std::uniform_int_distribution<int> value(0, 1'000'000);
  std::vector<int> values(static_cast<std::size_t>(n));
  for (int& v : values) v = value(engine);
  return values;
}

ARRAY<int> FilledArray(const std::vector<int>& values, bool sorted) {
  ARRAY<int> a(nullptr, 0, 0, true);
  a.SetCompareFunction(&CompareInts);
  for (int v : values) a.Insert(v, -1);
  if (sorted) a.Sort();
  return a;
}

void BM_Append(benchmark::State& state) {
  const std::vector<int> values = RandomValues(kCount, 1);
  for (auto _ : state) {
    // Built inside the timed loop, so the figure includes growing from empty and freeing the
    // array.
    ARRAY<int> a(nullptr, 0, 0, state.range(0) != 0);
    for (int v : values) a.Insert(v, -1);
    benchmark::DoNotOptimize(a.Length());
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_Append)->Arg(1)->Arg(0)->ArgName("geometric");

void BM_AppendRecords(benchmark::State& state) {
  Record r;
  // Its 36 characters exceed the in-object buffer of the common standard libraries, so copying the
  // record costs a heap allocation as well.
  r.title = "An event with a title of some length";
  for (auto _ : state) {
    ARRAY<Record> a(nullptr, 0, 0, true);
    for (int i = 0; i < kCount; ++i) {
      r.start = i;
      a.Insert(r, -1);
    }
    benchmark::DoNotOptimize(a.Length());
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_AppendRecords);

// Insert and remove at random places in an array of 100,000: each removal
// leaves a spare that the next insertion reuses.
void BM_InsertRemoveRandom(benchmark::State& state) {
  ARRAY<int> a = FilledArray(RandomValues(kCount, 2), false);
  std::mt19937 engine(3);
  std::uniform_int_distribution<int> position(0, kCount - 1);
  for (auto _ : state) {
    // Removing first leaves 99,999 elements, so position 99,999 in the insertion is the end of the
    // array. Each pass restores the length to kCount, which keeps both random positions in range.
    a.Remove(position(engine));
    a.Insert(7, position(engine));
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_InsertRemoveRandom);

void BM_Move(benchmark::State& state) {
  ARRAY<int> a = FilledArray(RandomValues(kCount, 4), false);
  std::mt19937 engine(5);
  std::uniform_int_distribution<int> position(0, kCount - 1);
  for (auto _ : state) benchmark::DoNotOptimize(a.Move(position(engine), position(engine)));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Move);

// Building a sorted list of 100,000 by sorted insertion.
void BM_InsertInPlace(benchmark::State& state) {
  const std::vector<int> values = RandomValues(kCount, 6);
  for (auto _ : state) {
    ARRAY<int> a(nullptr, 0, 0, true);
    a.SetCompareFunction(&CompareInts);
    for (int v : values) a.InsertInPlace(v);
    benchmark::DoNotOptimize(a.Length());
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_InsertInPlace)->Unit(benchmark::kMillisecond);

void BM_Sort(benchmark::State& state) {
  ARRAY<int> a = FilledArray(RandomValues(kCount, 7), false);
  for (auto _ : state) {
    state.PauseTiming();
    // Shuffled outside the timing; without it, passes after the first would sort an already sorted
    // array.
    a.Randomize();
    state.ResumeTiming();
    a.Sort();
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_Sort)->Unit(benchmark::kMillisecond);

void BM_SortRecordsView(benchmark::State& state) {
  ARRAY<Record> a(nullptr, 0, 0, true);
  a.SetCompareFunction(&CompareRecords);
  Record r;
  for (int v : RandomValues(kCount, 8)) {
    r.start = v;
    a.Insert(r, -1);
  }
  ARRAY<Record*> view;
  for (auto _ : state) {
    a.Sort(view);
    benchmark::DoNotOptimize(view.Length());
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_SortRecordsView)->Unit(benchmark::kMillisecond);

void BM_Compress(benchmark::State& state) {
  std::vector<int> values = RandomValues(kCount, 9);
  // Leaves at most 1,000 distinct values, about 100 copies of each; 123,456 becomes 456.
  for (int& v : values) v %= 1000;  // many duplicates
  for (auto _ : state) {
    state.PauseTiming();
    // Refilled for each pass, untimed, so that Compress meets the same duplicates again. The
    // array's destruction at the end of the pass is timed.
    ARRAY<int> a = FilledArray(values, false);
    state.ResumeTiming();
    benchmark::DoNotOptimize(a.Compress());
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_Compress)->Unit(benchmark::kMillisecond);

void BM_Find(benchmark::State& state) {
  // Sorted, as bisection requires. 100,000 draws from 1,000,001 values hold about 95,000 distinct
  // ones, so roughly one key in ten is present and the rest are misses.
  const ARRAY<int> a = FilledArray(RandomValues(kCount, 10), true);
  const std::vector<int> keys = RandomValues(4096, 11);
  std::size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(a.Find(keys[k], 0, -1));
    // The mask wraps 4095 + 1 to 0. It works because 4096 is a power of two, and it must change
    // with the number of keys.
    k = (k + 1) & 4095;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Find);

void BM_FindLowerHigher(benchmark::State& state) {
  const ARRAY<int> a = FilledArray(RandomValues(kCount, 12), true);
  const std::vector<int> keys = RandomValues(4096, 13);
  std::size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(a.FindLower(keys[k]));
    benchmark::DoNotOptimize(a.FindHigher(keys[k]));
    k = (k + 1) & 4095;
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_FindLowerHigher);

void BM_Filter(benchmark::State& state) {
  const ARRAY<int> source = FilledArray(RandomValues(kCount, 14), false);
  ARRAY<int> a;
  ARRAY<int> out;
  for (auto _ : state) {
    state.PauseTiming();
    // The filter below writes its result back into a, so the full input is copied in again,
    // untimed.
    a = source;
    state.ResumeTiming();
    a.Filter([](ARRAY<int>& arr, int i, void*) { return arr[i] % 2; }, nullptr, a);
    benchmark::DoNotOptimize(a.Length());
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_Filter)->Unit(benchmark::kMillisecond);

void BM_Assign(benchmark::State& state) {
  const ARRAY<int> source = FilledArray(RandomValues(kCount, 15), false);
  for (auto _ : state) {
    // A new array per pass makes this an assignment into an empty target; its destruction is timed
    // too.
    ARRAY<int> copy;
    copy = source;
    benchmark::DoNotOptimize(copy.Length());
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_Assign);

}  // namespace

// The project-file bridge on a project XML file of 10,000 tasks: opening
// it, and reading it whole as the import wizard does (every title, every
// value of every task). Floor: 300 ms.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "Taskferry/Taskferry.h"
#include "platform/win/TempFolder.h"

namespace {

// Generates one project XML file and times two passes over it through the Taskferry calls: opening
// it, and reading every field title and task value. Both benchmarks share the path kept by
// ProjectSource. Each iteration takes a fresh handle from Alloc, opens the file through it and
// gives it back with Dealloc, so no handle carries over to the next iteration.
constexpr int kProjectTasks = 10000;

const std::string& ProjectSource() {
  // The static initialiser writes the file on the first call; later calls only return the path.
  // The stream is a local of the lambda, so it is flushed and closed before any caller sees the
  // path.
  static const std::string path = [] {
    const std::string p = kvn::PrivateTempFolder() + "/plan.xml";
    std::ofstream out(p, std::ios::binary);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           "<Project xmlns=\"http://schemas.microsoft.com/project\">\n <MinutesPerDay>480</MinutesPerDay>\n"
           " <ExtendedAttributes>\n"
           "  <ExtendedAttribute><FieldID>188743731</FieldID><FieldName>Text1</FieldName><Alias>Cost</Alias>"
           "</ExtendedAttribute>\n"
           "  <ExtendedAttribute><FieldID>188743734</FieldID><FieldName>Text2</FieldName></ExtendedAttribute>\n"
           " </ExtendedAttributes>\n <Tasks>\n"
           "  <Task><UID>0</UID><ID>0</ID><Name>Plan</Name></Task>\n";
    for (int i = 1; i <= kProjectTasks; ++i) {
      // Stays within 1 to 28, so the same day number is valid in both May and June: task 27 gets
      // 28, task 28 gets 1 again.
      const int day = 1 + i % 28;
      out << "  <Task>\n   <UID>" << i << "</UID>\n   <ID>" << i << "</ID>\n   <Name>Task " << i
          << "</Name>\n   <Type>0</Type>\n   <IsNull>0</IsNull>\n   <WBS>1." << i << "</WBS>\n   <OutlineLevel>1"
          << "</OutlineLevel>\n   <Start>2011-05-" << (day < 10 ? "0" : "") << day
          << "T08:00:00</Start>\n   <Finish>2011-06-" << (day < 10 ? "0" : "") << day
          << "T17:00:00</Finish>\n   <Duration>PT" << 8 * (1 + i % 20) << "H0M0S</Duration>\n   <Milestone>"
          << (i % 50 == 0) << "</Milestone>\n   <Notes>Notes of task " << i
          << " &amp; more</Notes>\n   <ExtendedAttribute><FieldID>188743731</FieldID><Value>" << i * 10
          << "</Value></ExtendedAttribute>\n   <ExtendedAttribute><FieldID>188743734</FieldID><Value>Team "
          << i % 7 << "</Value></ExtendedAttribute>\n  </Task>\n";
    }
    out << " </Tasks>\n</Project>\n";
    return p;
  }();
  return path;
}

void BridgeOpensTheProject(benchmark::State& state) {
  for (auto _ : state) {
    const int handle = Taskferry::Alloc();
    // The count is asked for only once the file is open. It must be 10,000 although the file holds
    // 10,001 Task elements: the one with UID 0 must not be counted.
    if (!Taskferry::OpenFile(handle, ProjectSource()) || Taskferry::TaskCount(handle) != kProjectTasks)
      state.SkipWithError(Taskferry::GetLastErrorMessage(handle).c_str());
    Taskferry::Dealloc(handle);
  }
}
BENCHMARK(BridgeOpensTheProject)->Unit(benchmark::kMillisecond);

void BridgeReadsTheProjectWhole(benchmark::State& state) {
  for (auto _ : state) {
    const int handle = Taskferry::Alloc();
    if (!Taskferry::OpenFile(handle, ProjectSource())) state.SkipWithError("not opened");
    const long fields = Taskferry::TableFieldCount(handle);
    const long tasks = Taskferry::TaskCount(handle);
    // Adding up the lengths uses every string returned, and DoNotOptimize keeps the sum, so the
    // compiler cannot drop the reads.
    std::size_t bytes = 0;
    for (long f = 0; f < fields; ++f) bytes += Taskferry::TableFieldTitle(handle, f).size();
    for (long t = 0; t < tasks; ++t)
      for (long f = 0; f < fields; ++f) bytes += Taskferry::TaskGet(handle, t, f).size();
    benchmark::DoNotOptimize(bytes);
    Taskferry::CloseFile(handle);
    Taskferry::Dealloc(handle);
  }
  // Counts tasks, not fields, so the rate is in tasks per second.
  state.SetItemsProcessed(state.iterations() * kProjectTasks);
}
BENCHMARK(BridgeReadsTheProjectWhole)->Unit(benchmark::kMillisecond);

}  // namespace

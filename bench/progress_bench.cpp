// Save and load of the progress record, beside the floor of any atomic save: the same bytes
// written to a temporary file, fsync, rename.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "garage/vehical_selection_controller.h"
#include "platform/device.h"
#include "platform/engine_state.h"
#include "platform/log.h"
#include "platform/save_store.h"
#include "progress/data_centre.h"
#include "shell/game_state.h"

namespace {

// A data directory of its own for one benchmark, with the stores as in a fresh run.
class BenchDataDir {
 public:
  BenchDataDir() {
    char pattern[] = "/tmp/gearline-bench-XXXXXX";
    dir_ = mkdtemp(pattern) ? pattern : "/tmp";
    engine::Device::SetDataDirectory(dir_);
    engine::ResetEngineState();
    ResetGameState();
  }
  ~BenchDataDir() {
    engine::ResetEngineState();
    ResetGameState();
    std::filesystem::remove_all(dir_);
  }
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
};

void BM_DataCentreSave(benchmark::State& state) {
  BenchDataDir data;
  DataCentre::Load();
  DataCentre::Save();
  for (auto _ : state) {
    ++DataCentre::Coins;
    DataCentre::Save();
  }
  state.SetLabel(std::to_string(engine::SaveStore::Entries().size()) + " keys");
}
BENCHMARK(BM_DataCentreSave)->Unit(benchmark::kMicrosecond);

// The same bytes to a temporary file, fsync, rename; with `folderSync`, also the fsync of
// the folder that makes the rename itself durable.
void SaveFloor(benchmark::State& state, bool folderSync) {
  BenchDataDir data;
  DataCentre::Load();
  DataCentre::Save();
  std::ifstream in(engine::SaveStore::FilePath(), std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::string temp = data.dir() + "/floor.tmp";
  std::string target = data.dir() + "/floor.bin";
  for (auto _ : state) {
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        ::fsync(fd) != 0) {
      state.SkipWithError("write failed");
    }
    ::close(fd);
    ::rename(temp.c_str(), target.c_str());
    if (folderSync) {
      int dir = ::open(data.dir().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      ::fsync(dir);
      ::close(dir);
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
void BM_SaveFloor(benchmark::State& state) { SaveFloor(state, false); }
BENCHMARK(BM_SaveFloor)->Unit(benchmark::kMicrosecond);
void BM_SaveFloorWithFolderSync(benchmark::State& state) { SaveFloor(state, true); }
BENCHMARK(BM_SaveFloorWithFolderSync)->Unit(benchmark::kMicrosecond);

// Formatting and table work of a save without the disk: what Save adds beside the floor.
void BM_DataCentreSaveTableOnly(benchmark::State& state) {
  BenchDataDir data;
  DataCentre::Load();
  for (auto _ : state) {
    ++DataCentre::Coins;
    DataCentre::SaveArray(DataCentre::LevelsMode_01, "LevelsMode_01");
    std::string line;
    for (const auto& e : engine::SaveStore::Entries()) {
      line += engine::SaveStore::FormatEntry(e.key, e.value);
      line += " ; ";
    }
    benchmark::DoNotOptimize(line);
  }
}
BENCHMARK(BM_DataCentreSaveTableOnly)->Unit(benchmark::kMicrosecond);

// The garage's first run: the upgrade steps of four stats for ten vehicles, each entry saved,
// and the flag that they ran: 41 full saves inside one frame.
void BM_GarageFirstRunSaves(benchmark::State& state) {
  BenchDataDir data;
  DataCentre::Load();
  DataCentre::Save();
  for (auto _ : state) {
    DataCentre::Upgrade_Level_Increment = true;
    VehicalSelectionController::ComputeUpgradeSteps();
  }
  state.SetLabel("41 saves");
}
BENCHMARK(BM_GarageFirstRunSaves)->Unit(benchmark::kMillisecond);

void BM_DataCentreLoadFresh(benchmark::State& state) {
  BenchDataDir data;
  DataCentre::Load();
  DataCentre::Save();
  for (auto _ : state) {
    engine::SaveStore::Reset();
    DataCentre::ResetToInitialValues();
    DataCentre::Load();
    benchmark::DoNotOptimize(DataCentre::Coins);
  }
}
BENCHMARK(BM_DataCentreLoadFresh)->Unit(benchmark::kMicrosecond);

}  // namespace

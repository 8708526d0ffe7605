/*
 * Keeps runs on disk in their encoded form. KeepIfBest builds the path from the run's own header,
 * reads the run already there and writes only when the new one took fewer steps. Reading and
 * writing report failure through the error argument; KeepIfBest logs a failed write and returns
 * false.
 */
#include "driving/replay_store.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/device.h"
#include "platform/log.h"
#include "platform/save_store.h"
#include "platform/store_file.h"

namespace replay {

// levelIndex counts from 0, so index 2 in mode 1 gives mode1_level3.replay.
std::string BestRunPath(int mode, int levelIndex) {
  return engine::Device::DataDirectory() + "/replays/mode" + std::to_string(mode) + "_level" +
         std::to_string(levelIndex + 1) + ".replay";
}

bool WriteRun(const std::string& path, const Run& run, std::string& error) {
  std::string::size_type slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0) {
    std::string folder = path.substr(0, slash);
    // mkdir makes one folder only, so its parent must exist already. EEXIST is the normal case
    // once a run has been kept.
    if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
      error = "cannot make the folder " + folder + ": " + std::strerror(errno);
      return false;
    }
  }
  std::string bytes = Encode(run);
  // The same limit applies in ReadRun, so a larger file could not be read back.
  if (bytes.size() > kMaxFileBytes) {
    error = "the run is too long to keep";
    return false;
  }
  return engine::ReplaceFileAtomically(path, bytes, std::string(), error);
}

std::optional<Run> ReadRun(const std::string& path, DecodeError& error) {
  std::string bytes;
  engine::StoreFileRefusal refusal;
  switch (engine::ReadStoreFile(path, kMaxFileBytes, bytes, refusal)) {
    case engine::StoreFileRead::Missing:
      error = {DecodeError::None, "there is no file " + path};
      return std::nullopt;
    case engine::StoreFileRead::Unusable:
      error = {DecodeError::None, "cannot read " + path + ": " + refusal.why};
      return std::nullopt;
    case engine::StoreFileRead::Read:
      break;
  }
  return Decode(bytes, error);
}

bool KeepIfBest(const Run& run) {
  // The demo and replays write nothing of the player's.
  if (run.finishStep == kNoFinish || engine::SaveStore::ReadOnly()) return false;
  std::string path = BestRunPath(run.header.mode, run.header.level);
  DecodeError why;
  // A tie keeps the older run: with 3000 steps kept, 3000 writes nothing and 2999 replaces it. A
  // missing or unreadable file gives no kept run, so the new one is written.
  if (std::optional<Run> kept = ReadRun(path, why); kept && kept->finishStep <= run.finishStep)
    return false;
  std::string error;
  if (!WriteRun(path, run, error)) {
    engine::Log::Warning("cannot keep the best run in ", path, ": ", error);
    return false;
  }
  engine::Log::Info("replay: the best run is kept in ", path);
  return true;
}

}  // namespace replay

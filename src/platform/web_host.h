#pragma once
// The browser page around the web build: its animation frames, the data folder kept in the
// browser's IndexedDB, the page title and status line, and the lock that makes two tabs one
// player. Implemented in backends/web/ for the browser build only.

#include <functional>
#include <string>

namespace engine::web {

/// The data folder: mounted on IndexedDB and read in before the game starts.
inline constexpr const char* kDataDirectory = "/data";

/// Calls `frame` on each of the browser's animation frames from now on, and returns at once.
/// `frame` gets the seconds since the previous call.
void RunOnAnimationFrames(std::function<void(float seconds)> frame);
/// Stops calling the frame function (the game ended).
void StopAnimationFrames();

/// True when another tab of the game held the saved data as this page started; this one
/// then reads and writes nothing.
bool OtherTabHoldsData();

/// Writes the data folder out to IndexedDB. One write runs at a time; a request made during
/// one starts another once it ends, so the last save always reaches the store.
void SyncDataOut();
/// Calls `done` once no write to IndexedDB is running or waiting (at once when none is).
void WhenDataSynced(std::function<void()> done);

/// Milliseconds since the page began to load.
double PageMilliseconds();

void SetPageTitle(const std::string& title);
/// The page's one-line status under the canvas while loading; empty hides it.
void SetPageStatus(const std::string& text);

}  // namespace engine::web

#pragma once

namespace scenes {
/// The first scene of the build: start-up, then the main menu.
void BuildStartupScene();
/// The objects that live for the whole run: the sound player, the music player (unless a
/// scene set plays its own music), and the ad, reward and play-games managers.
void BuildPersistentServices(bool withMusicPlayer);
}  // namespace scenes

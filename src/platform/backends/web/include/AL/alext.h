#pragma once
// The web build's OpenAL has no extension header. The loopback device (rendering without a
// sound card, for tests) is an extension the browser's OpenAL does not offer: these are the
// names its look-up refers to, so the backend compiles unchanged and finds the device missing.

#include <AL/al.h>
#include <AL/alc.h>

#define ALC_FORMAT_CHANNELS_SOFT 0x1990
#define ALC_FORMAT_TYPE_SOFT 0x1991
#define ALC_STEREO_SOFT 0x1501
#define ALC_SHORT_SOFT 0x1402

typedef ALCdevice* (*LPALCLOOPBACKOPENDEVICESOFT)(const ALCchar*);
typedef void (*LPALCRENDERSAMPLESSOFT)(ALCdevice*, ALCvoid*, ALCsizei);

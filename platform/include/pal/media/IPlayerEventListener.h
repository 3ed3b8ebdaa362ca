#pragma once
// What a Player tells its listener. This device plays no sound, so its Player never calls these;
// they exist so that listeners are written as for a phone that does.
#include "pal/base/Result.h"

namespace pal::media {

class IPlayerEventListener {
public:
    virtual ~IPlayerEventListener() = default;

    // An asynchronous open finished with r.
    virtual void OnPlayerOpened(result r) = 0;
    // Playing reached the end of the clip.
    virtual void OnPlayerEndOfClip() = 0;
    virtual void OnPlayerErrorOccurred(int reason) = 0;
    // Another sound took the output; playing stopped.
    virtual void OnPlayerInterrupted() = 0;
    // The output was given back after an interruption.
    virtual void OnPlayerReleased() = 0;
};

}  // namespace pal::media

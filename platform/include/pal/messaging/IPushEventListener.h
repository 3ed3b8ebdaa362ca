#pragma once
// A push message that arrived while the application runs, from the event loop. The message stays
// the layer's and is valid only during the call.
namespace pal::messaging {

class PushMessage;

class IPushEventListener {
public:
    virtual ~IPushEventListener() = default;
    virtual void OnPushMessageReceived(const PushMessage& message) = 0;
};

}  // namespace pal::messaging

#pragma once
// Pieces shared by the stream tests: an application that records the user events it receives,
// a consumer that records what the dispatcher hands on, and chunked framing of server bytes.
#include <string>
#include <vector>

#include "network/IContactsStreamConsumer.h"
#include "network/IConversationStreamConsumer.h"
#include "pal/app/Application.h"

// Each event as "<id>" or "<id>:true" when its list holds one Boolean true.
std::vector<std::string>& RecordedUserEvents();

class RecordingApp : public pal::app::Application {
public:
    static pal::app::Application* CreateInstance();
    bool OnAppInitializing(pal::app::AppRegistry&) override { return true; }
    bool OnAppTerminating(pal::app::AppRegistry&, bool) override { return true; }
    void OnUserEventReceivedN(pal::base::RequestId requestId, pal::base::collection::IList* pArgs) override;
};

class RecordingStreamConsumer : public IConversationStreamConsumer, public IContactsStreamConsumer {
public:
    std::vector<std::string> calls;
    void MessageDelivered(MessageDeliveredStreamBody& body) override;
    void MessageReceived(MessageReceivedStreamBody& body) override;
    void UserIsTyping(UserIsTypingStreamBody& body) override;
    void TreatSystemMessageReceived(SystemMessageReceived& body) override;
    void RequestMessagesAndNotifications() override { calls.push_back("poll"); }
    void RegisterNumber(const RegisteredNumbersStreamBody& body) override;
    void UnregisterNumber(const UnregisteredNumbersStreamBody& body) override;
    // The thumbnail of the last received message.
    std::string lastThumbnail;
};

std::string Chunk(const std::string& data);
std::string ResponseHeader(int status, const char* reason);

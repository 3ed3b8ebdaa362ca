#pragma once
// What the streaming side hands to the messaging engine: the parsed conversation messages of the
// stream (from TolvoApi's dispatcher) and the request to poll by REST when the stream has nothing
// to read (from SocketConnection). Register the implementer with
// TolvoApi::SetConversationConsumer. Records are valid only during the call.
class MessageDeliveredStreamBody;
class MessageReceivedStreamBody;
class UserIsTypingStreamBody;
class SystemMessageReceived;

class IConversationStreamConsumer {
public:
    virtual ~IConversationStreamConsumer() = default;
    // Only notices that parsed completely with a non-empty token arrive here.
    virtual void MessageDelivered(MessageDeliveredStreamBody& body) = 0;
    // Only messages that parsed completely arrive here.
    virtual void MessageReceived(MessageReceivedStreamBody& body) = 0;
    // Also with the fields read before a parse failure.
    virtual void UserIsTyping(UserIsTypingStreamBody& body) = 0;
    virtual void TreatSystemMessageReceived(SystemMessageReceived& body) = 0;
    virtual void RequestMessagesAndNotifications() = 0;
};

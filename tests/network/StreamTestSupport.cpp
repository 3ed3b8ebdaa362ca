/*
 * Turns what the stream code does into plain strings that a test can compare, and builds the
 * server bytes that set it going. User events land in one list shared by the whole process, while
 * each consumer keeps its own calls in the order they arrive. A response is one ResponseHeader
 * followed by any number of Chunk results.
 */
#include "StreamTestSupport.h"

#include <cstdio>

#include "network/MessageDeliveredStreamBody.h"
#include "network/MessageReceivedStreamBody.h"
#include "network/RegisteredNumbersStreamBody.h"
#include "network/SystemMessageReceived.h"
#include "network/UnregisteredNumbersStreamBody.h"
#include "network/UserIsTypingStreamBody.h"
#include "pal/base/Boolean.h"
#include "pal/base/collection/IList.h"

std::vector<std::string>& RecordedUserEvents()
{
    // Lives until the process ends and is not emptied here, so a test that counts events has to
    // clear it first.
    static std::vector<std::string> events;
    return events;
}

pal::app::Application* RecordingApp::CreateInstance() { return new RecordingApp(); }

void RecordingApp::OnUserEventReceivedN(pal::base::RequestId requestId, pal::base::collection::IList* pArgs)
{
    std::string line = std::to_string(requestId);
    // The handler owns the list: it reads the flags, then empties the list, then deletes it. The
    // order matters because the flags are elements of that list.
    if (pArgs != nullptr) {
        for (int i = 0; i < pArgs->GetCount(); ++i) {
            const auto* flag = dynamic_cast<const pal::base::Boolean*>(pArgs->GetAt(i));
            line += flag != nullptr ? (flag->ToBool() ? ":true" : ":false") : ":?";
        }
        pArgs->RemoveAll(true);
        delete pArgs;
    }
    RecordedUserEvents().push_back(line);
}

void RecordingStreamConsumer::MessageDelivered(MessageDeliveredStreamBody& body)
{
    calls.push_back("delivered:" + body.GetMessageToken().ToStdString());
}

void RecordingStreamConsumer::MessageReceived(MessageReceivedStreamBody& body)
{
    lastThumbnail = body.GetThumbnail().ToStdString();
    calls.push_back("received:" + body.GetMessageToken().ToStdString());
}

void RecordingStreamConsumer::UserIsTyping(UserIsTypingStreamBody& body)
{
    calls.push_back(std::string("typing:") + (body.IsActive() ? "on:" : "off:") + body.GetFromNumber().ToStdString());
}

void RecordingStreamConsumer::TreatSystemMessageReceived(SystemMessageReceived& body)
{
    calls.push_back("system:" + body.GetMessageToken().ToStdString());
}

void RecordingStreamConsumer::RegisterNumber(const RegisteredNumbersStreamBody& body)
{
    std::string line = "registered";
    for (const auto& pair : body.GetNumbers()) line += ":" + pair.canonizedNumber.ToStdString();
    calls.push_back(line);
}

void RecordingStreamConsumer::UnregisterNumber(const UnregisteredNumbersStreamBody& body)
{
    std::string line = "unregistered";
    for (const auto& number : body.GetNumbers()) line += ":" + number.ToStdString();
    calls.push_back(line);
}

std::string Chunk(const std::string& data)
{
    char size[16];
    // The length is in hexadecimal: 26 bytes give "1a". Empty data gives "0" and two line ends,
    // which is the chunk that closes an HTTP body.
    std::snprintf(size, sizeof size, "%zx", data.size());
    return std::string(size) + "\r\n" + data + "\r\n";
}

std::string ResponseHeader(int status, const char* reason)
{
    return "HTTP/1.1 " + std::to_string(status) + " " + reason +
           "\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n";
}

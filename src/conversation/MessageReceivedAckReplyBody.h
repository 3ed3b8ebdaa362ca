#pragma once
// The reply of message_received_ack: {"status":1}.
#include "conversation/StatusReplyBody.h"

class MessageReceivedAckReplyBody : public StatusReplyBody {};

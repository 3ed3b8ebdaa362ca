#pragma once
// The reply of message_delivered_ack: {"status":1}.
#include "conversation/StatusReplyBody.h"

class MessageDeliveredAckReplyBody : public StatusReplyBody {};

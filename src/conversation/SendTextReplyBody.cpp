/*
 * Extracts the message token from a send reply and recognises the short reply for a recipient who
 * is not a user. Construct lets StatusReplyBody parse the reply first, then scans the same bytes
 * for the token's digits. IsNotAUserText works on the raw bytes alone and needs no Construct.
 */
#include "conversation/SendTextReplyBody.h"

#include <string_view>

using Osp::Base::ByteBuffer;
using Osp::Base::String;

namespace {

constexpr std::string_view TOKEN_KEY = "\"message_token\":";
constexpr std::string_view NOT_A_USER_TEXT = "{\"status\":4}";

[[nodiscard]] std::string_view TextOf(const ByteBuffer& buffer)
{
    if (buffer.GetPointer() == nullptr) {
        return {};
    }
    // The view borrows the buffer's bytes, so the buffer must outlive it.
    return {reinterpret_cast<const char*>(buffer.GetPointer()), static_cast<std::size_t>(buffer.GetLimit())};
}

// The digits right after the first `"message_token":`, or nothing when no digit follows it there.
[[nodiscard]] std::string_view FindToken(std::string_view text)
{
    const std::size_t key = text.find(TOKEN_KEY);
    if (key == std::string_view::npos) {
        return {};
    }
    const std::size_t start = key + TOKEN_KEY.size();
    std::size_t end = start;
    // For "message_token":123,"status":1 this stops at the comma and yields 123; a blank or quote
    // after the colon yields nothing.
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
        ++end;
    }
    return text.substr(start, end - start);
}

}  // namespace

result SendTextReplyBody::Construct(const ByteBuffer& reply)
{
    // Cleared first so that a reused object cannot keep the token of an earlier reply.
    m_messageToken.Clear();
    const result r = StatusReplyBody::Construct(reply);
    // Depends on the base Construct having run, and ignores r: a JSON reply whose status failed to
    // read can still give a token.
    if (IsJson()) {
        m_messageToken = String(FindToken(TextOf(reply)));
    }
    return r;
}

bool SendTextReplyBody::IsNotAUserText(const ByteBuffer& reply)
{
    const std::string_view text = TextOf(reply);
    // Exact length is required, so even one extra blank makes the answer false.
    if (text.size() != NOT_A_USER_TEXT.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        char ch = text[i];
        if (ch >= 'A' && ch <= 'Z') {
            ch = static_cast<char>(ch - 'A' + 'a');
        }
        if (ch != NOT_A_USER_TEXT[i]) {
            return false;
        }
    }
    return true;
}

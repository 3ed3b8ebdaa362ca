/*
 * Turns the XML reply of an upload into a status, an object id and a reason. Construct parses the
 * bytes into a libxml2 tree, walks the direct children of the root and gathers the values in
 * locals, which reach the members only when the whole walk succeeded. IsAccepted judges those
 * stored values, while IsCorrectType searches the raw bytes and needs no parsing.
 */
#include "media/UploadFileReplyBody.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "conversation/ServiceId.h"
#include "pal/base/Integer.h"

using Osp::Base::ByteBuffer;
using Osp::Base::String;

namespace {

// Longer element texts are not a reply of the file host.
constexpr std::size_t MAX_TEXT_BYTES = 4096;

// Lets the unique_ptr in Construct free the whole tree on each of its return paths.
struct DocumentDeleter {
    void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};

// The element's own text and CDATA children; entity references are not followed.
[[nodiscard]] bool ReadText(const xmlNode* element, std::string& text)
{
    text.clear();
    for (const xmlNode* child = element->children; child != nullptr; child = child->next) {
        if ((child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) && child->content != nullptr) {
            text += reinterpret_cast<const char*>(child->content);
            // The limit holds for the sum of all pieces, not for each one: 4096 bytes pass, 4097
            // fail.
            if (text.size() > MAX_TEXT_BYTES) {
                return false;
            }
        }
    }
    return true;
}

[[nodiscard]] bool IsNamed(const xmlNode* node, const char* name)
{
    return std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

}  // namespace

bool UploadFileReplyBody::IsCorrectType(const ByteBuffer& reply)
{
    if (reply.GetPointer() == nullptr) {
        return false;
    }
    const std::string_view text(reinterpret_cast<const char*>(reply.GetPointer()),
                                static_cast<std::size_t>(reply.GetLimit()));
    return text.find("reply") != std::string_view::npos;
}

result UploadFileReplyBody::Construct(const ByteBuffer& reply)
{
    if (reply.GetPointer() == nullptr || reply.GetLimit() == 0) {
        return E_PARSING_FAILED;
    }
    // XML_PARSE_NOENT is left out on purpose of the flags: a reference to a declared entity then
    // stays a node of its own, which ReadText passes over.
    std::unique_ptr<xmlDoc, DocumentDeleter> document(
        xmlReadMemory(reinterpret_cast<const char*>(reply.GetPointer()), reply.GetLimit(), nullptr, nullptr,
                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!document) {
        return E_PARSING_FAILED;
    }
    const xmlNode* root = xmlDocGetRootElement(document.get());
    if (root == nullptr) {
        return E_PARSING_FAILED;
    }
    int status = 0;
    String objectId;
    String reason;
    // The name of the root is not checked and unknown children are ignored. When an element is
    // repeated, the last one wins.
    for (const xmlNode* child = root->children; child != nullptr; child = child->next) {
        if (child->type != XML_ELEMENT_NODE) {
            continue;
        }
        std::string text;
        if (!ReadText(child, text)) {
            return E_PARSING_FAILED;
        }
        if (IsNamed(child, "Status")) {
            String digits(text);
            digits.Trim();
            int value = 0;
            // A text of " 1 " is trimmed and gives 1; "abc" gives 0, which IsAccepted refuses.
            status = Osp::Base::Integer::Parse(digits, value) == E_SUCCESS ? value : 0;
        } else if (IsNamed(child, "object_id")) {
            objectId = String(text);
        } else if (IsNamed(child, "Reason")) {
            reason = String(text);
        }
    }
    m_status = status;
    m_objectId = objectId;
    m_reason = reason;
    return E_SUCCESS;
}

bool UploadFileReplyBody::IsAccepted() const
{
    return m_status == STATUS_ACCEPTED && ServiceId::IsValid(m_objectId);
}

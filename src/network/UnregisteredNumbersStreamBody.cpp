/*
 * Recognises the stream message that lists unregistered numbers and copies its array into a
 * vector, using one kind name for both the test and the parse.
 */
#include "network/UnregisteredNumbersStreamBody.h"

#include "network/StreamRecordReader.h"
#include "pal/web/json/JsonString.h"

namespace {
constexpr char KIND[] = "unregistered_numbers";
}

bool UnregisteredNumbersStreamBody::IsCorrectType(const Osp::Base::ByteBuffer& message)
{
    return StreamRecordReader::IsKind(message, KIND);
}

result UnregisteredNumbersStreamBody::Construct(const Osp::Base::ByteBuffer& message)
{
    // Keeps the parsed tree alive during the loop; the list and number pointers free nothing.
    std::unique_ptr<Osp::Web::Json::IJsonValue> root;
    Osp::Web::Json::JsonArray* list = nullptr;
    result r = StreamRecordReader::ParseKindArray(message, KIND, root, list);
    if (r != E_SUCCESS) return r;
    for (int i = 0; i < list->GetCount(); ++i) {
        Osp::Web::Json::JsonString* number = nullptr;
        if ((r = list->GetAt(i, number)) != E_SUCCESS) return r;
        // Appends, so a second Construct on the same object adds to the earlier numbers.
        m_numbers.push_back(*number);
    }
    return E_SUCCESS;
}

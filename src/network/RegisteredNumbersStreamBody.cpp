/*
 * Recognises a message by its kind and turns its array into number pairs, leaving the JSON checks
 * to StreamRecordReader.
 */
#include "network/RegisteredNumbersStreamBody.h"

#include "network/StreamRecordReader.h"

namespace {
constexpr char KIND[] = "registered_numbers";
}

bool RegisteredNumbersStreamBody::IsCorrectType(const Osp::Base::ByteBuffer& message)
{
    return StreamRecordReader::IsKind(message, KIND);
}

result RegisteredNumbersStreamBody::Construct(const Osp::Base::ByteBuffer& message)
{
    // Owns the parsed tree that list and its elements point into, so it must live until the loop
    // ends.
    std::unique_ptr<Osp::Web::Json::IJsonValue> root;
    Osp::Web::Json::JsonArray* list = nullptr;
    result r = StreamRecordReader::ParseKindArray(message, KIND, root, list);
    if (r != E_SUCCESS) return r;
    for (int i = 0; i < list->GetCount(); ++i) {
        Osp::Web::Json::JsonObject* element = nullptr;
        if ((r = list->GetAt(i, element)) != E_SUCCESS) return r;
        PairedNumber pair;
        if ((r = StreamRecordReader::ReadString(*element, "original_number", pair.originalNumber)) != E_SUCCESS) {
            return r;
        }
        if ((r = StreamRecordReader::ReadString(*element, "canonized_number", pair.canonizedNumber)) != E_SUCCESS) {
            return r;
        }
        // Pairs are appended and earlier ones are not cleared, so a second Construct on the same
        // object adds to the first result.
        m_numbers.push_back(pair);
    }
    return E_SUCCESS;
}

#pragma once
// Base of the address book's records: an id and a type. A record that is not (yet) in the address
// book has INVALID_RECORD_ID.
#include "pal/base/Object.h"
#include "pal/social/SocialTypes.h"

namespace pal::social {

class Record : public pal::base::Object {
public:
    ~Record() override = default;

    RecordId GetRecordId() const { return m_recordId; }
    RecordType GetRecordType() const { return m_recordType; }

protected:
    explicit Record(RecordType type) : m_recordType(type) {}
    Record(const Record&) = default;
    Record& operator=(const Record&) = default;

    RecordId m_recordId = INVALID_RECORD_ID;
    RecordType m_recordType;
};

}  // namespace pal::social

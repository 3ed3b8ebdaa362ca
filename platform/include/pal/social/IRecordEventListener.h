#pragma once
// Receives the address book's change events.
//
// Contract: every change (a contact added, changed or removed, by the application through
// Addressbook::UpdateContact, by editing the address-book file, or by a test) is delivered once to
// every constructed Addressbook that has a listener, later from the event loop, never inside the
// call that made the change. The record is valid only during the call. The two lists are new and
// belong to the callee, elements included: the first holds a copy of each added or changed record,
// the second a copy of each removed record (either may be empty).
#include "pal/base/collection/IList.h"
#include "pal/social/Record.h"
#include "pal/social/SocialTypes.h"

namespace pal::social {

class IRecordEventListener {
public:
    virtual ~IRecordEventListener() = default;
    virtual void OnRecordChangedN(RecordEventType eventType, RecordType recordType, Record& record,
                                  pal::base::collection::IList* pChangedRecords,
                                  pal::base::collection::IList* pRemovedRecords) = 0;
};

}  // namespace pal::social

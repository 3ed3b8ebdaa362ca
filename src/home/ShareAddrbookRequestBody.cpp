/*
 * Builds the request as a JSON tree and writes it into the object's own buffer. Construct adds one
 * entry per contact through AddEntry, attaches the finished list and the generation number to the
 * root with AddMember, and composes the text last. The first failure skips the remaining steps.
 * Ownership of each node moves to its parent only when the add succeeds, so until then the code
 * here has to free it.
 */
#include "home/ShareAddrbookRequestBody.h"

#include <memory>

#include "common/DebugLog.h"
#include "pal/base/collection/IList.h"
#include "pal/web/json/JsonArray.h"
#include "pal/web/json/JsonNumber.h"
#include "pal/web/json/JsonObject.h"
#include "pal/web/json/JsonString.h"
#include "pal/web/json/JsonWriter.h"

using Osp::Base::String;
using namespace Osp::Web::Json;

namespace {

const String KEY_ADDRESS_BOOK_LIST(L"address_book_list");
const String KEY_NAME(L"name");
const String KEY_PHONE_LIST(L"phone_list");
const String KEY_GENNUM(L"gennum");

// Adds value under key; the object takes it over only on success, so a failure frees it here.
[[nodiscard]] result AddMember(JsonObject& object, const String& key, IJsonValue* value)
{
    const result r = object.Add(&key, value);
    if (IsFailed(r)) {
        delete value;
    }
    return r;
}

[[nodiscard]] result AddEntry(JsonArray& list, const UserContact& contact)
{
    // Read from the record instead of through GetDisplayName, which returns trimmed text. A
    // contact without a record still gets an entry, with an empty name and an empty phone list.
    String name;
    auto phones = std::make_unique<JsonArray>();
    const Osp::Social::Contact* record = contact.GetContact();
    if (record != nullptr) {
        (void)record->GetValue(Osp::Social::CONTACT_PROPERTY_ID_DISPLAY_NAME, name);  // untrimmed
        std::unique_ptr<Osp::Base::Collection::IList> numbers(
            record->GetValuesN(Osp::Social::CONTACT_MPROPERTY_ID_PHONE_NUMBERS));
        for (int i = 0; numbers && i < numbers->GetCount(); ++i) {
            const auto* number = static_cast<const Osp::Social::PhoneNumber*>(numbers->GetAt(i));
            auto* text = new JsonString(number->GetPhoneNumber());
            const result r = phones->Add(text);
            if (IsFailed(r)) {
                delete text;
                // Deleting the list does not delete its elements, so RemoveAll(true) is needed on
                // this early return as well as after the loop.
                numbers->RemoveAll(true);
                return r;
            }
        }
        if (numbers) {
            numbers->RemoveAll(true);
        }
    }
    auto entry = std::make_unique<JsonObject>();
    result r = AddMember(*entry, KEY_NAME, new JsonString(name));
    if (!IsFailed(r)) {
        // AddMember takes the array over even on failure, hence release here; if the name failed,
        // phones still owns it.
        r = AddMember(*entry, KEY_PHONE_LIST, phones.release());
    }
    if (!IsFailed(r)) {
        // The entry is passed with get and released after success, so a failed add leaves it to
        // the unique_ptr.
        r = list.Add(entry.get());
    }
    if (!IsFailed(r)) {
        (void)entry.release();
    }
    return r;
}

}  // namespace

result ShareAddrbookRequestBody::Construct(const ContactList& contacts, int gennum)
{
    auto root = std::make_unique<JsonObject>();
    auto list = std::make_unique<JsonArray>();
    result r = E_SUCCESS;
    // With no contacts the loop does nothing and r stays E_SUCCESS, so the body has an empty
    // address_book_list. One failing contact stops the whole body.
    for (const UserContact& contact : contacts) {
        r = AddEntry(*list, contact);
        if (IsFailed(r)) {
            break;
        }
    }
    if (!IsFailed(r)) {
        r = AddMember(*root, KEY_ADDRESS_BOOK_LIST, list.release());
    }
    if (!IsFailed(r)) {
        r = AddMember(*root, KEY_GENNUM, new JsonNumber(gennum));
    }
    if (!IsFailed(r)) {
        r = JsonWriter::Compose(root.get(), *this);
    }
    DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"deleting json objects...");
    // The base class must be named because this class's own Construct hides it. Its result is
    // dropped so that the caller gets the original failure.
    if (IsFailed(r)) {
        (void)Osp::Base::ByteBuffer::Construct(0);
    }
    return r;
}

#pragma once
// What the streaming side hands to the contacts manager: contact joins and leaves, with the
// entries read before a parse failure. Register the implementer with
// TolvoApi::SetContactsConsumer. Records are valid only during the call.
class RegisteredNumbersStreamBody;
class UnregisteredNumbersStreamBody;

class IContactsStreamConsumer {
public:
    virtual ~IContactsStreamConsumer() = default;
    virtual void RegisterNumber(const RegisteredNumbersStreamBody& body) = 0;
    virtual void UnregisterNumber(const UnregisteredNumbersStreamBody& body) = 0;
};

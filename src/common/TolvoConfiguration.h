#pragma once
// The numbered configuration attributes, cached in memory. Reads never touch the database; every
// write goes to the database and the cache, and the cache keeps the new value even when the
// database refuses it (the caller gets the database's result).
//
// Key space: the fixed attributes use small positive keys. The per-conversation location-sharing
// flag of a peer whose phone digits form the number n is kept under the key -1 - n, so no phone
// number can ever land on a fixed attribute, and every digit string that fits 64 bits has a key.
#include <map>

#include "Osp.h"
#include "pal/base/String.h"

enum ConfigurationAttributeId : long long {
    CONFIGURATION_GENNUM = 1,              // stream generation number, decimal
    CONFIGURATION_ACCESS_TOKEN = 4,        // never logged
    CONFIGURATION_SERVER_ENVIRONMENT = 14, // 0, 1 or 2, decimal
};

class TolvoConfiguration {
public:
    static constexpr int SERVER_ENVIRONMENT_COUNT = 3;
    static constexpr int DEFAULT_SERVER_ENVIRONMENT = 2;
    // The device setting that names the environment used when attribute 14 is unusable.
    static const wchar_t* const SERVER_ENVIRONMENT_SETTING;

    // Created on first use, loading every stored attribute.
    static TolvoConfiguration* GetInstance();
    // Drops the instance; the next GetInstance loads the table again. Only tests and the final
    // clean-up call it.
    static void DestroyInstance();

    // "" when the key was never written.
    Osp::Base::String GetAttributeValue(long long key) const;
    result SetAttributeValue(long long key, const Osp::Base::String& value);

    // The key of a conversation's location-sharing flag: every decimal digit of phone, in order, read
    // as one number. False (key untouched) when phone has no digit or the number exceeds 64 bits.
    static bool MakeLocationKey(const Osp::Base::String& phone, long long& key);

    // Attribute 14 when it holds 0, 1 or 2; otherwise the configured default (itself kept in 0..2).
    int GetServerEnvironment() const;

    virtual ~TolvoConfiguration() = default;

private:
    TolvoConfiguration();
    TolvoConfiguration(const TolvoConfiguration&) = delete;
    TolvoConfiguration& operator=(const TolvoConfiguration&) = delete;

    static TolvoConfiguration* m_instance;
    std::map<long long, Osp::Base::String> m_attributes;
};

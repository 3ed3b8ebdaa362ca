/*
 * Keeps the configuration attributes in a map that is filled from DataManager when the instance is
 * first requested. Reads use the map alone, while SetAttributeValue writes through to the
 * database. MakeLocationKey and GetServerEnvironment turn a phone number into a key and stored
 * text into a checked number.
 */
#include "common/TolvoConfiguration.h"

#include <climits>

#include "common/DataManager.h"
#include "common/DebugLog.h"
#include "pal/base/Integer.h"
#include "pal/system/DeviceModel.h"

using Osp::Base::Integer;
using Osp::Base::String;

const wchar_t* const TolvoConfiguration::SERVER_ENVIRONMENT_SETTING = L"server.default_environment";
TolvoConfiguration* TolvoConfiguration::m_instance = nullptr;

namespace {

// environment is written only on success; text that is not a number and values outside 0..2 are
// both refused.
[[nodiscard]] bool ParseEnvironment(const String& text, int& environment)
{
    int value = 0;
    if (IsFailed(Integer::Parse(text, value)) || value < 0 || value >= TolvoConfiguration::SERVER_ENVIRONMENT_COUNT) {
        return false;
    }
    environment = value;
    return true;
}

}  // namespace

TolvoConfiguration* TolvoConfiguration::GetInstance()
{
    if (m_instance == nullptr) {
        m_instance = new TolvoConfiguration();
    }
    return m_instance;
}

void TolvoConfiguration::DestroyInstance()
{
    delete m_instance;
    m_instance = nullptr;
}

TolvoConfiguration::TolvoConfiguration()
{
    // A failed load keeps what was read before the failure.
    result r = DataManager::GetInstance()->LoadConfiguration(m_attributes);
    if (IsFailed(r)) {
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"configuration not loaded: %s",
                                        GetErrorMessage(r));
    }
}

String TolvoConfiguration::GetAttributeValue(long long key) const
{
    auto found = m_attributes.find(key);
    return found == m_attributes.end() ? String() : found->second;
}

result TolvoConfiguration::SetAttributeValue(long long key, const String& value)
{
    // Decided before the cache is written, since afterwards the key would always be found and a
    // new attribute would never be inserted.
    const bool insert = m_attributes.find(key) == m_attributes.end();
    result r = DataManager::GetInstance()->UpdateAttribute(key, value, insert);
    m_attributes[key] = value;
    return r;
}

bool TolvoConfiguration::MakeLocationKey(const String& phone, long long& key)
{
    long long number = 0;
    bool anyDigit = false;
    for (char16_t ch : phone.ToU16()) {
        // Separators and a leading plus are skipped, so "+1 (23)" reads as 123 and gives the key
        // -124.
        if (ch < u'0' || ch > u'9') {
            continue;
        }
        const int digit = ch - u'0';
        // Tests for overflow before it can happen: at 922337203685477580 a further 7 still fits,
        // but an 8 is refused.
        if (number > (LLONG_MAX - digit) / 10) {
            return false;
        }
        number = number * 10 + digit;
        anyDigit = true;
    }
    if (!anyDigit) {
        return false;
    }
    // Zero maps to -1 and LLONG_MAX to LLONG_MIN, so the subtraction cannot overflow.
    key = -1 - number;
    return true;
}

int TolvoConfiguration::GetServerEnvironment() const
{
    int environment = DEFAULT_SERVER_ENVIRONMENT;
    auto stored = m_attributes.find(CONFIGURATION_SERVER_ENVIRONMENT);
    // A stored "7" parses but is out of range, so the device setting decides; if that is unusable
    // too, the result is 2.
    if (stored != m_attributes.end() && ParseEnvironment(stored->second, environment)) {
        return environment;
    }
    const String configured = pal::system::DeviceModel::GetInstance().GetSetting(
        String(SERVER_ENVIRONMENT_SETTING), Integer::ToString(DEFAULT_SERVER_ENVIRONMENT));
    if (!ParseEnvironment(configured, environment)) {
        environment = DEFAULT_SERVER_ENVIRONMENT;
    }
    return environment;
}

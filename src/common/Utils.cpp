#include "common/Utils.h"

#include <memory>

#include "pal/base/Boolean.h"
#include "pal/base/Integer.h"
#include "pal/base/LongLong.h"
#include "pal/system/SettingInfo.h"
#include "pal/system/SystemTime.h"

using namespace Osp::Base;
using namespace Osp::Base::Collection;
using namespace Osp::System;

namespace {

const char16_t HEX_DIGITS[] = u"0123456789ABCDEF";

// -1 for a character that is no hexadecimal digit.
int HexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    return -1;
}

bool IsSameDay(const DateTime& a, const DateTime& b)
{
    return a.GetDay() == b.GetDay() && a.GetMonth() == b.GetMonth() && a.GetYear() == b.GetYear();
}

Object* CopyBoxedValue(const Object* element)
{
    if (const auto* value = dynamic_cast<const Integer*>(element)) return new Integer(value->value);
    if (const auto* value = dynamic_cast<const LongLong*>(element)) return new LongLong(value->value);
    if (const auto* value = dynamic_cast<const String*>(element)) return new String(*value);
    if (const auto* value = dynamic_cast<const Boolean*>(element)) return new Boolean(value->value);
    return nullptr;
}

}  // namespace

Utils* Utils::m_instance = nullptr;

Utils* Utils::GetInstance()
{
    if (m_instance == nullptr) {
        m_instance = new Utils();
    }
    return m_instance;
}

void Utils::FreePointer(Object* p)
{
    delete p;
}

String Utils::DatetimeToString(DateTime t)
{
    const String text = t.ToString();
    DateTime now;
    (void)SystemTime::GetCurrentTime(WALL_TIME, now);

    int blank = 0;
    if (IsFailed(text.IndexOf(L' ', 0, blank))) {
        return text;
    }
    String part;
    if (IsSameDay(t, now)) {
        int colon = 0;
        if (IsFailed(text.LastIndexOf(L':', text.GetLength() - 1, colon)) || colon <= blank) {
            return text;
        }
        (void)text.SubString(blank + 1, colon - blank - 1, part);
    } else {
        (void)text.SubString(0, blank, part);
    }
    return part;
}

String Utils::ByteBufferToStringHex(ByteBuffer& b)
{
    b.Rewind();
    String hex;
    for (int i = 0; i < b.GetLimit(); ++i) {
        byte value = 0;
        (void)b.GetByte(i, value);
        hex.Append(HEX_DIGITS[value >> 4]);
        hex.Append(HEX_DIGITS[value & 0x0F]);
    }
    return hex;
}

ByteBuffer* Utils::StringHexToByteBufferN(String hex)
{
    const int count = hex.GetLength() / 2;
    auto buffer = std::make_unique<ByteBuffer>();
    if (IsFailed(buffer->Construct(count))) {
        return nullptr;
    }
    for (int i = 0; i < count; ++i) {
        const int high = HexValue(hex[2 * i]);
        const int low = HexValue(hex[2 * i + 1]);
        const int value = high < 0 || low < 0 ? 0 : high * 16 + low;
        (void)buffer->SetByte(i, static_cast<byte>(value));
    }
    return buffer.release();
}

ArrayList* Utils::CopyArrayN(ArrayList* list)
{
    if (list == nullptr) {
        return nullptr;
    }
    auto copy = std::make_unique<ArrayList>();
    (void)copy->Construct(list->GetCount());
    for (int i = 0; i < list->GetCount(); ++i) {
        Object* element = CopyBoxedValue(list->GetAt(i));
        if (element != nullptr && IsFailed(copy->Add(element))) {
            delete element;
        }
    }
    return copy.release();
}

bool Utils::IsInternetAvailable()
{
    String networkType;
    const result r = SettingInfo::GetValue(L"NetworkType", networkType);
    if (!IsFailed(r) && !networkType.IsEmpty() && !networkType.Equals(String(L"NoService"), false) &&
        !networkType.Equals(String(L"Emergency"), false)) {
        return true;
    }
    bool wifiActivated = false;
    (void)SettingInfo::GetValue(L"WiFiActivated", wifiActivated);
    return wifiActivated;
}

/*
 * Stateless helpers for time stamps, hexadecimal text, boxed lists, bitmaps and message boxes.
 * Lists and bitmaps are built on the heap and handed to the caller, who has to release them. The
 * three MakeConversationArgsN overloads start from the same NewContactArgs list and append entries
 * by position, so the order of the Add calls is a contract with whoever reads the list by index.
 * The bitmap helpers report failure with a null pointer plus the last result, and RotateBitmapN
 * copies the pixels out under a lock before it rotates them.
 */
#include "common/Utils.h"

#include <memory>

#include "pal/base/Boolean.h"
#include "pal/base/Integer.h"
#include "pal/base/LongLong.h"
#include "pal/app/AppResource.h"
#include "pal/content/ContentManagerUtil.h"
#include "pal/content/ImageMetadata.h"
#include "pal/graphics/Bitmap.h"
#include "pal/graphics/BufferInfo.h"
#include "pal/graphics/Canvas.h"
#include "pal/graphics/EnrichedText.h"
#include "pal/graphics/Font.h"
#include "pal/graphics/TextElement.h"
#include "pal/media/ImageUtil.h"
#include "home/UserContact.h"
#include "settings/SettingsStore.h"
#include "pal/system/SettingInfo.h"
#include "pal/system/SystemTime.h"

using namespace Osp::Base;
using namespace Osp::Base::Collection;
using namespace Osp::System;

namespace {

// Indexed directly by a four-bit value, so the digits must stay in ascending order.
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
    // The time of day is ignored: 00:01 and 23:59 of one date count as the same day.
    return a.GetDay() == b.GetDay() && a.GetMonth() == b.GetMonth() && a.GetYear() == b.GetYear();
}

// The type of the copy is found by trial casts. A null element fails each cast and so gives null,
// like an unsupported type. The caller owns the result.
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
    // Deleting null does nothing, so callers need no check of their own.
    delete p;
}

String Utils::DatetimeToString(DateTime t)
{
    const String text = t.ToString();
    DateTime now;
    (void)SystemTime::GetCurrentTime(WALL_TIME, now);

    int blank = 0;
    // The blank parts date from time. Text without one can't be split and is returned whole.
    if (IsFailed(text.IndexOf(L' ', 0, blank))) {
        return text;
    }
    String part;
    if (IsSameDay(t, now)) {
        int colon = 0;
        // The last colon stands before the seconds. For "01/02/2024 14:05:09" the blank is at 10
        // and the colon at 16, so five characters from 11 give "14:05". A colon at or before the
        // blank would make that length negative or zero.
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
        // High half first: 0x3C gives 3 and 12, hence "3C".
        hex.Append(HEX_DIGITS[value >> 4]);
        hex.Append(HEX_DIGITS[value & 0x0F]);
    }
    return hex;
}

ByteBuffer* Utils::StringHexToByteBufferN(String hex)
{
    // Integer division drops an odd last character, so index 2 * i + 1 stays inside the string.
    const int count = hex.GetLength() / 2;
    auto buffer = std::make_unique<ByteBuffer>();
    if (IsFailed(buffer->Construct(count))) {
        return nullptr;
    }
    for (int i = 0; i < count; ++i) {
        const int high = HexValue(hex[2 * i]);
        const int low = HexValue(hex[2 * i + 1]);
        // "7f" gives 7 * 16 + 15 = 127. One bad digit makes the whole byte 0, so later bytes keep
        // their positions.
        const int value = high < 0 || low < 0 ? 0 : high * 16 + low;
        (void)buffer->SetByte(i, static_cast<byte>(value));
    }
    // Until this release the unique_ptr owns the buffer and frees it on the early return above.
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
        // Null here means an element that can't be copied. Skipping it closes the gap, so later
        // elements move to a lower index than in the source list.
        Object* element = CopyBoxedValue(list->GetAt(i));
        if (element != nullptr && IsFailed(copy->Add(element))) {
            // A copy the list refused has no other owner, so it's freed here.
            delete element;
        }
    }
    return copy.release();
}

bool Utils::IsInternetAvailable()
{
    String networkType;
    const result r = SettingInfo::GetValue(L"NetworkType", networkType);
    // A failed or empty reading counts as no mobile service and leads on to the Wi-Fi check. The
    // false argument compares without regard to case.
    if (!IsFailed(r) && !networkType.IsEmpty() && !networkType.Equals(String(L"NoService"), false) &&
        !networkType.Equals(String(L"Emergency"), false)) {
        return true;
    }
    // Starts as false so that a failed read reports no connection.
    bool wifiActivated = false;
    (void)SettingInfo::GetValue(L"WiFiActivated", wifiActivated);
    return wifiActivated;
}

namespace {

// Three characters long, to match the length GetImageN cuts out after the dot.
const wchar_t* const JPEG_IMAGE = L"jpg";
constexpr int CONVERSATION_ARGS_CAPACITY = 3;
constexpr int FORWARD_ARGS_CAPACITY = 5;

String ServiceNumber(const UserContact& c, int numberIndex)
{
    if (numberIndex == 0) {
        return c.GetTolvoNumber();
    }
    const auto& others = c.GetOtherTolvoNumbers();
    // Index 1 is the first further number, others[0]. With two further numbers, index 3 gives 2 >=
    // 2 and so an empty string. The negative test comes first because the cast to size_t would
    // turn a negative value into a huge one.
    if (numberIndex < 0 || static_cast<size_t>(numberIndex - 1) >= others.size()) {
        return String();
    }
    return others[numberIndex - 1];
}

// Puts the record id at index 0 and the name at index 1, the places
// ConversationForm::OpenActivationArgs reads them from. The capacity is the number of entries the
// calling overload expects to reach.
ArrayList* NewContactArgs(const UserContact& c, int capacity)
{
    auto* list = new ArrayList();
    list->Construct(capacity);
    list->Add(new LongLong(c.GetRecordId()));
    list->Add(new String(c.GetDisplayName()));
    return list;
}
constexpr int DEBUG_MODE_MESSAGE_MS = 2000;

}  // namespace

ArrayList* Utils::MakeConversationArgsN(const UserContact& c, String phone)
{
    ArrayList* list = NewContactArgs(c, CONVERSATION_ARGS_CAPACITY);
    if (phone.GetLength() > 0) {
        list->Add(new String(phone));
    }
    return list;
}

ArrayList* Utils::MakeConversationArgsN(const UserContact& c, int numberIndex)
{
    ArrayList* list = NewContactArgs(c, CONVERSATION_ARGS_CAPACITY);
    // The number is added even when it's empty, so the list has three entries whatever the index.
    // The overload that takes a phone leaves an empty one out.
    list->Add(new String(ServiceNumber(c, numberIndex)));
    return list;
}

ArrayList* Utils::MakeConversationArgsN(const UserContact& c, int option, const String& text, int numberIndex)
{
    ArrayList* list = NewContactArgs(c, FORWARD_ARGS_CAPACITY);
    list->Add(new String(ServiceNumber(c, numberIndex)));
    // Five entries mark a forward: ConversationForm reads the option at index 3 and the text at
    // index 4.
    list->Add(new Integer(option));
    list->Add(new String(text));
    return list;
}

Osp::Graphics::Bitmap* Utils::GetImageN(String path)
{
    using namespace Osp::Graphics;
    BitmapPixelFormat format = BITMAP_PIXEL_FORMAT_ARGB8888;
    int dot = -1;
    if (path.IndexOf(L'.', 0, dot) == E_SUCCESS) {
        String extension;
        // A path with no dot, or with fewer than three characters after it, keeps ARGB8888. The
        // comparison respects case, so "JPG" does too.
        if (path.SubString(dot + 1, 3, extension) == E_SUCCESS && extension.Equals(String(JPEG_IMAGE), true)) {
            format = BITMAP_PIXEL_FORMAT_RGB565;
        }
    }
    return Osp::App::AppResource::GetInstance()->GetBitmapN(path, format);
}

void Utils::DrawEnrichedText(Osp::Graphics::EnrichedText& text, String s, Osp::Graphics::Canvas* canvas,
                             Osp::Graphics::TextElement& element, Osp::Graphics::Point at, Osp::Graphics::Color colour,
                             Osp::Graphics::Font* font, Osp::Graphics::Dimension size, bool wrapByWord)
{
    using namespace Osp::Graphics;
    text.Construct(size);
    text.SetHorizontalAlignment(TEXT_ALIGNMENT_LEFT);
    text.SetVerticalAlignment(TEXT_ALIGNMENT_MIDDLE);
    text.SetTextWrapStyle(wrapByWord ? TEXT_WRAP_WORD_WRAP : TEXT_WRAP_NONE);
    text.SetTextAbbreviationEnabled(true);
    element.Construct(s);
    element.SetText(s);
    if (font != nullptr) {
        element.SetFont(*font);
    }
    element.SetTextColor(colour);
    text.Add(element);
    if (canvas != nullptr) {
        canvas->DrawText(at, text);
    }
    // The element belongs to the caller, so it must not stay in the text after the call, or the
    // next string would be laid out together with this one.
    text.Remove(element);
    element.SetText(String(""));
}

int Utils::GetOrientationBitmap(String path)
{
    if (path.GetLength() == 0) {
        return -1;
    }
    // The metadata object is new and owned here. The unique_ptr frees it once the orientation has
    // been read.
    std::unique_ptr<Osp::Content::ImageMetadata> metadata(Osp::Content::ContentManagerUtil::GetImageMetaN(path));
    return metadata != nullptr ? metadata->GetOrientation() : -1;
}

Osp::Graphics::Bitmap* Utils::RotateBitmapN(Osp::Graphics::Bitmap& b)
{
    using namespace Osp::Graphics;
    BufferInfo info;
    result r = b.Lock(info);
    if (r != E_SUCCESS) {
        SetLastResult(r);
        return nullptr;
    }
    // Bytes of real pixels per row, without padding: 100 pixels of 32 bits give 400, and 50 such
    // rows a total of 20000.
    const int rowBytes = info.width * info.bitsPerPixel / 8;
    const int total = rowBytes * info.height;
    ByteBuffer source;
    ByteBuffer rotated;
    if (total <= 0 || source.Construct(total) != E_SUCCESS || rotated.Construct(total) != E_SUCCESS) {
        // Each way out after a successful Lock has to unlock the bitmap.
        b.Unlock();
        SetLastResult(E_OUT_OF_MEMORY);
        return nullptr;
    }
    const auto* pixels = static_cast<const byte*>(info.pPixels);
    // When the pitch equals the row size the pixels are one block. Otherwise each row is copied
    // alone to skip its padding: with a pitch of 48 and 40 pixel bytes, 8 bytes are left out.
    if (info.pitch == rowBytes) {
        source.SetArray(pixels, 0, total);
    } else {
        for (int row = 0; row < info.height; ++row) {
            source.SetArray(pixels + static_cast<long>(row) * info.pitch, 0, rowBytes);
        }
    }
    const Dimension size(info.width, info.height);
    // The pixels are in source now, so the lock can end before the slower rotation.
    b.Unlock();
    // Sets the limit to the bytes written and the position back to 0. Without it Rotate would
    // start reading at the end of the data.
    source.Flip();
    r = Osp::Media::ImageUtil::Rotate(source, rotated, size, Osp::Media::IMAGE_ROTATION_90,
                                      Osp::Media::MEDIA_PIXEL_FORMAT_ARGB8888);
    if (r != E_SUCCESS) {
        SetLastResult(r);
        return nullptr;
    }
    auto* result = new Bitmap();
    // A quarter turn swaps the sides, so 100 x 50 becomes 50 x 100.
    r = result->Construct(rotated, Dimension(size.height, size.width), BITMAP_PIXEL_FORMAT_ARGB8888, BUFFER_SCALING_NONE);
    if (r != E_SUCCESS) {
        delete result;
        SetLastResult(r);
        return nullptr;
    }
    SetLastResult(E_SUCCESS);
    return result;
}

void Utils::ShowMessageBox(String title, String text, Osp::Ui::Controls::MessageBoxStyle style, int timeoutMs)
{
    Osp::Ui::Controls::MessageBox box;
    // Negative time-outs are turned into 0, since the cast to unsigned would make them very long.
    box.Construct(title, text, style, timeoutMs > 0 ? static_cast<unsigned long>(timeoutMs) : 0);
    int modalResult = 0;
    box.ShowAndWait(modalResult);
}

void Utils::ToggleDebugMode()
{
    SettingsStore* store = SettingsStore::GetInstance();
    store->SetDebugMode(!store->IsDebugModeEnabled());
    // The state is read back from the store, so the box shows what's in effect after the change.
    ShowMessageBox(String(""), String(store->IsDebugModeEnabled() ? L"On" : L"Off"), Osp::Ui::Controls::MSGBOX_STYLE_NONE,
                   DEBUG_MODE_MESSAGE_MS);
}

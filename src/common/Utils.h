#pragma once
// Helpers shared by several screens and engines. Every operation is static; the instance exists for
// the few helpers that need a platform listener.
#include "Osp.h"
#include "pal/base/ByteBuffer.h"
#include "pal/base/DateTime.h"
#include "pal/base/String.h"
#include "pal/base/collection/ArrayList.h"
#include "pal/graphics/Color.h"
#include "pal/graphics/Dimension.h"
#include "pal/graphics/Point.h"
#include "pal/ui/controls/MessageBox.h"

namespace pal::graphics { class Bitmap; class Canvas; class EnrichedText; class Font; class TextElement; }
class UserContact;

class Utils {
public:
    static Utils* GetInstance();
    virtual ~Utils() = default;

    static void FreePointer(Osp::Base::Object* p);

    // A list time stamp: "HH:MM" for a time of today (wall clock), "MM/DD/YYYY" otherwise.
    static Osp::Base::String DatetimeToString(Osp::Base::DateTime t);

    // Rewinds b and gives its bytes up to the limit as two uppercase hexadecimal digits each.
    static Osp::Base::String ByteBufferToStringHex(Osp::Base::ByteBuffer& b);
    // A new buffer of length / 2 bytes (position 0, limit = capacity); a pair that is not two
    // hexadecimal digits gives 0, an odd last character is ignored.
    static Osp::Base::ByteBuffer* StringHexToByteBufferN(Osp::Base::String hex);

    // A new list holding copies of the Integer, LongLong, String and Boolean elements, in order;
    // other elements and nulls are left out. Null for null. The caller owns list and elements.
    static Osp::Base::Collection::ArrayList* CopyArrayN(Osp::Base::Collection::ArrayList* list);

    // True on a mobile network with service; without service (or unknown), whether Wi-Fi is on.
    static bool IsInternetAvailable();

    // Screen helpers.

    // The arguments that open a conversation (ConversationArgs): [LongLong record id, String display
    // name] and the String phone when it is not empty.
    static Osp::Base::Collection::ArrayList* MakeConversationArgsN(const UserContact& c, Osp::Base::String phone);
    // [record id, name, number]: the primary service number for index 0, else further number
    // index - 1; an index without a number gives an empty number.
    static Osp::Base::Collection::ArrayList* MakeConversationArgsN(const UserContact& c, int numberIndex);
    // The forward list: [record id, name, number as above, Integer option, String text].
    static Osp::Base::Collection::ArrayList* MakeConversationArgsN(const UserContact& c, int option,
                                                                   const Osp::Base::String& text, int numberIndex);

    // A new bitmap of the package's picture (RGB565 for ".jpg", ARGB8888 otherwise); null with the
    // last result when the picture is missing.
    static Osp::Graphics::Bitmap* GetImageN(Osp::Base::String path);
    // Lays s out in a box of size (left aligned, vertically centred, one abbreviated line or wrapped
    // by word) and draws it at at; the element is taken out of the text again and emptied.
    static void DrawEnrichedText(Osp::Graphics::EnrichedText& text, Osp::Base::String s, Osp::Graphics::Canvas* canvas,
                                 Osp::Graphics::TextElement& element, Osp::Graphics::Point at,
                                 Osp::Graphics::Color colour, Osp::Graphics::Font* font, Osp::Graphics::Dimension size,
                                 bool wrapByWord);
    // The picture's orientation from its metadata (6: turned a quarter clockwise); -1 for an empty
    // path or a picture without metadata.
    static int GetOrientationBitmap(Osp::Base::String path);
    // A new bitmap of b turned a quarter clockwise (width and height swapped); null with the last
    // result on failure.
    static Osp::Graphics::Bitmap* RotateBitmapN(Osp::Graphics::Bitmap& b);
    // A modal message box; returns when it is answered or its time-out passes.
    static void ShowMessageBox(Osp::Base::String title, Osp::Base::String text,
                               Osp::Ui::Controls::MessageBoxStyle style, int timeoutMs);
    // Flips and saves debug mode, then says "On" or "Off" for two seconds.
    static void ToggleDebugMode();

private:
    Utils() = default;

    static Utils* m_instance;
};

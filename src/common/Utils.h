#pragma once
// Helpers shared by several screens and engines. Every operation is static; the instance exists for
// the few helpers that need a platform listener.
#include "Osp.h"
#include "pal/base/ByteBuffer.h"
#include "pal/base/DateTime.h"
#include "pal/base/String.h"
#include "pal/base/collection/ArrayList.h"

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

private:
    Utils() = default;

    static Utils* m_instance;
};

// The address-book file reader over arbitrary bytes. The writer's text reads back as the same
// cards: writing what was read a second time gives the same text.
#include <cstddef>
#include <cstdint>

#include <QByteArray>

#include "FuzzInput.h"
#include "VCard_p.h"

using pal::social::internal::VCard;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto cards = VCard::Parse(text);
    const QByteArray written = VCard::Write(cards);
    const auto again = VCard::Parse(written);
    FuzzInput::Check(again.size() == cards.size(), "every written card reads back");
    FuzzInput::Check(VCard::Write(again) == written, "write, read, write is stable");
    return 0;
}

#pragma once
// Inside the platform layer only: reading and writing the address-book file (vCard 2.1, 3.0 and
// 4.0 as far as the book keeps: FN (or N), TEL, EMAIL, PHOTO, UID).
#include <QByteArray>
#include <QString>
#include <vector>

#include "pal/social/Contact.h"

namespace pal::social::internal {

struct StoredCard {
    QString uid;  // empty when the card has none
    Contact contact;
};

class VCard {
public:
    // Every card of the text in order; lines it does not understand are skipped, a card without
    // END is taken up to the end of the text. Record ids are left unset.
    [[nodiscard]] static std::vector<StoredCard> Parse(const QByteArray& text);
    // vCard 3.0 text of the cards, CRLF line ends, lines folded at 75 bytes.
    [[nodiscard]] static QByteArray Write(const std::vector<StoredCard>& cards);
};

}  // namespace pal::social::internal

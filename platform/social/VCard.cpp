/*
 * Turns vCard text into StoredCard objects and back. Reading goes from physical lines to logical
 * ones, then to a name, parameters and a raw value, which ApplyLine decodes and stores in the
 * current card. Decoding has a fixed order: quoted-printable first, then splitting into
 * components, and backslash escapes last. Writing escapes each text value and folds the lines so
 * that the reading side restores them.
 */
#include "VCard_p.h"

#include <QList>
#include <QStringList>

#include "ContactAccess_p.h"

namespace pal::social::internal {

namespace {

// Counted in bytes without the line break.
constexpr int FOLD_WIDTH = 75;

struct ContentLine {
    QByteArray name;              // upper case, group prefix removed
    QList<QByteArray> types;      // upper case, from TYPE=a,b, TYPE=a;TYPE=b or bare 2.1 parameters
    QByteArray encoding;          // upper case
    bool uriValue = false;        // VALUE=uri
    QByteArray value;
};

// Only the part before the first colon counts, so a value that merely mentions the encoding does
// not match.
[[nodiscard]] bool IsQuotedPrintableHead(const QByteArray& line)
{
    const int colon = line.indexOf(':');
    return colon > 0 && line.left(colon).toUpper().contains("QUOTED-PRINTABLE");
}

// Logical lines: folded lines joined, and quoted-printable soft line breaks ("=" at the end) joined.
[[nodiscard]] QList<QByteArray> UnfoldedLines(const QByteArray& text)
{
    QList<QByteArray> lines;
    bool joinNext = false;
    for (QByteArray raw : text.split('\n')) {
        if (raw.endsWith('\r')) {
            raw.chop(1);
        }
        // Tested before folding, because after a soft break a leading blank belongs to the text.
        // With a quoted-printable head, a line ending in "ab=" followed by "cd" becomes "abcd".
        if (!lines.isEmpty() && joinNext) {
            lines.last().chop(1);  // the soft break's "="
            lines.last().append(raw);
        } else if (!lines.isEmpty() && !raw.isEmpty() && (raw[0] == ' ' || raw[0] == '\t')) {
            lines.last().append(raw.mid(1));
        } else {
            lines.append(raw);
        }
        // The head must be checked as well: base64 data may also end in "=", and the line after it
        // must stay separate. Looking at the joined line lets a value run over several soft
        // breaks.
        joinNext = lines.last().endsWith('=') && IsQuotedPrintableHead(lines.last());
    }
    return lines;
}

// Splits on sep outside double quotes.
[[nodiscard]] QList<QByteArray> SplitOutsideQuotes(const QByteArray& text, char sep)
{
    QList<QByteArray> parts;
    QByteArray current;
    bool quoted = false;
    for (char c : text) {
        // The quotes themselves are dropped, so TYPE="a;b" comes out as the one part TYPE=a;b.
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        if (c == sep && !quoted) {
            parts.append(current);
            current.clear();
            continue;
        }
        current.append(c);
    }
    parts.append(current);
    return parts;
}

// Splits item1.TEL;TYPE=cell:123 into the name TEL, the type CELL and the value 123. Returns false
// for a line with no name before a colon, which covers blank lines; the value is left undecoded.
[[nodiscard]] bool ParseContentLine(const QByteArray& line, ContentLine& out)
{
    int colon = -1;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        // A colon inside a quoted parameter does not end the head.
        if (line[i] == '"') {
            quoted = !quoted;
        } else if (line[i] == ':' && !quoted) {
            colon = i;
            break;
        }
    }
    if (colon <= 0) {
        return false;
    }
    const QList<QByteArray> head = SplitOutsideQuotes(line.left(colon), ';');
    out.name = head[0].trimmed().toUpper();
    const int dot = out.name.lastIndexOf('.');
    if (dot >= 0) {
        out.name = out.name.mid(dot + 1);
    }
    for (int i = 1; i < head.size(); ++i) {
        const QByteArray parameter = head[i].trimmed();
        const int equals = parameter.indexOf('=');
        // A parameter without "=" is treated as a type, so TEL;CELL:123 reads like
        // TEL;TYPE=CELL:123.
        const QByteArray key = equals < 0 ? QByteArray("TYPE") : parameter.left(equals).trimmed().toUpper();
        const QByteArray value = (equals < 0 ? parameter : parameter.mid(equals + 1)).trimmed().toUpper();
        if (key == "TYPE") {
            for (const QByteArray& type : value.split(',')) {
                out.types.append(type.trimmed());
            }
        } else if (key == "ENCODING") {
            out.encoding = value;
        } else if (key == "VALUE") {
            out.uriValue = value == "URI";
        }
    }
    // A bare 2.1 parameter may name the encoding.
    for (const QByteArray& type : out.types) {
        if (type == "QUOTED-PRINTABLE" || type == "BASE64" || type == "B") {
            out.encoding = type;
        }
    }
    out.value = line.mid(colon + 1);
    return true;
}

// Works on bytes, since one character may take several: =C3=A9 gives the two bytes C3 A9, which
// Unescape later reads as one UTF-8 character. An "=" without two hex digits after it is kept as
// text.
[[nodiscard]] QByteArray DecodeQuotedPrintable(const QByteArray& text)
{
    QByteArray out;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == '=' && i + 2 < text.size()) {
            bool ok = false;
            const int byte = text.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                out.append(static_cast<char>(byte));
                i += 2;
                continue;
            }
        }
        out.append(text[i]);
    }
    return out;
}

// A backslash followed by n or N becomes a line break; before any other character it is dropped
// and that character kept. A single backslash at the very end stays.
[[nodiscard]] QString Unescape(const QByteArray& raw)
{
    const QString text = QString::fromUtf8(raw);
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\\') && i + 1 < text.size()) {
            const QChar next = text[++i];
            out.append(next == QLatin1Char('n') || next == QLatin1Char('N') ? QChar(QLatin1Char('\n')) : next);
        } else {
            out.append(text[i]);
        }
    }
    return out;
}

// The components of a structured value (N), split on unescaped ";".
[[nodiscard]] QList<QByteArray> SplitComponents(const QByteArray& raw)
{
    QList<QByteArray> parts;
    QByteArray current;
    for (int i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\\' && i + 1 < raw.size()) {
            // The backslash is kept with its character, because Unescape still has to run on each
            // part. Doe\;Roe;Ann splits into Doe\;Roe and Ann.
            current.append(raw[i]).append(raw[i + 1]);
            ++i;
        } else if (raw[i] == ';') {
            parts.append(current);
            current.clear();
        } else {
            current.append(raw[i]);
        }
    }
    parts.append(current);
    return parts;
}

[[nodiscard]] pal::base::String ToString(const QString& text)
{
    return pal::base::String(text.toStdU16String());
}

[[nodiscard]] QString ToQString(const pal::base::String& text)
{
    return QString::fromStdU16String(text.ToU16());
}

// The order of the tests decides when a number has several types: HOME,FAX is a fax and WORK,CELL
// a mobile number.
[[nodiscard]] PhoneNumberType PhoneType(const QList<QByteArray>& types)
{
    if (types.contains("CELL") || types.contains("MOBILE")) {
        return PHONENUMBER_TYPE_MOBILE;
    }
    if (types.contains("FAX")) {
        return PHONENUMBER_TYPE_HOME_FAX;
    }
    if (types.contains("HOME")) {
        return PHONENUMBER_TYPE_HOME;
    }
    if (types.contains("WORK")) {
        return PHONENUMBER_TYPE_WORK;
    }
    return PHONENUMBER_TYPE_OTHER;
}

// HOME and PERSONAL both mean a personal address; MailTypeParameter writes it back as HOME.
[[nodiscard]] EmailType MailType(const QList<QByteArray>& types)
{
    if (types.contains("HOME") || types.contains("PERSONAL")) {
        return EMAIL_TYPE_PERSONAL;
    }
    if (types.contains("WORK")) {
        return EMAIL_TYPE_WORK;
    }
    return EMAIL_TYPE_OTHER;
}

// Accepts base64 named by the ENCODING parameter or carried in a data: URI, where the data starts
// after the first comma. An empty result tells ApplyLine to set no picture.
[[nodiscard]] QByteArray PhotoBytes(const ContentLine& line)
{
    if (line.encoding == "B" || line.encoding == "BASE64") {
        return QByteArray::fromBase64(line.value.trimmed());
    }
    const int comma = line.value.indexOf(',');
    if (line.value.startsWith("data:") && comma > 0 && line.value.left(comma).endsWith(";base64")) {
        return QByteArray::fromBase64(line.value.mid(comma + 1).trimmed());
    }
    return {};  // a picture by reference is not kept
}

// Applies one content line to the card being read; N is remembered for a card without FN.
void ApplyLine(const ContentLine& line, StoredCard& card, QString& structuredName, bool& hasFullName)
{
    const QByteArray value = line.encoding == "QUOTED-PRINTABLE" ? DecodeQuotedPrintable(line.value) : line.value;
    if (line.name == "FN") {
        (void)card.contact.SetValue(CONTACT_PROPERTY_ID_DISPLAY_NAME, ToString(Unescape(value)));
        hasFullName = true;
    } else if (line.name == "N") {
        const QList<QByteArray> parts = SplitComponents(value);
        QStringList words;
        // Doe;Ann;Marie gives "Ann Marie Doe". Missing or blank components are left out, so no
        // double blanks appear.
        for (int index : {1, 2, 0}) {  // given, additional, family
            if (index < parts.size() && !Unescape(parts[index]).trimmed().isEmpty()) {
                words.append(Unescape(parts[index]).trimmed());
            }
        }
        // Only set aside here, since FN may still follow; Parse uses it once the card is complete.
        structuredName = words.join(QLatin1Char(' '));
    } else if (line.name == "TEL") {
        QString number = Unescape(value);
        // A number given as a URI loses its scheme: tel:+123 is stored as +123.
        if (line.uriValue && number.startsWith(QLatin1String("tel:"))) {
            number = number.mid(4);
        }
        (void)card.contact.AddPhoneNumber(PhoneNumber(PhoneType(line.types), ToString(number)));
    } else if (line.name == "EMAIL") {
        (void)card.contact.AddEmail(Email(MailType(line.types), ToString(Unescape(value))));
    } else if (line.name == "PHOTO") {
        const QByteArray bytes = PhotoBytes(line);
        if (!bytes.isEmpty()) {
            ContactAccess::SetThumbnail(card.contact, std::make_shared<const std::string>(bytes.toStdString()));
        }
    } else if (line.name == "UID") {
        card.uid = Unescape(value).trimmed();
    }
}

// The counterpart of Unescape: backslash, comma and semicolon get a backslash, and a line break
// becomes \n, since a real one would end the content line.
[[nodiscard]] QByteArray Escape(const pal::base::String& text)
{
    QString out;
    for (QChar c : ToQString(text)) {
        if (c == QLatin1Char('\\') || c == QLatin1Char(',') || c == QLatin1Char(';')) {
            out.append(QLatin1Char('\\')).append(c);
        } else if (c == QLatin1Char('\n')) {
            out.append(QLatin1String("\\n"));
        } else {
            out.append(c);
        }
    }
    return out.toUtf8();
}

// Folds a logical line at FOLD_WIDTH bytes, never inside a UTF-8 sequence.
void AppendFolded(QByteArray& out, const QByteArray& line)
{
    // A line of 200 ASCII bytes is written as pieces of 75, 74 and 51 bytes, with a blank in front
    // of the second and third. UnfoldedLines removes just that one blank.
    int start = 0;
    int width = FOLD_WIDTH;
    while (line.size() - start > width) {
        int end = start + width;
        // line[end] would start the next piece. While it is a UTF-8 continuation byte (10xxxxxx)
        // the cut moves left, so a two-byte character at 74 and 75 moves whole to the next line.
        // Stopping at start + 1 makes each round advance, even on malformed bytes.
        while (end > start + 1 && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) {
            --end;
        }
        out.append(line.mid(start, end - start)).append("\r\n ");
        start = end;
        width = FOLD_WIDTH - 1;  // the leading blank counts
    }
    out.append(line.mid(start)).append("\r\n");
}

// Writes the types so that PhoneType reads the same value back. OTHER gets no parameter, which
// PhoneType also reads as OTHER.
[[nodiscard]] QByteArray PhoneTypeParameter(PhoneNumberType type)
{
    switch (type) {
    case PHONENUMBER_TYPE_HOME: return ";TYPE=HOME";
    case PHONENUMBER_TYPE_WORK: return ";TYPE=WORK";
    case PHONENUMBER_TYPE_MOBILE: return ";TYPE=CELL";
    case PHONENUMBER_TYPE_HOME_FAX: return ";TYPE=FAX";
    case PHONENUMBER_TYPE_OTHER: break;
    }
    return {};
}

[[nodiscard]] QByteArray MailTypeParameter(EmailType type)
{
    switch (type) {
    case EMAIL_TYPE_PERSONAL: return ";TYPE=HOME";
    case EMAIL_TYPE_WORK: return ";TYPE=WORK";
    case EMAIL_TYPE_OTHER: break;
    }
    return {};
}

}  // namespace

// Tolerant of damaged text: lines that do not parse and lines outside a card are skipped, and a
// card without its END is still kept. Cards come back in file order with no record id assigned
// here.
std::vector<StoredCard> VCard::Parse(const QByteArray& text)
{
    std::vector<StoredCard> cards;
    bool inCard = false;
    StoredCard card;
    QString structuredName;
    bool hasFullName = false;
    const auto finish = [&] {
        // An FN line wins even when it is empty or comes before N; the name built from N is only
        // for cards without any FN.
        if (!hasFullName && !structuredName.isEmpty()) {
            (void)card.contact.SetValue(CONTACT_PROPERTY_ID_DISPLAY_NAME, ToString(structuredName));
        }
        cards.push_back(card);
        inCard = false;
    };
    for (const QByteArray& raw : UnfoldedLines(text)) {
        ContentLine line;
        if (!ParseContentLine(raw, line)) {
            continue;
        }
        if (line.name == "BEGIN" && line.value.trimmed().toUpper() == "VCARD") {
            // A new BEGIN also closes a card whose END is missing, so its contents do not run into
            // the next one.
            if (inCard) {
                finish();
            }
            // The same objects serve all cards, so everything must be reset or a card would
            // inherit the former one's numbers and name.
            card = StoredCard();
            structuredName.clear();
            hasFullName = false;
            inCard = true;
        } else if (line.name == "END" && line.value.trimmed().toUpper() == "VCARD") {
            if (inCard) {
                finish();
            }
        } else if (inCard) {
            ApplyLine(line, card, structuredName, hasFullName);
        }
    }
    // Keeps the last card of a text that breaks off before its END.
    if (inCard) {
        finish();
    }
    return cards;
}

// The same cards give the same bytes, with no time or counter in the output. Cards are written in
// the order given, and a uid only where the card has one.
QByteArray VCard::Write(const std::vector<StoredCard>& cards)
{
    QByteArray out;
    for (const StoredCard& card : cards) {
        out.append("BEGIN:VCARD\r\nVERSION:3.0\r\n");
        if (!card.uid.isEmpty()) {
            AppendFolded(out, "UID:" + Escape(ToString(card.uid)));
        }
        // Written even for an empty name, so that each card has its FN line.
        AppendFolded(out, "FN:" + Escape(ContactAccess::DisplayName(card.contact)));
        for (const PhoneNumber& number : ContactAccess::PhoneNumbers(card.contact)) {
            AppendFolded(out, "TEL" + PhoneTypeParameter(number.GetType()) + ":" + Escape(number.GetPhoneNumber()));
        }
        for (const Email& email : ContactAccess::Emails(card.contact)) {
            AppendFolded(out, "EMAIL" + MailTypeParameter(email.GetType()) + ":" + Escape(email.GetEmail()));
        }
        const std::shared_ptr<const std::string>& photo = ContactAccess::Thumbnail(card.contact);
        if (photo && !photo->empty()) {
            // The "b" matches what PhotoBytes accepts after ParseContentLine has put it in upper
            // case. Base64 needs no escaping, as it contains no backslash, comma, semicolon or
            // line break.
            AppendFolded(out, "PHOTO;ENCODING=b:" + QByteArray::fromStdString(*photo).toBase64());
        }
        out.append("END:VCARD\r\n");
    }
    return out;
}

}  // namespace pal::social::internal

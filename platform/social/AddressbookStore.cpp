/*
 * Keeps the contacts in memory in step with their vCard file and tells listeners what changed.
 * EnsureLoaded must come first: it settles the path and fills the cards, the key-to-id map and the
 * next free id that the other methods share. Add, Update and Remove work on a copy of the cards,
 * save it, and only then make it current, record the ids and queue an event. Rescan takes the
 * other direction, comparing the file with the cards by record id, and is also what the file
 * watcher runs. The bytes last read or written let it tell a foreign change from the store's own
 * save.
 */
#include "AddressbookStore_p.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSaveFile>
#include <set>

#include "ContactAccess_p.h"
#include "pal/base/collection/ArrayList.h"
#include "pal/io/DeviceRoot.h"
#include "pal/runtime/EventLoop.h"
#include "pal/system/DeviceModel.h"

namespace pal::social::internal {

namespace {

constexpr const char* IDS_SUFFIX = ".ids";
constexpr const char* NEXT_ID_LINE = "next ";

[[nodiscard]] QString ToQString(const pal::base::String& text)
{
    return QString::fromStdU16String(text.ToU16());
}

// What a card is known by: its UID, or its name and numbers.
[[nodiscard]] QByteArray BaseKey(const StoredCard& card)
{
    if (!card.uid.isEmpty()) {
        return "U:" + card.uid.toUtf8();
    }
    // The prefixes keep a UID from ever matching a name. Ann with the numbers 12 and 34 becomes
    // N:Ann, 12 and 34 joined by the byte 0x1F, so a changed name or number gives a new key while
    // a changed email address does not.
    QByteArray key = "N:" + ToQString(ContactAccess::DisplayName(card.contact)).toUtf8();
    for (const PhoneNumber& number : ContactAccess::PhoneNumbers(card.contact)) {
        key += '\x1f' + ToQString(number.GetPhoneNumber()).toUtf8();
    }
    return key;
}

// Keys in card order; equal cards are told apart by their occurrence.
[[nodiscard]] std::vector<QByteArray> Keys(const std::vector<StoredCard>& cards)
{
    // Three cards with the same base key K get K, K with 0x1E and 1, and K with 0x1E and 2.
    // Without the suffix they would share one entry in the id map.
    std::map<QByteArray, int> seen;
    std::vector<QByteArray> keys;
    keys.reserve(cards.size());
    for (const StoredCard& card : cards) {
        QByteArray key = BaseKey(card);
        const int occurrence = seen[key]++;
        if (occurrence > 0) {
            key += '\x1e' + QByteArray::number(occurrence);
        }
        keys.push_back(key);
    }
    return keys;
}

// A missing file counts as an empty one and succeeds, so a device without a book starts with no
// contacts. False means the file exists but could not be opened.
[[nodiscard]] bool ReadFile(const QString& path, QByteArray& out)
{
    QFile file(path);
    if (!file.exists()) {
        out.clear();
        return true;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    out = file.readAll();
    return true;
}

// QSaveFile writes to a temporary file and puts it in place on commit, so a failed write leaves
// the former file as it was.
[[nodiscard]] bool WriteFileAtomically(const QString& path, const QByteArray& bytes)
{
    (void)QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

}  // namespace

AddressbookStore& AddressbookStore::GetInstance()
{
    // Never destroyed: queued events and the file watcher may outlive static destruction.
    static AddressbookStore* store = new AddressbookStore();
    return *store;
}

AddressbookStore::AddressbookStore() = default;

AddressbookStore::~AddressbookStore() = default;

// An absolute setting is used as it is; otherwise root /dev1 and setting book.vcf give
// /dev1/book.vcf. EnsureLoaded compares this path on each call, so a changed setting reloads the
// book just as a changed root does.
QString AddressbookStore::ConfiguredFilePath()
{
    const QString root = QString::fromStdString(pal::io::DeviceRoot::GetRoot());
    const QString setting = ToQString(pal::system::DeviceModel::GetInstance().GetSetting(
        pal::base::String(FILE_SETTING), pal::base::String(DEFAULT_FILE)));
    return QDir::cleanPath(QDir::isAbsolutePath(setting) ? setting : root + QLatin1Char('/') + setting);
}

result AddressbookStore::EnsureLoaded()
{
    const QString root = QString::fromStdString(pal::io::DeviceRoot::GetRoot());
    const QString path = ConfiguredFilePath();
    if (m_loaded && root == m_root && path == m_filePath) {
        return E_SUCCESS;
    }
    m_root = root;
    m_filePath = path;
    // Load merges ids into the map and only ever raises m_nextId, so what belongs to the former
    // book has to go first.
    m_cards.clear();
    m_idsByKey.clear();
    m_nextId = 1;
    m_lastBytes.clear();
    const result r = Load();
    // After a failed load this stays false, and the next call tries again.
    m_loaded = r == E_SUCCESS;
    Watch();
    return r;
}

// The ids are read before the cards because AssignIds looks them up. An ids file that cannot be
// opened does not fail the load; the cards then get new ids.
result AddressbookStore::Load()
{
    QByteArray ids;
    if (ReadFile(m_filePath + QLatin1String(IDS_SUFFIX), ids)) {
        for (const QByteArray& line : ids.split('\n')) {
            if (line.startsWith(NEXT_ID_LINE)) {
                // Taking the maximum here and below makes the order of lines unimportant: "next 5"
                // together with a line for id 7 gives 8 as the next id.
                m_nextId = std::max(m_nextId, line.mid(static_cast<int>(qstrlen(NEXT_ID_LINE))).toLongLong());
                continue;
            }
            const int blank = line.indexOf(' ');
            bool ok = false;
            const RecordId id = line.left(blank).toLongLong(&ok);
            // A valid line is a positive id, a blank and the key in hex, which keeps a key with
            // line breaks on one line. Anything else is skipped, including a line without a blank,
            // where the index is -1.
            if (blank > 0 && ok && id > 0) {
                m_idsByKey[QByteArray::fromHex(line.mid(blank + 1))] = id;
                m_nextId = std::max(m_nextId, id + 1);
            }
        }
    }
    QByteArray text;
    if (!ReadFile(m_filePath, text)) {
        return E_IO;
    }
    m_lastBytes = text;
    m_cards = VCard::Parse(text);
    AssignIds(m_cards);
    SaveIds(m_cards);
    return E_SUCCESS;
}

// Ids are unique within the cards afterwards, which IndexOf and Rescan rely on.
void AddressbookStore::AssignIds(std::vector<StoredCard>& cards)
{
    const std::vector<QByteArray> keys = Keys(cards);
    std::set<RecordId> used;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const auto known = m_idsByKey.find(keys[i]);
        RecordId id = known != m_idsByKey.end() ? known->second : INVALID_RECORD_ID;
        // Two keys can lead to one id. If Ann with id 3 and no UID is renamed Bea, both keys map
        // to 3; should the file later hold an Ann and a Bea, the first in card order keeps 3 and
        // the other gets a new id.
        if (id == INVALID_RECORD_ID || used.count(id) != 0) {
            id = m_nextId++;
        }
        used.insert(id);
        ContactAccess::SetRecordId(cards[i].contact, id);
    }
}

void AddressbookStore::SaveIds(const std::vector<StoredCard>& cards)
{
    // Keys of removed cards stay, so a card that comes back (or a file read half-written) keeps its id.
    const std::vector<QByteArray> keys = Keys(cards);
    for (std::size_t i = 0; i < cards.size(); ++i) {
        // A card renamed through Update already carries its id, so the new key is stored under
        // that same id and the next load finds it.
        m_idsByKey[keys[i]] = cards[i].contact.GetRecordId();
    }
    QByteArray text = NEXT_ID_LINE + QByteArray::number(m_nextId) + '\n';
    for (const auto& [key, id] : m_idsByKey) {
        text += QByteArray::number(id) + ' ' + key.toHex() + '\n';
    }
    // Without the ids file the ids are only stable for this run; the book itself still works.
    (void)WriteFileAtomically(m_filePath + QLatin1String(IDS_SUFFIX), text);
}

// Leaves m_cards alone; the callers replace it once this has succeeded.
result AddressbookStore::Save(const std::vector<StoredCard>& cards)
{
    const QByteArray text = VCard::Write(cards);
    if (!WriteFileAtomically(m_filePath, text)) {
        return E_IO;
    }
    // The watcher will report this very write, and Rescan then finds equal bytes and stops.
    m_lastBytes = text;
    Watch();  // a new file, or one replaced by the rename, needs its watch again
    return E_SUCCESS;
}

int AddressbookStore::IndexOf(RecordId id) const
{
    for (std::size_t i = 0; i < m_cards.size(); ++i) {
        if (m_cards[i].contact.GetRecordId() == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Finds the card by the contact's record id, so a contact that was never added gives
// E_OBJ_NOT_FOUND.
result AddressbookStore::Update(const Contact& contact)
{
    const int index = IndexOf(contact.GetRecordId());
    if (index < 0) {
        return E_OBJ_NOT_FOUND;
    }
    std::vector<StoredCard> cards = m_cards;
    // Only the contact part is replaced. The card's uid stays, and with it the key of a card that
    // has one.
    cards[static_cast<std::size_t>(index)].contact = contact;
    const result r = Save(cards);
    if (r != E_SUCCESS) {
        return r;
    }
    m_cards = std::move(cards);
    SaveIds(m_cards);
    Announce(RECORD_EVENT_TYPE_CHANGED, contact);
    return E_SUCCESS;
}

result AddressbookStore::Add(const Contact& contact, RecordId& id)
{
    StoredCard card;
    card.contact = contact;
    // The id is only borrowed here. m_nextId moves on after the save, so a failed Add uses up no
    // id and leaves the caller's id untouched.
    ContactAccess::SetRecordId(card.contact, m_nextId);
    std::vector<StoredCard> cards = m_cards;
    cards.push_back(card);
    const result r = Save(cards);
    if (r != E_SUCCESS) {
        return r;
    }
    id = m_nextId++;
    m_cards = std::move(cards);
    SaveIds(m_cards);
    Announce(RECORD_EVENT_TYPE_ADDED, card.contact);
    return E_SUCCESS;
}

result AddressbookStore::Remove(RecordId id)
{
    const int index = IndexOf(id);
    if (index < 0) {
        return E_OBJ_NOT_FOUND;
    }
    std::vector<StoredCard> cards = m_cards;
    // Copied before the erase, because the event still has to carry the removed contact.
    const Contact removed = cards[static_cast<std::size_t>(index)].contact;
    cards.erase(cards.begin() + index);
    const result r = Save(cards);
    if (r != E_SUCCESS) {
        return r;
    }
    m_cards = std::move(cards);
    SaveIds(m_cards);
    Announce(RECORD_EVENT_TYPE_REMOVED, removed);
    return E_SUCCESS;
}

// Compares old and new cards by record id: an id only in the new set is added, one in both with
// other content is changed, and one only in the old set is removed.
result AddressbookStore::Rescan()
{
    QByteArray text;
    if (!ReadFile(m_filePath, text)) {
        return E_IO;
    }
    if (text == m_lastBytes) {
        return E_SUCCESS;  // our own save, or a touch without a change
    }
    m_lastBytes = text;
    std::vector<StoredCard> cards = VCard::Parse(text);
    AssignIds(cards);
    // The map below points into these cards, so they must live until the last event is queued.
    const std::vector<StoredCard> old = std::move(m_cards);
    m_cards = std::move(cards);
    SaveIds(m_cards);
    std::map<RecordId, const Contact*> before;
    for (const StoredCard& card : old) {
        before[card.contact.GetRecordId()] = &card.contact;
    }
    for (const StoredCard& card : m_cards) {
        const auto found = before.find(card.contact.GetRecordId());
        if (found == before.end()) {
            Announce(RECORD_EVENT_TYPE_ADDED, card.contact);
            continue;
        }
        if (!ContactAccess::SameContent(*found->second, card.contact)) {
            Announce(RECORD_EVENT_TYPE_CHANGED, card.contact);
        }
        // What remains in the map after this loop are the contacts gone from the file.
        before.erase(found);
    }
    for (const StoredCard& card : old) {
        if (before.count(card.contact.GetRecordId()) != 0) {
            Announce(RECORD_EVENT_TYPE_REMOVED, card.contact);
        }
    }
    return E_SUCCESS;
}

// Listener ids are counted up and not reused, so an event queued for a removed listener cannot
// reach a later one, even at the same address. The pointer is not owned: it must be removed before
// the listener dies.
int AddressbookStore::AddListener(IRecordEventListener* listener)
{
    const int id = m_nextListenerId++;
    m_listeners[id] = listener;
    return id;
}

void AddressbookStore::RemoveListener(int listenerId)
{
    m_listeners.erase(listenerId);
}

// Queues one event per listener registered now. Each holds its own copy of the contact, so later
// changes to the book do not alter what is reported.
void AddressbookStore::Announce(RecordEventType type, const Contact& contact)
{
    for (const auto& entry : m_listeners) {
        const int listenerId = entry.first;
        pal::runtime::EventLoop::GetInstance().Post([this, listenerId, type, contact] {
            const auto found = m_listeners.find(listenerId);
            if (found == m_listeners.end()) {
                return;  // its Addressbook is gone
            }
            auto* changed = new pal::base::collection::ArrayList();
            auto* removed = new pal::base::collection::ArrayList();
            (void)(type == RECORD_EVENT_TYPE_REMOVED ? removed : changed)->Add(new Contact(contact));
            Contact record = contact;
            found->second->OnRecordChangedN(type, RECORD_TYPE_CONTACT, record, changed, removed);
        });
    }
}

// Can be called repeatedly: it only drops paths of a former book and adds what is not yet watched.
void AddressbookStore::Watch()
{
    if (QCoreApplication::instance() == nullptr) {
        return;  // no event dispatcher: changes on disk are seen through Rescan only
    }
    if (!m_watcher) {
        m_watcher = std::make_unique<QFileSystemWatcher>();
        const auto changed = [this](const QString&) {
            const pal::runtime::EventLoop::CallbackScope scope;
            (void)Rescan();
            // QFileSystemWatcher stops watching a file that was removed or replaced by a rename,
            // so the watch is renewed after each change.
            Watch();
        };
        QObject::connect(m_watcher.get(), &QFileSystemWatcher::fileChanged, changed);
        QObject::connect(m_watcher.get(), &QFileSystemWatcher::directoryChanged, changed);
    }
    // The folder is watched too, since a file that does not exist yet cannot be; its creation
    // shows up as a change of the folder.
    const QString folder = QFileInfo(m_filePath).absolutePath();
    const QStringList watched = m_watcher->files() + m_watcher->directories();
    for (const QString& path : watched) {
        if (path != folder && path != m_filePath) {
            (void)m_watcher->removePath(path);
        }
    }
    if (!m_watcher->directories().contains(folder) && QFileInfo::exists(folder)) {
        (void)m_watcher->addPath(folder);
    }
    if (!m_watcher->files().contains(m_filePath) && QFileInfo::exists(m_filePath)) {
        (void)m_watcher->addPath(m_filePath);
    }
}

}  // namespace pal::social::internal

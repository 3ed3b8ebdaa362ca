#pragma once
// Inside the platform layer only: the device's one address book behind every Addressbook object.
//
// The book lives in the vCard file named by the device setting "AddressBookFile" (relative to the
// device folder, or absolute). Record ids are kept beside it in "<file>.ids": a card is known by
// its UID, or, without one, by its name and numbers. The file is watched: when it changes on disk
// the book is read again and one event per added, changed or removed contact is queued. A change
// made through the book itself is saved at once and announced the same way.
#include <QByteArray>
#include <QString>
#include <map>
#include <memory>
#include <vector>

#include "VCard_p.h"
#include "pal/base/Result.h"
#include "pal/social/Contact.h"
#include "pal/social/IRecordEventListener.h"

class QFileSystemWatcher;

namespace pal::social::internal {

class AddressbookStore {
public:
    static constexpr const char* FILE_SETTING = "AddressBookFile";
    static constexpr const char* DEFAULT_FILE = "addressbook.vcf";

    static AddressbookStore& GetInstance();

    // Loads the book of the current device when it is not loaded (a new device root reloads).
    result EnsureLoaded();

    int Count() const { return static_cast<int>(m_cards.size()); }
    const std::vector<StoredCard>& Cards() const { return m_cards; }

    // Changes that save the file; on a failing save the book is left unchanged (E_IO).
    result Update(const Contact& contact);
    result Add(const Contact& contact, RecordId& id);
    result Remove(RecordId id);
    // Reads the file again now and queues the events for what differs.
    result Rescan();

    // Listener registrations by id, so a queued event finds out its Addressbook is gone.
    int AddListener(IRecordEventListener* listener);
    void RemoveListener(int listenerId);

    QString FilePath() const { return m_filePath; }

    AddressbookStore(const AddressbookStore&) = delete;
    AddressbookStore& operator=(const AddressbookStore&) = delete;

private:
    AddressbookStore();
    ~AddressbookStore();

    [[nodiscard]] static QString ConfiguredFilePath();
    [[nodiscard]] result Load();
    // Gives every card its id: the one kept for its key, or a new one.
    void AssignIds(std::vector<StoredCard>& cards);
    [[nodiscard]] result Save(const std::vector<StoredCard>& cards);
    void SaveIds(const std::vector<StoredCard>& cards);
    void Watch();
    void Announce(RecordEventType type, const Contact& contact);
    [[nodiscard]] int IndexOf(RecordId id) const;

    QString m_root;
    QString m_filePath;
    bool m_loaded = false;
    QByteArray m_lastBytes;  // the file as last read or written
    std::vector<StoredCard> m_cards;
    std::map<QByteArray, RecordId> m_idsByKey;
    RecordId m_nextId = 1;
    std::map<int, IRecordEventListener*> m_listeners;
    int m_nextListenerId = 1;
    std::unique_ptr<QFileSystemWatcher> m_watcher;
};

}  // namespace pal::social::internal

/*
 * Records what the application does to its screens and engines as lines of text in one shared
 * journal, which tests then compare or count. The recording screens and engines append to it as
 * they are called, and sets of screen ids decide which screens refuse a step. The fixture clears
 * journal and sets before each test and takes the application and its singletons down afterwards.
 * Screen factory and engines must be installed before the application is launched.
 */
#include "AppTestSupport.h"

#include <fstream>
#include <sstream>

#include "common/DataManager.h"
#include "common/DebugLog.h"
#include "common/FormManager.h"
#include "common/SoundManager.h"
#include "common/TolvoConfiguration.h"
#include "pal/base/Boolean.h"
#include "pal/base/Integer.h"
#include "pal/base/LongLong.h"
#include "pal/base/collection/ArrayList.h"
#include "pal/io/File.h"
#include "pal/test/ui/AppControls.h"
#include "pal/test/ui/AppHarness.h"
#include "pal/test/ui/MessageBoxes.h"
#include "pal/test/ui/Ui.h"
#include "settings/SettingsForm.h"
#include "settings/SettingsStore.h"

using namespace Osp::Base;
using namespace Osp::Base::Collection;

namespace apptest {

// Being local to the function, the journal is built at the first call, so code that runs during
// static initialization in another source file can use it too.
std::vector<std::string>& Journal()
{
    static std::vector<std::string> journal;
    return journal;
}

// A null list gives "" while an empty one gives "[]", so the two can be told apart. Elements of
// other types show as "?", which is why a list of two Counted elements reads "[?,?]".
std::string DescribeList(const IList* list)
{
    if (list == nullptr) {
        return "";
    }
    std::string text = "[";
    for (int i = 0; i < list->GetCount(); ++i) {
        if (i > 0) {
            text += ",";
        }
        const Object* element = list->GetAt(i);
        if (const auto* s = dynamic_cast<const String*>(element)) {
            text += s->ToStdString();
        } else if (const auto* l = dynamic_cast<const LongLong*>(element)) {
            text += std::to_string(l->value);
        } else if (const auto* n = dynamic_cast<const Integer*>(element)) {
            text += std::to_string(n->value);
        } else if (const auto* b = dynamic_cast<const Boolean*>(element)) {
            text += b->value ? "true" : "false";
        } else {
            text += "?";
        }
    }
    return text + "]";
}

// The caller owns the list until it hands it on. Each element raises Counted::alive by one, so a
// count back at zero proves that the elements were freed with the list.
IList* NewCountedList(int count)
{
    auto* list = new ArrayList();
    list->Construct();
    for (int i = 0; i < count; ++i) {
        list->Add(new Counted());
    }
    return list;
}

// The id must be in the screen table, because the entry is dereferenced three times without a
// check. The factory in UseRecordingScreens filters out unknown ids first.
RecordingScreen::RecordingScreen(long id)
    : TolvoForm(String(GetFormInfo(id)->resourceName), GetFormInfo(id)->keepAlive, GetFormInfo(id)->keepHistory),
      m_id(id)
{
    Journal().push_back("create " + std::to_string(id));
}

RecordingScreen::~RecordingScreen()
{
    Journal().push_back("destroy " + std::to_string(m_id));
}

result RecordingScreen::OnInitializing()
{
    // As the home and conversation screens do.
    AddKeyEventListener(*this);
    // The set is read once per screen, here, so a test has to fill it before the screen is
    // created.
    if (navigatorBack.count(m_id) != 0) {
        SetFormBackEventListener(FormManager::GetInstance());
    }
    return E_SUCCESS;
}

result RecordingScreen::OnActivating(IList* args)
{
    std::string line = "activate " + std::to_string(m_id);
    if (args != nullptr) {
        line += " " + DescribeList(args);
    }
    // The line is written before the refusal is decided, so a refused activation still shows in
    // the journal. Without arguments it ends after the id: "activate 7" as against "activate 7
    // [?,?]".
    Journal().push_back(line);
    return refuseActivation.count(m_id) != 0 ? E_FAILURE : E_SUCCESS;
}

result RecordingScreen::OnDeactivating()
{
    Journal().push_back("deactivate " + std::to_string(m_id));
    return refuseDeactivation.count(m_id) != 0 ? E_FAILURE : E_SUCCESS;
}

void RecordingScreen::OnUpdateListView()
{
    Journal().push_back("update list " + std::to_string(m_id));
}

void RecordingScreen::RefreshScreen()
{
    Journal().push_back("refresh " + std::to_string(m_id));
}

void UseRecordingScreens(std::set<long> real)
{
    // The set is captured by value because the factory outlives this call. Null for an unknown id
    // lets the navigator report it.
    FormMgrImpl::SetScreenFactory([real](long id) -> TolvoForm* {
        if (GetFormInfo(id) == nullptr) {
            return nullptr;
        }
        // Of the ids in real, only FORM_SETTINGS gets a class of its own here; the others become
        // plain TolvoForm objects with the table's flags, which write nothing to the journal.
        if (real.count(id) != 0) {
            if (id == FORM_SETTINGS) {
                return new SettingsForm();
            }
            return new TolvoForm(String(GetFormInfo(id)->resourceName), GetFormInfo(id)->keepAlive,
                                 GetFormInfo(id)->keepHistory);
        }
        return new RecordingScreen(id);
    });
}

void RecordingEngines::SetRegistrationState(int s)
{
    state = s;
    Journal().push_back("state " + std::to_string(s));
}

result RecordingEngines::SaveAccountFile()
{
    // The state at the moment of the call is recorded, so a test can tell whether it was set
    // before saving. No file is written.
    Journal().push_back("save account " + std::to_string(state));
    return E_SUCCESS;
}

void RecordingEngines::SetActualServer(int environment)
{
    Journal().push_back("server " + std::to_string(environment));
}

bool RecordingEngines::SendRecentMessagesPoll()
{
    Journal().push_back("poll");
    return pollSucceeds;
}

void RecordingEngines::CreateStreamConnection()
{
    stream = true;
    Journal().push_back("connect stream");
}

void RecordingEngines::DeleteStreamConnection()
{
    // Only a stream that is open leaves a line; a repeated call is silent.
    if (stream) {
        Journal().push_back("delete stream");
    }
    stream = false;
}

void RecordingEngines::HandlePushMessages(const String& text)
{
    Journal().push_back("push " + text.ToStdString());
}

// The lookup is recorded whether or not the number is known. A match must be exact and gives a new
// list such as "[42,Ann,5551234]"; otherwise the result is null.
IList* RecordingEngines::MakeContactConversationArgsN(const String& number)
{
    Journal().push_back("look up " + number.ToStdString());
    for (const std::string& known : knownNumbers) {
        if (known == number.ToStdString()) {
            auto* list = new ArrayList();
            list->Construct(3);
            list->Add(new LongLong(42));
            list->Add(new String("Ann"));
            list->Add(new String(number));
            return list;
        }
    }
    return nullptr;
}

long long RecordingEngines::GenerateId(const String& phone)
{
    // The id is predictable but depends on the length alone: an 11-character number gives
    // 9000000011, and so does another number of that length.
    return 9000000000LL + phone.GetLength();
}

void RecordingEngines::SetIsOnBackground(bool background)
{
    Journal().push_back(background ? "background" : "foreground");
}

void RecordingEngines::SetIsOnScreenOn(bool on)
{
    screenOn = on;
    Journal().push_back(on ? "screen on" : "screen on cleared");
}

std::vector<std::string> JournalOf(const std::string& prefix)
{
    std::vector<std::string> out;
    for (const std::string& entry : Journal()) {
        // Matches only at position 0, so "activate" does not pick up "deactivate 2". The prefix
        // "refresh 1" does pick up "refresh 19"; CountOf compares whole entries instead.
        if (entry.rfind(prefix, 0) == 0) {
            out.push_back(entry);
        }
    }
    return out;
}

int CountOf(const std::string& entry)
{
    int count = 0;
    for (const std::string& e : Journal()) {
        count += e == entry ? 1 : 0;
    }
    return count;
}

AppFixture::AppFixture()
{
    pal::test::ui::EnsureWidgetApplication();
    m_device = std::make_unique<pal::test::TestDevice>();
    // Journal and refusal sets are static and survive the previous test, so a leftover refusal
    // would block screens in this one.
    Journal().clear();
    RecordingScreen::refuseActivation.clear();
    RecordingScreen::refuseDeactivation.clear();
    RecordingScreen::navigatorBack.clear();
    pal::test::ui::AppControls::Reset();
    pal::test::ui::MessageBoxes::Clear();
}

AppFixture::~AppFixture()
{
    // The application ends first, while the engines and singletons it may call are still there.
    // AppEngines must let go of m_engines before this body ends, because the member is destroyed
    // right after it.
    pal::test::ui::AppHarness::End();
    AppEngines::Set(nullptr);
    FormMgrImpl::SetScreenFactory(nullptr);
    DataManager::DestroyInstance();
    TolvoConfiguration::DestroyInstance();
    SoundManager::DestroyInstance();
    SettingsStore::DestroyInstance();
    DebugLog::DestroyInstance();
    m_device.reset();
}

void AppFixture::WriteDeviceFile(const char* devicePath, const std::string& content)
{
    Osp::Io::File file;
    ASSERT_EQ(E_SUCCESS, file.Construct(String(devicePath), "w", true));
    ASSERT_EQ(E_SUCCESS, file.Write(content.data(), static_cast<int>(content.size())));
}

// A file that can't be opened reads as "", the same as an empty one.
std::string AppFixture::ReadDeviceFile(const char* devicePath)
{
    std::ifstream in(m_device->HostPath(devicePath), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void AppFixture::SeedAccountFile(int state)
{
    // The state takes the first line, so 3 starts the file with "3". The blank lines count: they
    // keep the later values on their own lines.
    std::string content = std::to_string(state) + "\n";
    content += "0123456789abcdef\n5551000\n\n1\n34\n\n0\n\n\n\n\n0\n";
    WriteDeviceFile("/Home/ApiConfig/api.cfg", content);
}

FormMgrImpl* AppFixture::Navigator()
{
    // Null if the instance is of another class; Stack() uses the result directly.
    return dynamic_cast<FormMgrImpl*>(FormManager::GetInstance());
}

}  // namespace apptest

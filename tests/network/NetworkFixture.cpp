/*
 * Gives the network tests their common ground: settings and files on a simulated phone, conversion
 * between strings and byte buffers, and sample messages read from disk. The singletons go in the
 * destructor body, which runs after the test's TearDown but before m_device is destroyed.
 * MakeBuffer and ToBytes mirror each other, with the buffer's limit as the length of the data.
 */
#include "NetworkFixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/DataManager.h"
#include "common/DebugLog.h"
#include "common/TolvoConfiguration.h"
#include "network/NetworkManager.h"
#include "network/TolvoApi.h"
#include "notification/PushMessageHandle.h"
#include "pal/system/DeviceModel.h"

// The transport goes first, so open requests are dropped while the API state and configuration
// still exist.
NetworkFixture::~NetworkFixture()
{
    NetworkManager::DestroyInstance();
    TolvoApi::DestroyInstance();
    PushMessageHandle::DestroyInstance();
    TolvoConfiguration::DestroyInstance();
    DataManager::DestroyInstance();
    DebugLog::DestroyInstance();
}

void NetworkFixture::SetSetting(const std::string& key, const std::string& value)
{
    pal::system::DeviceModel::GetInstance().SetSetting(pal::base::String(key), pal::base::String(value));
}

void NetworkFixture::WriteDeviceFile(const char* devicePath, const std::string& bytes) const
{
    const std::filesystem::path path(m_device.HostPath(devicePath));
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A file that cannot be opened gives an empty string, just like an empty file.
std::string NetworkFixture::ReadDeviceFile(const char* devicePath) const
{
    std::ifstream in(m_device.HostPath(devicePath), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::unique_ptr<pal::base::ByteBuffer> MakeBuffer(const std::string& bytes)
{
    auto buffer = std::make_unique<pal::base::ByteBuffer>();
    buffer->Construct(static_cast<int>(bytes.size()));
    if (!bytes.empty()) {
        buffer->SetArray(reinterpret_cast<const pal::base::byte*>(bytes.data()), 0, static_cast<int>(bytes.size()));
    }
    // Makes the written length the limit and returns the position to 0; four bytes give a limit of
    // 4.
    buffer->Flip();
    return buffer;
}

std::string ToBytes(const pal::base::ByteBuffer& buffer)
{
    // Goes by the limit, not the capacity, so unused space is left out.
    if (buffer.GetLimit() == 0) return std::string();
    return std::string(reinterpret_cast<const char*>(buffer.GetPointer()), static_cast<std::size_t>(buffer.GetLimit()));
}

std::string ReadFixture(const std::string& name)
{
    std::ifstream in(std::string(TOLVO_TEST_DATA_DIR) + "/network/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string content = text.str();
    // Fixture files end with a line feed for the editor's sake; messages do not.
    while (!content.empty() && (content.back() == '\n' || content.back() == '\r')) content.pop_back();
    return content;
}

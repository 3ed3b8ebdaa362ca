#pragma once
// A fresh simulated phone per test, with the network singletons torn down afterwards, and small
// helpers for byte buffers.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "pal/base/ByteBuffer.h"
#include "pal/test/TestDevice.h"

class NetworkFixture : public ::testing::Test {
protected:
    ~NetworkFixture() override;

    // Sets a device setting (as device.conf would).
    static void SetSetting(const std::string& key, const std::string& value);
    // Writes a device file ("/Home/...") with exactly these bytes, creating its folder.
    void WriteDeviceFile(const char* devicePath, const std::string& bytes) const;
    std::string ReadDeviceFile(const char* devicePath) const;

    pal::test::TestDevice m_device;
};

// A new buffer holding the bytes (position 0, limit = capacity = length).
std::unique_ptr<pal::base::ByteBuffer> MakeBuffer(const std::string& bytes);
std::string ToBytes(const pal::base::ByteBuffer& buffer);
// The content of a file under tests/data/network/.
std::string ReadFixture(const std::string& name);

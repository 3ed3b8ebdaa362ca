#pragma once
// A provisioned device per test, the application database reached through DataManager, and a second,
// raw SQLite connection to the same file for arranging rows and checking what was written.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "conversation/MessageObject.h"
#include "pal/test/TestDevice.h"

struct sqlite3;

class DatabaseFixture : public ::testing::Test {
protected:
    DatabaseFixture();
    ~DatabaseFixture() override;
    void TearDown() override;

    // Raw access; a failing statement fails the test.
    void Exec(const std::string& sql);
    long long Scalar(const std::string& sql);
    std::vector<std::string> Column(const std::string& sql);

    // Inserts one row directly and returns its id.
    int InsertRow(const std::string& phone, int type, int status, int sequence, const std::string& text,
                  const std::string& token = "");

    std::string DatabaseHostPath() const;

    pal::test::TestDevice m_device;

private:
    sqlite3* Raw();

    sqlite3* m_raw = nullptr;
};

// A message with every stored field set to something distinctive.
MessageObject MakeMessage(int type, int status, int sequence, const char* text);

// The client program driven from outside in headless mode: every command through its socket, the
// answers, the PNG it writes, and an orderly end.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <vector>

#include "ClientProcess.h"

namespace {

constexpr const char* OK = "\"ok\":true";
constexpr const char* FAILED = "\"ok\":false";

// Width and height from a PNG file's header; false when it is no PNG.
bool PngSize(const std::string& path, int& width, int& height)
{
    // The first 24 bytes of a PNG are enough: 8 of signature, 4 of chunk length, the chunk type at
    // 12, the width at 16 and the height at 20. A shorter or unreadable file fails the read and
    // gives false.
    std::ifstream in(path, std::ios::binary);
    unsigned char header[24] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof(header))) {
        return false;
    }
    static const unsigned char SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (std::equal(SIGNATURE, SIGNATURE + 8, header) == false || std::string(reinterpret_cast<char*>(header + 12), 4) != "IHDR") {
        return false;
    }
    // PNG stores numbers with the highest byte first. A width of 480 is the bytes 0, 0, 1, 224,
    // which gives 1 * 256 + 224.
    auto word = [&](int at) { return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3]; };
    width = word(16);
    height = word(20);
    return true;
}

// Each test gets its own client process and device folder through the member. If a test stops
// before QuitCleanly, the member's destructor kills the process.
class HeadlessClient : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        // The virtual clock is what lets a test use the advance command; the real-clock test below
        // shows it refused without this argument.
        ASSERT_TRUE(m_client.Start({"--virtual-time"}, error)) << error;
    }

    // An answer without a snapshot gives "", in which no text is found, so the checks on the
    // result fail instead of passing by accident.
    std::string Snapshot() { return ClientProcess::StringMember(m_client.Send(R"({"cmd":"snapshot"})"), "snapshot"); }

    // Meant as the last step of a test: a fatal failure in here leaves this helper but not the
    // test that called it. The code starts at -1 so that 0 can only come from a normal exit.
    void QuitCleanly()
    {
        EXPECT_NE(std::string::npos, m_client.Send(R"({"cmd":"quit"})").find(OK));
        int code = -1;
        ASSERT_TRUE(m_client.WaitForExit(code)) << "the client did not end after quit";
        EXPECT_EQ(0, code) << m_client.Output();
    }

    ClientProcess m_client;
};

TEST_F(HeadlessClient, ShowsTheFirstScreenOfANewDeviceAndWritesItsPicture)
{
    const std::string snapshot = Snapshot();
    // Position 0 means the snapshot must begin with the form, not just contain it somewhere.
    EXPECT_EQ(0u, snapshot.find("Form (0,0,480,800) resource=MAIN_FORM orientation=1")) << snapshot;

    const std::string path = std::string(TOLVO_TEST_OUTPUT_DIR) + "/headless-first-screen.png";
    // A picture left by an earlier run would satisfy the size check even if this run wrote
    // nothing.
    std::remove(path.c_str());
    // The path is put into the JSON text without escaping, so the output folder must not contain
    // quotes or backslashes.
    EXPECT_NE(std::string::npos, m_client.Send(R"({"cmd":"png","path":")" + path + "\"}").find(OK));
    int width = 0;
    int height = 0;
    ASSERT_TRUE(PngSize(path, width, height)) << path;
    EXPECT_EQ(480, width);
    EXPECT_EQ(800, height);
    QuitCleanly();
}

TEST_F(HeadlessClient, TouchesKeysAndRotationReachTheScreen)
{
    EXPECT_NE(std::string::npos, m_client.Send(R"({"cmd":"tap","x":240,"y":300})").find(OK));
    EXPECT_NE(std::string::npos, m_client.Send(R"({"cmd":"tap","name":"IDC_LABEL_TOLVO_VERSION"})").find(OK));
    EXPECT_NE(std::string::npos, m_client.Send(R"({"cmd":"longpress","name":"IDC_LABEL_TOLVO_VERSION"})").find(OK));
    EXPECT_NE(std::string::npos, m_client.Send(R"({"cmd":"key","name":"power"})").find(OK));
    EXPECT_NE(std::string::npos, m_client.Send(R"({"cmd":"key","code":6})").find(OK));

    // Without an orientation the command turns the phone from its present portrait to landscape,
    // and the form's 480 by 800 becomes 800 by 480. The next rotate names its target instead.
    EXPECT_NE(std::string::npos, m_client.Send(R"({"cmd":"rotate"})").find("\"orientation\":\"landscape\""));
    EXPECT_EQ(0u, Snapshot().find("Form (0,0,800,480) resource=MAIN_FORM orientation=2"));
    EXPECT_NE(std::string::npos, m_client.Send(R"({"cmd":"rotate","orientation":"portrait"})").find(OK));
    EXPECT_EQ(0u, Snapshot().find("Form (0,0,480,800) resource=MAIN_FORM orientation=1"));

    // With the screen off touches go nowhere; the screen-on key brings it back.
    EXPECT_NE(std::string::npos, m_client.Send(R"({"cmd":"screen","on":false})").find(OK));
    EXPECT_NE(std::string::npos, m_client.Send(R"({"cmd":"tap","x":240,"y":300})").find("the screen is off"));
    EXPECT_NE(std::string::npos, m_client.Send(R"({"cmd":"key","name":"power"})").find(OK));
    EXPECT_NE(std::string::npos, m_client.Send(R"({"cmd":"tap","x":240,"y":300})").find(OK));

    EXPECT_NE(std::string::npos, m_client.Send(R"({"cmd":"background"})").find(OK));
    // In the background the back key is answered with a text that mentions the background. The
    // client is brought to the front again before the clock steps.
    EXPECT_NE(std::string::npos, m_client.Send(R"({"cmd":"back"})").find("background"));
    EXPECT_NE(std::string::npos, m_client.Send(R"({"cmd":"foreground"})").find(OK));
    // The answer gives the clock's reading, not the step. It equals the 60000 ms asked for because
    // no earlier command moved the virtual clock.
    EXPECT_NE(std::string::npos, m_client.Send(R"({"cmd":"advance","ms":60000})").find("\"now_ms\":60000"));
    EXPECT_NE(std::string::npos, m_client.Send(R"({"cmd":"wait-idle"})").find(OK));
    QuitCleanly();
}

TEST_F(HeadlessClient, RefusesBadCommandsWithAReasonAndKeepsServing)
{
    // Each row pairs a faulty line with a fragment of the error text expected for it. The rows go
    // from unparsable input over a missing or unknown command to bad arguments of known commands.
    const struct {
        const char* line;
        const char* reason;
    } ROWS[] = {
        {"not json", "not a JSON object"},
        {R"({"x":1})", "no cmd"},
        {R"({"cmd":"fly"})", "unknown cmd: fly"},
        {R"({"cmd":"tap"})", "give a name"},
        {R"({"cmd":"tap","name":"IDC_NOT_THERE"})", "IDC_NOT_THERE"},
        {R"({"cmd":"tap","x":5000,"y":10})", "outside"},
        {R"({"cmd":"type","name":"IDC_NOT_THERE","text":"hi"})", "IDC_NOT_THERE"},
        {R"({"cmd":"key","name":"volume"})", "unknown key"},
        {R"({"cmd":"rotate","orientation":"sideways"})", "portrait or landscape"},
        {R"({"cmd":"png"})", "needs a path"},
        {R"({"cmd":"png","path":"/nonexistent-folder/x.png"})", "cannot be written"},
        {R"({"cmd":"advance","ms":-5})", "not negative"},
        {R"({"cmd":"screen"})", "on: true or false"},
    };
    // All rows go to the same process, so each answer also shows that the client survived the row
    // before.
    for (const auto& row : ROWS) {
        const std::string answer = m_client.Send(row.line);
        EXPECT_NE(std::string::npos, answer.find(FAILED)) << row.line << " -> " << answer;
        // The reason is looked up in the error member, so the same words elsewhere in the answer
        // do not count.
        EXPECT_NE(std::string::npos, ClientProcess::StringMember(answer, "error").find(row.reason))
            << row.line << " -> " << answer;
    }
    EXPECT_EQ(0u, Snapshot().find("Form (0,0,480,800)"));
    QuitCleanly();
}

TEST_F(HeadlessClient, QuitEndsTheApplicationInOrder)
{
    // Several commands in one write are answered in order, the quit last.
    EXPECT_NE(std::string::npos, m_client.Send(R"({"cmd":"snapshot"})" "\n" R"({"cmd":"tap","x":1,"y":100})").find("snapshot"));
    // Send returned the first answer only. The second must be taken here, or QuitCleanly would
    // read it as the answer to its quit command.
    EXPECT_NE(std::string::npos, m_client.Receive().find(OK));
    QuitCleanly();
    // The output is read after the process has ended, so the messages of its termination are in
    // it.
    const std::string output = m_client.Output();
    EXPECT_NE(std::string::npos, output.find("OnAppTerminating")) << output;
    EXPECT_NE(std::string::npos, output.find("forcedTermination: 0")) << output;
}

TEST(HeadlessClientOnTheRealClock, AdvanceIsRefusedAndTwoClientsRunSideBySide)
{
    ClientProcess first;
    ClientProcess second;
    std::string error;
    // Both clients start without --virtual-time, which is why the advance below is refused.
    ASSERT_TRUE(first.Start({}, error)) << error;
    ASSERT_TRUE(second.Start({}, error)) << error;
    EXPECT_NE(std::string::npos, first.Send(R"({"cmd":"advance","ms":10})").find("needs --virtual-time"));
    // Neither client is told to quit until both have answered here, so the two processes really
    // overlap.
    for (ClientProcess* client : {&first, &second}) {
        EXPECT_NE(std::string::npos, client->Send(R"({"cmd":"wait-idle"})").find(OK));
        const std::string snapshot = ClientProcess::StringMember(client->Send(R"({"cmd":"snapshot"})"), "snapshot");
        EXPECT_NE(std::string::npos, snapshot.find("resource=MAIN_FORM")) << snapshot;
    }
    for (ClientProcess* client : {&first, &second}) {
        EXPECT_NE(std::string::npos, client->Send(R"({"cmd":"quit"})").find(OK));
        int code = -1;
        ASSERT_TRUE(client->WaitForExit(code));
        EXPECT_EQ(0, code) << client->Output();
    }
}

TEST(ClientCommandLine, SaysPlainlyWhatIsMissing)
{
    std::string output;
    // A bare name unsets the variable. With all three gone the client has no display and no
    // platform choice to fall back on, even when the test itself runs on a desktop. Here any exit
    // code but 0 will do.
    EXPECT_NE(0, ClientProcess::RunToEnd({}, {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}, output));
    EXPECT_NE(std::string::npos, output.find("tolvo-client: no display found (set DISPLAY or use --headless)"))
        << output;

    // Wrong usage ends with exit code 2. The first call leaves out --control altogether, the
    // second gives it as the last argument with no value after it.
    EXPECT_EQ(2, ClientProcess::RunToEnd({"--headless"}, {}, output));
    EXPECT_NE(std::string::npos, output.find("--headless needs --control SOCKET")) << output;
    EXPECT_EQ(2, ClientProcess::RunToEnd({"--headless", "--control"}, {}, output));
    EXPECT_NE(std::string::npos, output.find("--control needs a value")) << output;
}

}  // namespace

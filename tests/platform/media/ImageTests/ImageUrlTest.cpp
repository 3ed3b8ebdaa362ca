/*
 * Checks Image::DecodeUrl against a small HTTP server running in the test's own process.
 * LoopbackServer holds canned replies by path, Recorder turns each callback into an Answer, and
 * Fetch ties them together by starting a request and running the event loop until the answer is
 * in. Client and server share that loop, so nothing moves unless the test runs it. Routes must be
 * set with Serve before the request that asks for them.
 */
#include <gtest/gtest.h>

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ImageTestSupport.h"
#include "pal/base/utility/Uri.h"
#include "pal/media/Image.h"
#include "pal/test/Clock.h"
#include "pal/test/TestDevice.h"

using namespace pal::graphics;
using namespace pal::media;
using namespace pal::results;
using pal::base::String;

namespace {

// Answers GET requests on loopback from a table of paths; anything else is a test failure.
class LoopbackServer {
public:
    LoopbackServer()
    {
        // Port 0 lets the system pick a free port, which Url reads back; a fixed one could clash
        // with another process.
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            // One signal can stand for several waiting connections, so the queue is drained until
            // it gives null.
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { OnData(*socket); });
                // The socket may still be inside one of its own signals here, so deletion is put
                // off to the event loop.
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    void Serve(const std::string& path, const std::string& status, const std::string& extraHeader,
               const std::vector<unsigned char>& body)
    {
        m_routes[path] = Route{status, extraHeader, std::string(body.begin(), body.end())};
    }

    String Url(const std::string& path) const
    {
        return String("http://127.0.0.1:" + std::to_string(m_server.serverPort()) + path);
    }

private:
    struct Route {
        std::string status;
        std::string extraHeader;
        std::string body;
    };

    // Collects data per socket, since a request may arrive in pieces, and answers once the blank
    // line that ends the headers is there. The path lies between the first two spaces: in "GET
    // /p/gone HTTP/1.1" start is 4, the next space is at 11, and the 7 characters between are
    // "/p/gone".
    void OnData(QTcpSocket& socket)
    {
        std::string& pending = m_pending[&socket];
        pending += socket.readAll().toStdString();
        if (pending.find("\r\n\r\n") == std::string::npos) return;
        const std::size_t start = pending.find(' ') + 1;
        const std::string path = pending.substr(start, pending.find(' ', start) - start);
        // pending refers into this map and dangles after the erase, so path is copied out first.
        m_pending.erase(&socket);
        const auto it = m_routes.find(path);
        if (it == m_routes.end()) {
            // ADD_FAILURE records the failure without returning. The abort then drops the
            // connection with no reply, so the client isn't left waiting for one.
            ADD_FAILURE() << "unexpected request for " << path;
            socket.abort();
            return;
        }
        const Route& route = it->second;
        // The lone "\r\n" before the body closes the header block, so extraHeader has to bring its
        // own line end when it holds a header. For the four bytes of /p/junk the length sent is 4.
        const std::string reply = "HTTP/1.1 " + route.status + "\r\nContent-Length: " + std::to_string(route.body.size()) +
                                  "\r\nConnection: close\r\n" + route.extraHeader + "\r\n" + route.body;
        socket.write(reply.data(), static_cast<qint64>(reply.size()));
        // Qt sends what is still buffered before it closes, so the reply goes out whole, whereas
        // abort would throw it away.
        socket.disconnectFromHost();
    }

    QTcpServer m_server;
    std::map<std::string, Route> m_routes;
    std::map<QTcpSocket*, std::string> m_pending;
};

// Width and height of -1 mean that no bitmap came with the answer, which sets a failure apart from
// a picture of any real size.
struct Answer {
    long id = 0;
    int width = -1;
    int height = -1;
    unsigned long r = 0;
    std::string code;
};

class Recorder : public IImageDecodeUrlEventListener {
public:
    // Copies sizes and text out during the call, so that no Answer holds on to the bitmap pointer.
    void OnImageDecodeUrlReceived(long requestId, Bitmap* bitmap, unsigned long r, String errorCode, String) override
    {
        answers.push_back(Answer{requestId, bitmap ? bitmap->GetWidth() : -1, bitmap ? bitmap->GetHeight() : -1, r,
                                 errorCode.ToStdString()});
    }
    std::vector<Answer> answers;
};

class ImageUrlTest : public testing::Test {
protected:
    // Starts a request and runs the loop until its answer came.
    Answer Fetch(const String& url, int boxWidth, int boxHeight)
    {
        pal::base::utility::Uri uri;
        EXPECT_EQ(uri.SetUri(url), E_SUCCESS);
        long id = 0;
        EXPECT_EQ(m_image.DecodeUrl(uri, BITMAP_PIXEL_FORMAT_ARGB8888, boxWidth, boxHeight, id, m_recorder, 0), E_SUCCESS);
        EXPECT_TRUE(m_recorder.answers.empty());  // never inside DecodeUrl
        EXPECT_TRUE(pal::test::RunUntil([&] { return !m_recorder.answers.empty(); }));
        // After a timeout front() on an empty vector would be undefined; the default Answer lets
        // the caller's own checks fail instead.
        if (m_recorder.answers.empty()) return Answer{};
        Answer a = m_recorder.answers.front();
        EXPECT_EQ(a.id, id);
        // The next Fetch begins by expecting an empty list, so this answer has to go.
        m_recorder.answers.clear();
        return a;
    }

    // Members are destroyed in reverse order: the image goes first, while the recorder it reports
    // to, the server and the device are still there.
    pal::test::TestDevice m_device;
    LoopbackServer m_server;
    Recorder m_recorder;
    Image m_image;
};

}  // namespace

TEST_F(ImageUrlTest, AnswersOnceWithTheFittedPictureOrTheReason)
{
    ASSERT_EQ(m_image.Construct(), E_SUCCESS);
    auto wide = imagetest::MakeSolid(960, 400, 0xFF204060u);
    m_server.Serve("/p/wide.jpg", "200 OK", "Content-Type: image/jpeg\r\n", imagetest::Encode(*wide, IMG_FORMAT_JPG));
    // Following this redirect would lead away from the test server, and the answer would no longer
    // carry the code 302 that is expected below.
    m_server.Serve("/p/moved", "302 Found", "Location: http://127.0.0.1:1/elsewhere\r\n", {});
    m_server.Serve("/p/junk", "200 OK", "", {'n', 'o', 'p', 'e'});
    m_server.Serve("/p/gone", "404 Not Found", "", {});

    const Answer fitted = Fetch(m_server.Url("/p/wide.jpg"), 480, 800);
    EXPECT_EQ(fitted.r, E_SUCCESS);
    // The picture is scaled by the tighter side of the box: 480/960 is 0.5 and 800/400 is 2, so
    // 0.5 wins and 960x400 becomes 480x200.
    EXPECT_EQ(fitted.width, 480);
    EXPECT_EQ(fitted.height, 200);

    const Answer moved = Fetch(m_server.Url("/p/moved"), 480, 800);  // redirects are the caller's
    EXPECT_EQ(moved.r, E_FAILURE);
    EXPECT_EQ(moved.code, "302");
    EXPECT_EQ(moved.width, -1);

    const Answer gone = Fetch(m_server.Url("/p/gone"), 480, 800);
    EXPECT_EQ(gone.code, "404");

    const Answer junk = Fetch(m_server.Url("/p/junk"), 480, 800);
    // The transfer itself succeeded with status 200, so the error has to come from decoding the
    // four bytes.
    EXPECT_EQ(junk.r, E_UNSUPPORTED);
    EXPECT_EQ(junk.code, "");
    EXPECT_EQ(junk.width, -1);
}

TEST_F(ImageUrlTest, RefusesWhatItCannotFetchAndGoesQuietWithItsImage)
{
    pal::base::utility::Uri ftp;
    ASSERT_EQ(ftp.SetUri(String("ftp://127.0.0.1/x.jpg")), E_SUCCESS);
    long id = 0;
    // Bad arguments are refused by the return value at once: here the scheme, below a box of width
    // 0.
    EXPECT_EQ(m_image.DecodeUrl(ftp, BITMAP_PIXEL_FORMAT_ARGB8888, 10, 10, id, m_recorder, 0), E_INVALID_ARG);
    pal::base::utility::Uri ok;
    // No route is set for this path, so a request that did reach the server would fail the test in
    // OnData.
    ASSERT_EQ(ok.SetUri(m_server.Url("/never")), E_SUCCESS);
    EXPECT_EQ(m_image.DecodeUrl(ok, BITMAP_PIXEL_FORMAT_ARGB8888, 0, 10, id, m_recorder, 0), E_INVALID_ARG);

    // A request in flight when its Image goes is cancelled: no answer, no request reaches the server.
    auto image = std::make_unique<Image>();
    ASSERT_EQ(image->Construct(), E_SUCCESS);
    ASSERT_EQ(image->DecodeUrl(ok, BITMAP_PIXEL_FORMAT_ARGB8888, 10, 10, id, m_recorder, 0), E_SUCCESS);
    image.reset();
    EXPECT_TRUE(pal::test::RunUntilIdle());
    EXPECT_TRUE(m_recorder.answers.empty());

    // Nobody listening on the port.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    // The number must be read while the server listens, as Qt reports port 0 after close.
    const std::string port = std::to_string(closed.serverPort());
    closed.close();
    const Answer refused = Fetch(String("http://127.0.0.1:" + port + "/x.jpg"), 10, 10);
    EXPECT_EQ(refused.r, E_CONNECTION_FAILED);
    EXPECT_EQ(refused.width, -1);
}

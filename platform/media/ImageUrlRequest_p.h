#pragma once
// One Image::DecodeUrl request: a GET on its own session, decoded when the body is in, answered
// once. The Image's registry owns the request while it runs; the answer removes it first, so the
// listener may delete the Image (or start another request) from inside its callback.
#include <map>
#include <memory>

#include "pal/base/utility/Uri.h"
#include "pal/media/Image.h"
#include "pal/net/http/HttpSession.h"
#include "pal/net/http/HttpTransaction.h"
#include "pal/net/http/IHttpTransactionEventListener.h"

namespace pal::media {

namespace internal { class ImageUrlRequest; }

struct Image::UrlRequests {
    std::map<long, std::shared_ptr<internal::ImageUrlRequest>> active;
};

namespace internal {

class ImageUrlRequest : public pal::net::http::IHttpTransactionEventListener,
                        public std::enable_shared_from_this<ImageUrlRequest> {
public:
    ImageUrlRequest(long id, pal::graphics::BitmapPixelFormat format, int boxWidth, int boxHeight,
                    IImageDecodeUrlEventListener& listener, std::weak_ptr<Image::UrlRequests> registry);
    ~ImageUrlRequest() override;

    // Sends the GET; a failure here is the caller's to report (no answer follows).
    [[nodiscard]] result Start(const pal::base::utility::Uri& uri);

    void OnTransactionReadyToRead(pal::net::http::HttpSession&, pal::net::http::HttpTransaction&, int) override {}
    void OnTransactionAborted(pal::net::http::HttpSession&, pal::net::http::HttpTransaction&, result r) override;
    void OnTransactionReadyToWrite(pal::net::http::HttpSession&, pal::net::http::HttpTransaction&, int) override {}
    void OnTransactionHeaderCompleted(pal::net::http::HttpSession&, pal::net::http::HttpTransaction&, int, bool) override {}
    void OnTransactionCompleted(pal::net::http::HttpSession&, pal::net::http::HttpTransaction& transaction) override;
    void OnTransactionCertVerificationRequiredN(pal::net::http::HttpSession&, pal::net::http::HttpTransaction&,
                                                pal::base::String* pCert) override;

private:
    void Answer(pal::graphics::Bitmap* bitmap, result r, const pal::base::String& code, const pal::base::String& message);

    long m_id;
    pal::graphics::BitmapPixelFormat m_format;
    int m_boxWidth;
    int m_boxHeight;
    IImageDecodeUrlEventListener* m_listener;
    std::weak_ptr<Image::UrlRequests> m_registry;
    std::unique_ptr<pal::net::http::HttpSession> m_session;
    std::unique_ptr<pal::net::http::HttpTransaction> m_transaction;
};

}  // namespace internal

}  // namespace pal::media

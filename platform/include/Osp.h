#pragma once
// The phone platform's namespaces, as the application is written against them, mapped onto our
// layer. Application code includes this and writes Osp::Base::String, Osp::Io::Database, ...
// Test hooks live in pal::test and are never reachable through Osp.

#include "pal/base/Result.h"

namespace pal {
namespace base { namespace collection {} namespace runtime {} namespace utility {} }
namespace io {}
namespace system {}
namespace app {}
namespace ui { namespace controls {} }
namespace graphics {}
namespace media {}
namespace content {}
namespace net { namespace http {} namespace sockets {} namespace wifi {} }
namespace web { namespace json {} namespace controls {} }
namespace security { namespace crypto {} }
namespace messaging {}
namespace social {}
namespace locations {}
namespace locales {}
namespace telephony {}
}  // namespace pal

namespace Osp {
namespace Base {
using namespace ::pal::base;
namespace Collection = ::pal::base::collection;
namespace Runtime = ::pal::base::runtime;
namespace Utility = ::pal::base::utility;
}  // namespace Base
namespace Io = ::pal::io;
namespace System = ::pal::system;
namespace App = ::pal::app;
namespace Ui {
using namespace ::pal::ui;
namespace Controls = ::pal::ui::controls;
}  // namespace Ui
namespace Graphics = ::pal::graphics;
namespace Media = ::pal::media;
namespace Content = ::pal::content;
namespace Net {
using namespace ::pal::net;
namespace Http = ::pal::net::http;
namespace Sockets = ::pal::net::sockets;
namespace Wifi = ::pal::net::wifi;
}  // namespace Net
namespace Web {
namespace Json = ::pal::web::json;
namespace Controls = ::pal::web::controls;
}  // namespace Web
namespace Security {
namespace Crypto = ::pal::security::crypto;
}  // namespace Security
namespace Messaging = ::pal::messaging;
namespace Social = ::pal::social;
namespace Locations = ::pal::locations;
namespace Locales = ::pal::locales;
namespace Telephony = ::pal::telephony;
}  // namespace Osp

// Result codes and the last-result functions are global names on the phone platform.
using namespace ::pal::results;

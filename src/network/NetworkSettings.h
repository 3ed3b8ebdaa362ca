#pragma once
// The installation's server settings: the hosts of each server environment and the developer
// credentials. A value comes from the device settings (device.conf or --set, see
// pal::system::DeviceModel) when given there, else from the defaults file "/Res/config/network.conf"
// ("key=value" lines, '#' comments). Nothing here is built into the code.
//
// Keys (N = server environment 0, 1 or 2):
//   server.N.register_host  "<scheme>://<host>[:port]" of the registration host
//   server.N.api_host       the main API host
//   server.N.file_host      the file host
//   server.N.stream_host    "<host>[:port]" of the streaming connection (port 443 when absent)
//   server.N.stream_base_host  the name sent in the stream requests' Host header (the main API
//                              host's name and port when empty)
//   developer.id            64 hex characters, sent with a registration; never logged
//   developer.key           64 hex characters, the HMAC key of the device id and the stream
//                           challenge; never logged, never sent
#include "Osp.h"
#include "pal/base/String.h"

class NetworkSettings {
public:
    enum HostKind {
        HOST_REGISTER = 0,
        HOST_API,
        HOST_FILE,
    };

    static constexpr const char* DEFAULTS_FILE = "/Res/config/network.conf";

    // Any key: the device setting, else the defaults file, else "".
    static Osp::Base::String GetValue(const Osp::Base::String& key);

    // "<scheme>://<host>[:port]" without a trailing "/"; a value without a scheme gets "https://".
    static Osp::Base::String GetHostBase(HostKind kind, int environment);
    // The stream host's name and port.
    static Osp::Base::String GetStreamHostName(int environment);
    static unsigned short GetStreamPort(int environment);
    static Osp::Base::String GetStreamBaseHost(int environment);

    static Osp::Base::String GetDeveloperId();
    static Osp::Base::String GetDeveloperKey();

    static constexpr unsigned short DEFAULT_STREAM_PORT = 443;
};

#pragma once
// One REST request as the builders make it: the base URL of its host ("<scheme>://<host>[:port]/1/"),
// the complete URL, and extra header pairs that the transport adds to a POST (the builders leave
// them empty). A plain copyable value.
#include <utility>
#include <vector>

#include "Osp.h"
#include "pal/base/String.h"

struct UrlnHost {
    Osp::Base::String host;
    Osp::Base::String url;
    std::vector<std::pair<Osp::Base::String, Osp::Base::String>> headers;
};

#pragma once
// A web control: shows a page plainly (its title and text, read-only; no scripts run). Place it
// from a layout ("Web" element, found by name like any control) or construct it with bounds and
// add it to a form.
//
// Contracts:
// - LoadUrl starts a load and returns at once; the events (ILoadingListener, which documents
//   their order) follow from the event loop. IsLoading is true from LoadUrl until the load's last
//   event. A new LoadUrl or Reload while loading ends the running load with OnLoadingCanceled.
// - Addresses: http and https go over the layer's HTTP client (certificates always verified,
//   no cookies, no cache); the control follows redirects itself, each target first offered to
//   OnLoadingRequested. "file:///Res/..." reads the device's read-only resources.
// - GetUrl is the final address (after redirects) of the page last received; GetTitle its title.
// - EvaluateJavascriptN runs nothing: it returns a new string the caller deletes, holding the
//   answer a test registered for that script, else empty.
// - The listener is not owned and must outlive the control or be replaced first.
#include <cstdint>
#include <memory>

#include "pal/base/String.h"
#include "pal/graphics/Rectangle.h"
#include "pal/ui/Control.h"
#include "pal/web/controls/ILoadingListener.h"
#include "pal/web/controls/WebTypes.h"

namespace pal::web::controls {

namespace detail { struct WebAccess; }

class Web : public pal::ui::Control {
public:
    Web();
    ~Web() override;  // a running load ends silently

    result Construct(const pal::graphics::Rectangle& rect);

    // E_INVALID_ARG for an empty address; every other failure is reported through the listener.
    result LoadUrl(const pal::base::String& url);
    pal::base::String GetUrl() const;
    pal::base::String GetTitle() const;
    bool IsLoading() const;
    // Ends the running load with OnLoadingCanceled; nothing happens when none runs.
    result StopLoading();
    // Loads the current page again; E_INVALID_STATE when nothing was loaded yet.
    result Reload();
    pal::base::String* EvaluateJavascriptN(const pal::base::String& script);
    result SetLoadingListener(ILoadingListener* pLoadingListener);

    result SetZoomLevel(float level);
    float GetZoomLevel() const;
    result SetInputStyle(InputStyle style);
    InputStyle GetInputStyle() const;
    // Nothing is cached and no cookie is kept; these only note the request.
    result ClearCache();
    result ClearCookie();

    struct Impl;

private:
    friend struct detail::WebAccess;

    void Describe(pal::ui::detail::ViewNode& node) const override;

    std::unique_ptr<Impl> m_impl;
};

}  // namespace pal::web::controls

/*
 * Passes four requests on to functions the page puts on the Emscripten Module object; beep, title
 * and closing are skipped when theirs is absent, while PageWait suspends until the promise
 * settles.
 */
#include "platform/web/web_page.h"

#include <emscripten.h>

namespace {

EM_ASYNC_JS(void, PageWait, (int ms), { await Module.atlasWait(ms); });
EM_JS(void, PageBeep, (), { if (Module.atlasBeep) Module.atlasBeep(); });
EM_JS(void, PageClosed, (), { if (Module.atlasClosed) Module.atlasClosed(); });
EM_JS(void, PageTitle, (const char* title), {
  if (Module.atlasTitle) Module.atlasTitle(UTF8ToString(title));
});

}  // namespace

void WebYield(int ms) { PageWait(ms); }

void WebBeep() { PageBeep(); }

void WebTitle(const std::string& title) { PageTitle(title.c_str()); }

void WebClosed() { PageClosed(); }

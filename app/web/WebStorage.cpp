#include "app/web/WebStorage.h"

#include <emscripten.h>

// The JavaScript half lives beside the page's loader; Module.sliceworkStorage is set there.
EM_JS(void, js_sync, (), { Module.sliceworkStorage.sync(); });
EM_JS(int, js_storage_available, (), { return Module.sliceworkStorage.available ? 1 : 0; });

namespace web {

void Sync() {
    js_sync();
}

bool StorageAvailable() {
    return js_storage_available() != 0;
}

}  // namespace web

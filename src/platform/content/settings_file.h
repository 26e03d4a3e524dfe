#pragma once
// The application settings file (settings.json), optional:
//   {"storePage": "https://...", "makerPage": "https://..."}
// A key left out keeps its default.
#include "platform/app/services.h"
#include "platform/content/source.h"

namespace bg::content {

// The settings the file gives over the defaults. Throws LoadError for a key
// that is not a setting or a value that is not a string.
AppSettings readSettingsFile(const SourceFile& file);

}  // namespace bg::content

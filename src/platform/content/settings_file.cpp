#include "platform/content/settings_file.h"

namespace bg::content {

AppSettings readSettingsFile(const SourceFile& file) {
  if (!file.doc.is_object()) fail({&file, nullptr}, "the settings must be an object");
  AppSettings settings;
  for (auto it = file.doc.begin(); it != file.doc.end(); ++it) {
    const std::string& key = it.key();
    std::string* target = key == "storePage" ? &settings.storePage : key == "makerPage" ? &settings.makerPage : nullptr;
    if (!target) fail({&file, nullptr, key}, "unknown setting \"" + key + "\" (the settings are \"storePage\" and \"makerPage\")");
    // The address is handed to the browser as written; the service that opens
    // it decides whether it is a web address it may open.
    if (!it->is_string()) fail({&file, nullptr, key}, std::string("a web address must be a string, not ") + describeJson(*it));
    *target = it->get<std::string>();
  }
  return settings;
}

}  // namespace bg::content

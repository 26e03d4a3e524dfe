/*
 * Holds the process-wide asset table, which add fills and find searches by kind and name.
 */
#include "platform/core/asset.h"

namespace bg {

AssetLibrary& AssetLibrary::instance() {
  static AssetLibrary lib;
  return lib;
}

const Asset& AssetLibrary::add(std::unique_ptr<Asset> asset) {
  auto key = std::make_pair(std::string(asset->kind()), asset->name);
  // A new key yields a null slot; for a duplicate, the passed asset is destroyed.
  auto& slot = assets_[key];
  if (!slot) slot = std::move(asset);
  return *slot;
}

const Asset* AssetLibrary::find(std::string_view kind, std::string_view name) const {
  auto it = assets_.find(std::make_pair(kind, name));
  return it == assets_.end() ? nullptr : it->second.get();
}

}  // namespace bg

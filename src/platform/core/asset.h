#pragma once
// Assets: named, immutable things that content refers to by name (materials,
// audio clips, pictures). They live for the whole process in one library, so
// an AssetRef never dangles.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/core/error.h"

namespace bg {

struct Asset {
  std::string name;
  virtual ~Asset() = default;
  // "Material", "AudioClip", "Sprite": the kind that content files name.
  virtual std::string_view kind() const = 0;
};

template <class T>
class AssetRef {
 public:
  AssetRef() = default;
  explicit AssetRef(const T* asset) : asset_(asset) {}
  bool live() const { return asset_ != nullptr; }
  const T* operator->() const { return get(); }
  const T& operator*() const { return *get(); }
  const T* get() const {
    if (!asset_) throw ContentError(std::string("missing ") + std::string(T::Kind) + " asset");
    return asset_;
  }
  const T* tryGet() const { return asset_; }
  // The asset's name, or "" when none is set.
  std::string name() const { return asset_ ? asset_->name : std::string(); }
  bool operator==(const AssetRef&) const = default;

 private:
  const T* asset_ = nullptr;
};

class AssetLibrary {
 public:
  static AssetLibrary& instance();
  // Adds an asset under its kind and name. When one of that kind and name is
  // already there, that one is kept (handles to it must stay valid) and returned.
  const Asset& add(std::unique_ptr<Asset> asset);
  // The asset of that kind and name, or nullptr.
  const Asset* find(std::string_view kind, std::string_view name) const;
  template <class T>
  AssetRef<T> get(std::string_view name) const {
    return AssetRef<T>(static_cast<const T*>(find(T::Kind, name)));
  }

 private:
  // By kind and name, hashed; looked up by views, so a lookup copies no
  // string (the loader looks one up for every material a renderer names).
  struct KeyHash {
    using is_transparent = void;
    template <class K>
    size_t operator()(const K& k) const {
      const std::hash<std::string_view> h;
      return h(std::string_view(k.first)) * 31 + h(std::string_view(k.second));
    }
  };
  struct KeyEqual {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      return std::string_view(a.first) == std::string_view(b.first) &&
             std::string_view(a.second) == std::string_view(b.second);
    }
  };
  std::unordered_map<std::pair<std::string, std::string>, std::unique_ptr<Asset>, KeyHash, KeyEqual> assets_;
};

}  // namespace bg

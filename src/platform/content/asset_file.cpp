/*
 * Turns the parsed asset list into owned asset objects, stopping at the first fault with an error
 * that carries its place. readAssetFile walks the sections and their entries, picks the asset type
 * from the section name and hands each entry to readEntry, which checks the keys before the
 * values. The result keeps the order in which the document yields its entries, and an object
 * without sections gives an empty list.
 */
#include "platform/content/asset_file.h"

#include <set>

#include "platform/audio/audio.h"
#include "platform/content/value_convert.h"
#include "platform/ui/render.h"
#include "platform/ui/ui.h"

namespace bg::content {

namespace {

// Carries what an error needs to point at one entry. It holds references, so it must not outlive
// the file or the arena.
struct EntryReader {
  const SourceFile& file;
  PointerArena& steps;
  const PointerStep* at;

  Place place(std::string_view key) const { return {&file, at, key}; }
  const Json& need(const Json& entry, const char* key) const {
    auto it = entry.find(key);
    if (it == entry.end()) fail({&file, at}, std::string("an asset needs a \"") + key + "\"");
    return *it;
  }
};

// `textKey` names an optional text the window shows for the asset (a picture's
// caption, a clip's title), or is null.
template <class A>
std::unique_ptr<Asset> readEntry(const Json& entry, const EntryReader& r, const char* valueKey,
                                 const char* textKey = nullptr) {
  if (!entry.is_object()) fail({&r.file, r.at}, std::string("an asset must be an object, not ") + describeJson(entry));
  // Keys are checked before values, so a misspelt optional key such as "titel" on a clip is
  // reported instead of being silently ignored.
  for (auto it = entry.begin(); it != entry.end(); ++it)
    if (it.key() != "name" && it.key() != valueKey && !(textKey && it.key() == textKey))
      fail(r.place(it.key()), "unknown key \"" + it.key() + "\" (an asset has \"name\" and \"" + valueKey + "\"" +
                                  (textKey ? std::string(", and may have \"") + textKey + "\"" : std::string()) + ")");
  const Json& name = r.need(entry, "name");
  if (!name.is_string() || name.get_ref<const std::string&>().empty())
    fail(r.place("name"), "an asset name must be a non-empty string");
  const Json& value = r.need(entry, valueKey);
  auto asset = std::make_unique<A>();
  asset->name = name.get<std::string>();
  // The converters see only the value, so their FieldValueError is caught here and reported again
  // with the entry's place; the negative duration takes the same route.
  try {
    if constexpr (std::is_same_v<A, AudioClip>) {
      asset->duration = toFloat(value);
      if (asset->duration < 0) throw FieldValueError("a duration must not be negative");
    } else {
      asset->color = toColor(value);
    }
  } catch (const FieldValueError& e) {
    fail(r.place(valueKey), e.what(), e.where());
  }
  // Materials are read without a text key and skip this at compile time. For the others a missing
  // key leaves the text at its default.
  if constexpr (!std::is_same_v<A, Material>)
    if (auto it = textKey ? entry.find(textKey) : entry.end(); it != entry.end()) {
      if (!it->is_string()) fail(r.place(textKey), std::string("\"") + textKey + "\" must be a string");
      asset->text = it->get<std::string>();
    }
  return asset;
}

}  // namespace

std::vector<std::unique_ptr<Asset>> readAssetFile(const SourceFile& file) {
  if (!file.doc.is_object()) fail({&file, nullptr}, "the asset list must be an object");
  PointerArena steps;
  std::vector<std::unique_ptr<Asset>> out;
  // Keyed by kind and name together: a clip and a sprite may share a name, two clips may not.
  std::set<std::pair<std::string, std::string>> seen;
  for (auto it = file.doc.begin(); it != file.doc.end(); ++it) {
    const std::string& section = it.key();
    const PointerStep* sat = steps.key(nullptr, section);
    if (section != "materials" && section != "clips" && section != "sprites")
      fail({&file, sat}, "unknown key \"" + section + "\" (the asset list has materials, clips and sprites)");
    if (!it->is_array()) fail({&file, sat}, std::string("\"") + section + "\" must be a list");
    for (size_t i = 0; i < it->size(); ++i) {
      const EntryReader r{file, steps, steps.index(sat, i)};
      const Json& entry = (*it)[i];
      // The check above let only three section names through, so the last branch can only mean
      // sprites.
      std::unique_ptr<Asset> a = section == "materials" ? readEntry<Material>(entry, r, "color")
                                 : section == "clips"   ? readEntry<AudioClip>(entry, r, "duration", "title")
                                                        : readEntry<Sprite>(entry, r, "color", "caption");
      if (!seen.emplace(std::string(a->kind()), a->name).second)
        fail(r.place("name"), "a second " + std::string(a->kind()) + " named \"" + a->name + "\"");
      out.push_back(std::move(a));
    }
  }
  return out;
}

}  // namespace bg::content

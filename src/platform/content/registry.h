#pragma once
// The component registry: every component class that content may use declares
// its type name, its fields and the command functions a button may call. The
// scene loader creates and fills components through it, and the headless
// runner reads fields and calls commands through it, so no tool needs to know
// a component's C++ type.
//
//   void GameManager::Reflect(TypeBuilder<GameManager>& t) {
//     t.field("Env", &GameManager::Env)
//      .field("Levels", &GameManager::Levels)
//      .staticField("Instance", &GameManager::Instance)
//      .command("GameMangerUIFunc", &GameManager::GameMangerUIFunc);
//   }
//   ...
//   Registry::instance().add<GameManager>();
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <type_traits>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/engine.h"
#include "platform/core/list.h"
#include "platform/core/math.h"
#include "platform/core/sequence.h"

namespace bg {

enum class FieldKind { Int, Float, Bool, String, Vec3, Color, Object, Transform, Component, Asset, Call };

// A button's on-click binding: a command function of a component, with its argument.
struct Call {
  Ref<Component> target;
  std::string function;
  std::string argument;  // the word or number passed; ignored by commands that take none
  bool operator==(const Call&) const = default;
};

// The values a field can take and still make sense to the engine: a mass or a
// size above 0, at most so many wheels. Declared with the field, checked when
// content is loaded (and by writeField), so an impossible value is a load
// error at its place instead of a level that cannot be won.
struct FieldLimits {
  // Numbers, and each coordinate of a vector: within [min, max]; an open end
  // excludes the bound itself.
  std::optional<double> min, max;
  bool minOpen = false, maxOpen = false;
  // Arrays: at most this many entries.
  std::optional<size_t> maxEntries;
  // Whether a number fits (as check() returns "" for it), without making a message.
  bool admits(double v) const {
    const bool low = min && (minOpen ? !(v > *min) : !(v >= *min));
    const bool high = max && (maxOpen ? !(v < *max) : !(v <= *max));
    return !low && !high;
  }
  // The reason a number is refused, "" when it fits.
  std::string check(double v) const;
};

// Type-erased access to one field (or one static) of a component class.
struct FieldInfo {
  std::string name;
  FieldKind kind = FieldKind::Int;
  bool isArray = false;
  bool isStatic = false;
  FieldLimits limits;
  // Arrays that a selection value indexes: "MenuManager.Level_num" (a static
  // integer of a registered type). When a scene that writes the array is
  // loaded, the value must be an index into it, or the load fails: a level or
  // bus the content does not have is found before the level starts.
  std::string indexedBy;
  // Object lists indexed by a selection value: the inactive objects that the
  // entries the selection does not pick name have their children built only
  // when first reached (core/object.h, DeferredChildren), so a scene holding
  // ten levels makes the one it plays. Every fault in them is still found
  // when the scene loads.
  bool deferUnselected = false;
  // Component references: the referenced type's registered name ("" = any
  // component). Assets: the asset kind ("Material", "AudioClip", "Sprite").
  std::string refType;
  // The field's storage (a List<E> for arrays) on `c`; statics ignore `c`.
  std::function<void*(Component* c)> address;
  // Arrays: element count, resize, element storage.
  std::function<size_t(void*)> size;
  std::function<void(void*, size_t)> resize;
  std::function<void*(void*, size_t)> element;
  // Arrays: the bytes from one element to the next (they are contiguous), so
  // a loop over them needs element() once.
  size_t elementSize = 0;
  // Component references: read / write the handle in an element's storage, and
  // test whether a component is of the referenced type.
  std::function<Handle(void*)> getHandle;
  std::function<void(void*, Handle)> setHandle;
  std::function<bool(const bg::Component&)> accepts;
  // Assets: set an element's storage from a library asset (nullptr clears it).
  std::function<void(void*, const Asset*)> setAsset;
  std::function<const Asset*(void*)> getAsset;
};

struct CommandInfo {
  enum class Arg { None, String, Int };
  std::string name;
  Arg arg = Arg::None;
  // String commands: the words the function acts on, when declared (an
  // unmatched word does nothing, so tools warn about one).
  std::vector<std::string> words;
  // Calls the command; `argument` is converted for Int commands (a word that is
  // not an integer is a ContentError).
  std::function<void(Component&, const std::string& argument)> call;
};

struct TypeInfo {
  std::string name;
  std::function<Component&(GameObject&)> create;
  std::function<bool(const Component&)> isInstance;
  // One component of the type made for questions about the type alone (what
  // it is an instance of, what a field accepts), for content not built yet.
  // Never attached to an object.
  std::function<const Component&()> specimen;
  std::vector<FieldInfo> fields;
  std::vector<CommandInfo> commands;
  // At most one component of this type on one object (a body, a vehicle).
  bool onePerObject = false;
  const FieldInfo* field(std::string_view n) const;
  const CommandInfo* command(std::string_view n) const;
};

template <class T>
class TypeBuilder;

class Registry {
 public:
  static Registry& instance();
  // Registers T (once; a second add of the same name is ignored). T must use
  // BG_COMPONENT and have `static void Reflect(TypeBuilder<T>&)`.
  template <class T>
  void add();
  const TypeInfo* find(std::string_view typeName) const;
  // The registered type of a component, by its type name.
  const TypeInfo* typeOf(const Component& c) const { return find(c.typeName()); }
  const std::map<std::string, TypeInfo, std::less<>>& types() const { return types_; }
  TypeInfo& insert(TypeInfo info);

 private:
  std::map<std::string, TypeInfo, std::less<>> types_;
  // types_ by name, hashed: loading looks a type up for every component.
  std::unordered_map<std::string_view, const TypeInfo*> byName_;
};

// Presses a binding: runs the command on its target, inside the content-fault
// guard. A dead target or an unknown function is a content fault of `source`.
void invokeCall(const Call& call, Component& source);

// Converts a command argument to an integer; throws a ContentError when it is not one.
int parseIntArgument(const std::string& word);

namespace detail {

template <class V>
struct ElementKind;
template <> struct ElementKind<int32_t> { static constexpr FieldKind kind = FieldKind::Int; };
template <> struct ElementKind<float> { static constexpr FieldKind kind = FieldKind::Float; };
template <> struct ElementKind<bool> { static constexpr FieldKind kind = FieldKind::Bool; };
template <> struct ElementKind<std::string> { static constexpr FieldKind kind = FieldKind::String; };
template <> struct ElementKind<Vec3> { static constexpr FieldKind kind = FieldKind::Vec3; };
template <> struct ElementKind<Color> { static constexpr FieldKind kind = FieldKind::Color; };
template <> struct ElementKind<Ref<GameObject>> { static constexpr FieldKind kind = FieldKind::Object; };
template <> struct ElementKind<TransformRef> { static constexpr FieldKind kind = FieldKind::Transform; };
template <> struct ElementKind<Call> { static constexpr FieldKind kind = FieldKind::Call; };
template <class C>
struct ElementKind<Ref<C>> {
  static_assert(std::is_base_of_v<Component, C>);
  static constexpr FieldKind kind = FieldKind::Component;
};
template <class A>
struct ElementKind<AssetRef<A>> { static constexpr FieldKind kind = FieldKind::Asset; };

template <class V>
struct IsList : std::false_type {
  using Element = V;
};
template <class E>
struct IsList<List<E>> : std::true_type {
  using Element = E;
};

template <class C>
std::string componentTypeName() {
  if constexpr (requires { C::TypeName; })
    return std::string(C::TypeName);
  else
    return "";  // Component itself: any component
}

// Fills kind, array and reference helpers for storage of type V.
template <class V>
void describe(FieldInfo& f) {
  using Elem = typename IsList<V>::Element;
  static_assert(!(IsList<V>::value && std::is_same_v<Elem, bool>), "use List<int32_t> for flag arrays");
  f.kind = ElementKind<Elem>::kind;
  f.isArray = IsList<V>::value;
  if constexpr (IsList<V>::value) {
    f.size = [](void* p) { return static_cast<V*>(p)->size(); };
    f.resize = [](void* p, size_t n) { static_cast<V*>(p)->resize(n); };
    f.element = [](void* p, size_t i) -> void* { return &static_cast<std::vector<Elem>*>(p)->at(i); };
    f.elementSize = sizeof(Elem);
  }
  if constexpr (ElementKind<Elem>::kind == FieldKind::Component) {
    using C = std::remove_cvref_t<decltype(*std::declval<Elem>().tryGet())>;
    f.refType = componentTypeName<C>();
    f.getHandle = [](void* p) { return static_cast<Elem*>(p)->handle(); };
    f.setHandle = [](void* p, Handle h) { *static_cast<Elem*>(p) = Elem(h); };
    f.accepts = [](const Component& c) {
      // A field of Ref<Component> takes any component (and the cast would be a no-op).
      if constexpr (std::is_same_v<C, Component>)
        return true;
      else
        return dynamic_cast<const C*>(&c) != nullptr;
    };
  }
  if constexpr (ElementKind<Elem>::kind == FieldKind::Asset) {
    using A = std::remove_cvref_t<decltype(*std::declval<Elem>().tryGet())>;
    f.refType = std::string(A::Kind);
    f.setAsset = [](void* p, const Asset* a) { *static_cast<Elem*>(p) = Elem(static_cast<const A*>(a)); };
    f.getAsset = [](void* p) -> const Asset* { return static_cast<Elem*>(p)->tryGet(); };
  }
}

}  // namespace detail

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <class V>
  TypeBuilder& field(std::string name, V T::*member) {
    FieldInfo f;
    f.name = std::move(name);
    detail::describe<V>(f);
    f.address = [member](Component* c) -> void* { return &(static_cast<T*>(c)->*member); };
    info_.fields.push_back(std::move(f));
    return *this;
  }
  template <class V>
  TypeBuilder& staticField(std::string name, V* storage) {
    FieldInfo f;
    f.name = std::move(name);
    f.isStatic = true;
    detail::describe<V>(f);
    f.address = [storage](Component*) -> void* { return storage; };
    info_.fields.push_back(std::move(f));
    return *this;
  }
  TypeBuilder& command(std::string name, void (T::*fn)()) {
    return add(std::move(name), CommandInfo::Arg::None,
               [fn](Component& c, const std::string&) { (static_cast<T&>(c).*fn)(); });
  }
  TypeBuilder& command(std::string name, void (T::*fn)(std::string)) {
    return add(std::move(name), CommandInfo::Arg::String,
               [fn](Component& c, const std::string& a) { (static_cast<T&>(c).*fn)(a); });
  }
  TypeBuilder& command(std::string name, void (T::*fn)(const std::string&)) {
    return add(std::move(name), CommandInfo::Arg::String,
               [fn](Component& c, const std::string& a) { (static_cast<T&>(c).*fn)(a); });
  }
  TypeBuilder& command(std::string name, void (T::*fn)(int)) {
    return add(std::move(name), CommandInfo::Arg::Int,
               [fn](Component& c, const std::string& a) { (static_cast<T&>(c).*fn)(parseIntArgument(a)); });
  }
  // An operation that returns a timed sequence: a button call starts it on the component.
  TypeBuilder& command(std::string name, Sequence (T::*fn)()) {
    return add(std::move(name), CommandInfo::Arg::None,
               [fn](Component& c, const std::string&) { c.startSequence((static_cast<T&>(c).*fn)()); });
  }

  // Limits of the field declared last (see FieldLimits):
  //   t.field("mass", &Rigidbody::mass).above(0)
  TypeBuilder& above(double v) { return lastLimits([&](FieldLimits& l) { l.min = v, l.minOpen = true; }); }
  TypeBuilder& atLeast(double v) { return lastLimits([&](FieldLimits& l) { l.min = v, l.minOpen = false; }); }
  TypeBuilder& below(double v) { return lastLimits([&](FieldLimits& l) { l.max = v, l.maxOpen = true; }); }
  TypeBuilder& atMost(double v) { return lastLimits([&](FieldLimits& l) { l.max = v, l.maxOpen = false; }); }
  TypeBuilder& between(double lo, double hi) { return atLeast(lo).atMost(hi); }
  TypeBuilder& maxEntries(size_t n) { return lastLimits([&](FieldLimits& l) { l.maxEntries = n; }); }
  // The array declared last is indexed by a selection value, "Type.Static"
  // (see FieldInfo::indexedBy):
  //   t.field("Levels", &GameManager::Levels).indexedBy("MenuManager.Level_num")
  TypeBuilder& indexedBy(std::string selection) {
    info_.fields.back().indexedBy = std::move(selection);
    return *this;
  }
  // The object list declared last (indexed by a selection value) leaves the
  // subtrees of unselected entries to be built when reached (see
  // FieldInfo::deferUnselected).
  TypeBuilder& deferUnselected() {
    info_.fields.back().deferUnselected = true;
    return *this;
  }
  // The words the command declared last acts on (see CommandInfo::words).
  TypeBuilder& words(std::initializer_list<const char*> list) {
    for (const char* w : list) info_.commands.back().words.emplace_back(w);
    return *this;
  }
  // One component of this type per object at most.
  TypeBuilder& onePerObject() {
    info_.onePerObject = true;
    return *this;
  }

 private:
  TypeBuilder& add(std::string name, CommandInfo::Arg arg,
                   std::function<void(Component&, const std::string&)> call) {
    CommandInfo c;
    c.name = std::move(name);
    c.arg = arg;
    c.call = std::move(call);
    info_.commands.push_back(std::move(c));
    return *this;
  }
  template <class F>
  TypeBuilder& lastLimits(F set) {
    set(info_.fields.back().limits);
    return *this;
  }
  TypeInfo& info_;
};

template <class T>
void Registry::add() {
  if (find(T::TypeName)) return;
  TypeInfo info;
  info.name = std::string(T::TypeName);
  info.create = [](GameObject& o) -> Component& { return o.addComponent<T>(); };
  info.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
  info.specimen = []() -> const Component& {
    static const T* one = new T();  // kept: it may be asked at exit
    return *one;
  };
  TypeInfo& stored = insert(std::move(info));
  TypeBuilder<T> builder(stored);
  T::Reflect(builder);
}

}  // namespace bg

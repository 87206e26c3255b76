/*
 * Turns JSON text into clips and controllers and keeps them by resource path for sharing. A
 * request tries the loaded assets, then the failed paths, then reads the file and gives its text
 * to an AssetParser, which builds the asset while collecting errors. A single error rejects the
 * asset: fail logs the messages and keeps them, and later requests for the path return null
 * without reading again. While parsing a controller, the parser calls back into the library for
 * clips named by path. Parameters come before states and states before transitions, because the
 * later parts look up the earlier ones by name.
 */
#include "platform/anim/animation_library.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/json_values.h"
#include "platform/core/log.h"

namespace furrow {

using Json = nlohmann::json;

namespace {

// Builds the dotted place shown in messages: "states[1]" and "speed" give "states[1].speed", and
// at the top level, where `where` is empty, the key stands alone.
std::string field(const std::string& where, std::string_view key) {
  return where.empty() ? std::string(key) : where + "." + std::string(key);
}

std::string entry(const std::string& where, std::size_t i) {
  return where + "[" + std::to_string(i) + "]";
}

/// Reads the fields of one asset file, collecting errors that name the file and the field.
class AssetParser {
 public:
  AssetParser(std::string file, const AnimatablePropertyRegistry& properties, AnimationLibrary& library)
      : file_(std::move(file)), properties_(properties), library_(library) {}

  // Parsing mostly goes on after an error so that one load reports as much as it can. The library
  // tests this list at the end, so whatever was built is dropped unless it is empty.
  std::vector<std::string> errors;

  void error(const std::string& where, const std::string& message) {
    errors.push_back(file_ + ": " + (where.empty() ? std::string() : where + ": ") + message);
  }

  bool parse(std::string_view text, Json& out) {
    // The last argument turns exceptions off: bad text gives a discarded value, tested below,
    // instead of a throw.
    out = Json::parse(text.begin(), text.end(), nullptr, false);
    if (out.is_discarded()) error({}, "bad JSON");
    return !out.is_discarded();
  }

  /// True when `j` is an object; every key outside `keys` is an error.
  bool object(const Json& j, const std::string& where, std::initializer_list<std::string_view> keys) {
    if (!j.is_object()) {
      error(where, "expected an object");
      return false;
    }
    // Unknown keys are reported but do not stop the caller, which goes on to check the fields it
    // knows.
    for (auto it = j.begin(); it != j.end(); ++it)
      if (std::find(keys.begin(), keys.end(), it.key()) == keys.end())
        error(field(where, it.key()), "unknown field");
    return true;
  }
  /// The list at `key` (nullptr when absent or not a list; the latter is an error).
  const Json* list(const Json& obj, std::string_view key, const std::string& where) {
    // Null covers both an absent field and one of the wrong type. A caller that must report only
    // the absent one asks member as well.
    const Json* j = member(obj, key);
    if (j && !j->is_array()) {
      error(field(where, key), "expected a list");
      return nullptr;
    }
    return j;
  }
  // The pointer leads into `obj` and is good only as long as that value lives. A key written with
  // null counts as present, so the typed readers report it instead of using the default.
  static const Json* member(const Json& obj, std::string_view key) {
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
  }
  /// Reads an optional number into `out`; false (with an error) when present and not a number.
  bool number(const Json& obj, std::string_view key, const std::string& where, float& out) {
    const Json* j = member(obj, key);
    // Absence is a success that leaves `out` at its default, so mandatory numbers such as "length"
    // are first looked for with member.
    if (!j) return true;
    if (!j->is_number()) {
      error(field(where, key), "expected a number");
      return false;
    }
    out = j->get<float>();
    return true;
  }
  // The number is stored before its sign is tested, so `out` may be negative afterwards; the
  // recorded error then keeps the asset from being handed out.
  void nonNegative(const Json& obj, std::string_view key, const std::string& where, float& out) {
    if (number(obj, key, where, out) && out < 0.f) error(field(where, key), "must not be negative");
  }
  bool boolean(const Json& obj, std::string_view key, const std::string& where, bool& out) {
    const Json* j = member(obj, key);
    if (!j) return true;
    if (!j->is_boolean()) {
      error(field(where, key), "expected true or false");
      return false;
    }
    out = j->get<bool>();
    return true;
  }
  /// Reads an optional (or, with `required`, mandatory) string.
  bool string(const Json& obj, std::string_view key, const std::string& where, std::string& out,
              bool required = false) {
    const Json* j = member(obj, key);
    // An absent optional string returns true with `out` unchanged. Callers that act only on a
    // written value have to test member too, as states does for "speedParameter".
    if (!j) {
      if (required) error(field(where, key), "missing");
      return !required;
    }
    if (!j->is_string()) {
      error(field(where, key), "expected a string");
      return false;
    }
    out = j->get<std::string>();
    return true;
  }

  // Serves both a clip file, with an empty `where`, and a clip written inside a controller, where
  // `where` is a place such as "states[0].clip" and errors join those of the controller.
  std::shared_ptr<AnimationClip> clip(const Json& j, const std::string& where, const std::string& path);
  void controller(const Json& j, AnimationController& c);

 private:
  void parameters(const Json& j, AnimationController& c);
  void states(const Json& j, AnimationController& c);
  void transitions(const Json& j, AnimationController& c);
  void condition(const Json& j, const std::string& where, const AnimationController& c, AnimTransition& t);
  void event(const Json& j, const std::string& where, AnimationClip& clip);
  void curve(const Json& j, const std::string& where, AnimationClip& clip);
  bool keyValue(const Json& j, AnimValueKind kind, Vec4& out);
  int stateIndex(const Json& obj, std::string_view key, const std::string& where,
                 const AnimationController& c);

  std::string file_;
  const AnimatablePropertyRegistry& properties_;
  // Used by states to fetch clips by path, so that controllers naming the same clip share one
  // object.
  AnimationLibrary& library_;
};

// --- clips ---

std::shared_ptr<AnimationClip> AssetParser::clip(const Json& j, const std::string& where,
                                                 const std::string& path) {
  auto clip = std::make_shared<AnimationClip>();
  clip->path = path;
  // A value that is not an object gives an empty clip, not null; the error just recorded makes the
  // load fail.
  if (!object(j, where, {"length", "loop", "events", "curves"})) return clip;
  // The length has to be known before the events and curves are read, because their times are
  // checked against it.
  if (!member(j, "length"))
    error(field(where, "length"), "missing");
  else
    nonNegative(j, "length", where, clip->length);
  if (clip->length > AnimationClip::kMaxLength)
    error(field(where, "length"), "must be at most " + std::to_string(int(AnimationClip::kMaxLength)) + " s");
  boolean(j, "loop", where, clip->loop);
  if (clip->loop && clip->length <= 0.f) error(field(where, "loop"), "a looping clip needs a length above 0");
  if (const Json* events = list(j, "events", where))
    for (std::size_t i = 0; i < events->size(); ++i)
      event((*events)[i], entry(field(where, "events"), i), *clip);
  // forEachEvent leaves a pass at the first event beyond the end of its range, so an unsorted list
  // would lose events. A plain sort could swap events that share a time.
  std::stable_sort(clip->events.begin(), clip->events.end(),
                   [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  if (const Json* curves = list(j, "curves", where))
    for (std::size_t i = 0; i < curves->size(); ++i)
      curve((*curves)[i], entry(field(where, "curves"), i), *clip);
  return clip;
}

void AssetParser::event(const Json& j, const std::string& where, AnimationClip& clip) {
  if (!object(j, where, {"time", "operation", "int", "float", "string"})) return;
  AnimationEvent e;
  // Both ends are allowed: in a clip of length 2, times 0 and 2 pass and 2.5 is an error. The
  // range is tested only when a number was read.
  if (!member(j, "time"))
    error(field(where, "time"), "missing");
  else if (number(j, "time", where, e.time) && (e.time < 0.f || e.time > clip.length))
    error(field(where, "time"), "must lie within the clip (0 to its length)");
  if (string(j, "operation", where, e.operation, true) && e.operation.empty())
    error(field(where, "operation"), "must name an operation");
  // Counts the argument fields that are present, whether or not their values are valid, so "int"
  // beside "string" is reported even though `argument` can hold just one of them.
  int arguments = 0;
  if (const Json* a = member(j, "int")) {
    ++arguments;
    // get<int> would cut off a fraction without a word, so the value is tested first.
    if (json::isWholeNumber(*a))
      e.argument = a->get<int>();
    else
      error(field(where, "int"), "expected a whole number");
  }
  if (const Json* a = member(j, "float")) {
    ++arguments;
    if (a->is_number())
      e.argument = a->get<float>();
    else
      error(field(where, "float"), "expected a number");
  }
  if (const Json* a = member(j, "string")) {
    ++arguments;
    if (a->is_string())
      e.argument = a->get<std::string>();
    else
      error(field(where, "string"), "expected a string");
  }
  if (arguments > 1) error(where, "an event takes at most one argument (int, float or string)");
  clip.events.push_back(std::move(e));
}

// Fills the raw form that animValueFromRaw reads back during play and returns false when the JSON
// does not suit the kind. Parts of `out` that a kind does not use keep the caller's values, which
// are zeros in curve.
bool AssetParser::keyValue(const Json& j, AnimValueKind kind, Vec4& out) {
  switch (kind) {
    case AnimValueKind::Bool:
      // True is stored as 1 and false as 0, on either side of the 0.5 at which animValueFromRaw
      // splits them.
      out.x = j.is_boolean() && j.get<bool>() ? 1.f : 0.f;
      return j.is_boolean();
    case AnimValueKind::Float:
      if (j.is_number()) out.x = j.get<float>();
      return j.is_number();
    case AnimValueKind::Vec3:
    case AnimValueKind::Rotation:
      // Rotations stay Euler degrees here. They become quaternions only after interpolation, which
      // is what lets a pair of keys at 0 and 360 make a whole turn.
      return json::readNumbers(j, &out.x, 3);
    case AnimValueKind::Color:
      if (j.is_string()) return json::readHexColor(j.get<std::string>(), out);
      // Opacity is set beforehand because the three-number form carries none: [1, 0, 0] becomes
      // (1, 0, 0, 1). The four-number form brings its own.
      out.w = 1.f;
      return json::readNumbers(j, &out.x, 4) || json::readNumbers(j, &out.x, 3);
  }
  return false;
}

// Wording for a value that keyValue refused. The forms named here have to match those accepted
// there, so change the two together.
const char* expectedValue(AnimValueKind kind) {
  switch (kind) {
    case AnimValueKind::Bool:
      return "expected true or false";
    case AnimValueKind::Float:
      return "expected a number";
    case AnimValueKind::Vec3:
      return "expected [x, y, z]";
    case AnimValueKind::Rotation:
      return "expected Euler angles [x, y, z] in degrees";
    case AnimValueKind::Color:
      return "expected [r, g, b], [r, g, b, a] or \"#rrggbb\"";
  }
  return "";
}

// A curve without a usable property or key list is left out, while a bad key is reported and the
// keys after it are still checked.
void AssetParser::curve(const Json& j, const std::string& where, AnimationClip& clip) {
  if (!object(j, where, {"path", "component", "property", "keys"})) return;
  AnimationCurve c;
  string(j, "path", where, c.path);
  // A dot is another way to write the animator's own entity, which the curve stores as an empty
  // path.
  if (c.path == ".") c.path.clear();
  string(j, "component", where, c.component);
  if (!string(j, "property", where, c.property, true)) return;
  // Needed before the keys, since the property's kind decides how each value is read.
  c.accessor = properties_.find(c.component, c.property);
  if (!c.accessor) {
    error(field(where, "property"), "no animatable property '" + c.property + "'" +
                                        (c.component.empty() ? "" : " of '" + c.component + "'"));
    return;
  }
  const Json* keys = list(j, "keys", where);
  if (!keys || keys->empty()) {
    // A "keys" field that is not a list was already reported by list, so this adds an error only
    // for an absent or empty one.
    if (!member(j, "keys") || (keys && keys->empty())) error(field(where, "keys"), "needs at least one key");
    return;
  }
  for (std::size_t i = 0; i < keys->size(); ++i) {
    const Json& k = (*keys)[i];
    const std::string at = entry(field(where, "keys"), i);
    if (!object(k, at, {"time", "value"})) continue;
    // Unlike events, keys are not sorted but must be written in order, because sampling searches
    // them by time. Equal times are accepted and make a jump: with keys at 0, 1, 1 and 2 the curve
    // runs towards the second key's value and shows the third's at time 1.
    float time = 0.f;
    if (!member(k, "time"))
      error(field(at, "time"), "missing");
    else if (number(k, "time", at, time) && (time < 0.f || time > clip.length))
      error(field(at, "time"), "must lie within the clip (0 to its length)");
    else if (!c.times.empty() && time < c.times.back())
      error(field(at, "time"), "keys must be in time order");
    Vec4 value(0.f);
    const Json* v = member(k, "value");
    if (!v)
      error(field(at, "value"), "missing");
    else if (!keyValue(*v, c.accessor->kind, value))
      error(field(at, "value"), expectedValue(c.accessor->kind));
    // Both lists grow together, even for a key with errors, so that times[i] and values[i] stay a
    // pair.
    c.times.push_back(time);
    c.values.push_back(value);
  }
  clip.curves.push_back(std::move(c));
}

// --- controllers ---

void AssetParser::controller(const Json& j, AnimationController& c) {
  if (!object(j, {}, {"updateMode", "parameters", "defaultState", "states", "transitions"})) return;
  // The preset text lets an absent field choose the scaled clock without an error. Other text is
  // reported and falls back to the scaled clock as well.
  std::string mode = "scaled";
  if (string(j, "updateMode", {}, mode) && mode != "scaled" && mode != "real")
    error("updateMode", "expected \"scaled\" or \"real\"");
  c.updateMode = mode == "real" ? AnimUpdateMode::Real : AnimUpdateMode::Scaled;
  parameters(j, c);
  states(j, c);
  // Without this field the index stays 0, the first state listed.
  if (member(j, "defaultState")) {
    const int s = stateIndex(j, "defaultState", {}, c);
    if (s >= 0) c.defaultState = s;
  }
  // Comes last because it also writes into the states: each one gets the indices of the
  // transitions that leave it.
  transitions(j, c);
}

void AssetParser::parameters(const Json& j, AnimationController& c) {
  const Json* items = list(j, "parameters", {});
  // The list is optional: a null `items` ends the loop before its first pass.
  for (std::size_t i = 0; items && i < items->size(); ++i) {
    const Json& pj = (*items)[i];
    const std::string where = entry("parameters", i);
    if (!object(pj, where, {"name", "type", "default"})) continue;
    AnimParameter p;
    if (string(pj, "name", where, p.name, true)) {
      if (p.name.empty()) error(field(where, "name"), "must not be empty");
      // The parameter is not in the list yet, so this compares it with the earlier ones only, and
      // of two equal names the second is reported.
      if (c.findParameter(p.name) >= 0) error(field(where, "name"), "'" + p.name + "' is listed twice");
    }
    std::string type;
    if (string(pj, "type", where, type, true)) {
      if (type == "trigger")
        p.type = AnimParameterType::Trigger;
      else if (type == "bool")
        p.type = AnimParameterType::Bool;
      else if (type == "float")
        p.type = AnimParameterType::Float;
      else if (type == "int")
        p.type = AnimParameterType::Int;
      else
        error(field(where, "type"), "expected \"trigger\", \"bool\", \"float\" or \"int\"");
    }
    // The type read above picks the field to fill: a float with default 1.5 sets defaultFloat and
    // leaves the bool and int defaults alone.
    if (const Json* d = member(pj, "default")) {
      const std::string at = field(where, "default");
      if (p.type == AnimParameterType::Trigger)
        error(at, "a trigger has no default");
      else if (p.type == AnimParameterType::Bool)
        boolean(pj, "default", where, p.defaultBool);
      else if (p.type == AnimParameterType::Float)
        number(pj, "default", where, p.defaultFloat);
      else if (json::isWholeNumber(*d))
        p.defaultInt = d->get<int>();
      else
        error(at, "expected a whole number");
    }
    c.parameters.push_back(std::move(p));
  }
}

void AssetParser::states(const Json& j, AnimationController& c) {
  const Json* items = list(j, "states", {});
  if (!items || items->empty()) {
    // When `items` is set here the list is empty. With a "states" field of the wrong type it is
    // null, and list has already reported that.
    if (!member(j, "states") || items) error("states", "a controller needs at least one state");
    return;
  }
  for (std::size_t i = 0; i < items->size(); ++i) {
    const Json& sj = (*items)[i];
    const std::string where = entry("states", i);
    AnimState s;
    if (!object(sj, where, {"name", "clip", "speed", "speedParameter"})) {
      // Even a broken entry takes its place, so indices into c.states match positions in the JSON
      // list.
      c.states.push_back(std::move(s));
      continue;
    }
    if (string(sj, "name", where, s.name, true)) {
      // "*" stands for any state in a transition's "from", so a state of that name could not be
      // told apart there.
      if (s.name.empty() || s.name == "*") error(field(where, "name"), "must name the state");
      if (c.findState(s.name) >= 0) error(field(where, "name"), "'" + s.name + "' is listed twice");
    }
    // The field is optional, and without it the state has no clip. A string takes the library's
    // shared clip; an object is parsed on the spot, belongs to this state alone and is not entered
    // in the library.
    if (const Json* clip = member(sj, "clip")) {
      const std::string at = field(where, "clip");
      if (clip->is_string()) {
        const std::string path = clip->get<std::string>();
        s.clip = library_.clip(path);
        // The clip file was read by a parser of its own, whose errors do not reach this list.
        // Recording one here, with the first reason quoted, makes the controller fail along with
        // its clip.
        if (!s.clip) {
          const auto& why = library_.errors(path);
          error(at, "the clip '" + path + "' could not be loaded" +
                        (why.empty() ? "" : " (" + why.front() + ")"));
        }
      } else if (clip->is_object()) {
        // `this->` is needed because the local pointer `clip` hides the method. For controller
        // "Animation/Fader" and state "In" the clip's path becomes "Animation/Fader#In".
        s.clip = this->clip(*clip, at, c.path + "#" + s.name);
      } else {
        error(at, "expected a clip path or a clip");
      }
    }
    nonNegative(sj, "speed", where, s.speed);
    std::string speedParameter;
    // string also returns true for an absent field; without the member test an empty name would be
    // looked up and reported as unknown.
    if (string(sj, "speedParameter", where, speedParameter) && member(sj, "speedParameter")) {
      s.speedParameter = c.findParameter(speedParameter);
      if (s.speedParameter < 0)
        error(field(where, "speedParameter"), "no parameter '" + speedParameter + "'");
      else if (c.parameters[std::size_t(s.speedParameter)].type != AnimParameterType::Float)
        error(field(where, "speedParameter"), "'" + speedParameter + "' is not a float");
    }
    c.states.push_back(std::move(s));
  }
}

// Gives -1 for a missing, wrongly typed or unknown name and has reported it by then, so callers
// need not add an error.
int AssetParser::stateIndex(const Json& obj, std::string_view key, const std::string& where,
                            const AnimationController& c) {
  std::string name;
  if (!string(obj, key, where, name, true)) return -1;
  const int s = c.findState(name);
  if (s < 0) error(field(where, key), "no state '" + name + "'");
  return s;
}

void AssetParser::transitions(const Json& j, AnimationController& c) {
  const Json* items = list(j, "transitions", {});
  for (std::size_t i = 0; items && i < items->size(); ++i) {
    const Json& tj = (*items)[i];
    const std::string where = entry("transitions", i);
    if (!object(tj, where, {"from", "to", "conditions", "exitTime", "duration", "canTransitionToSelf"}))
      continue;
    AnimTransition t;
    std::string from;
    // "*" leaves `from` at -1, which marks any state. An unknown name gives -1 too, so the code
    // below tests the text, not the index, to tell them apart.
    if (string(tj, "from", where, from, true) && from != "*") t.from = stateIndex(tj, "from", where, c);
    // An unknown target is raised from -1 to 0; the error that stateIndex recorded still makes the
    // load fail.
    t.to = std::max(0, stateIndex(tj, "to", where, c));
    if (const Json* conditions = list(tj, "conditions", where))
      for (std::size_t k = 0; k < conditions->size(); ++k)
        condition((*conditions)[k], entry(field(where, "conditions"), k), c, t);
    // Presence counts, not the value: an exit time of 0 is a real one and is enough for a
    // transition without conditions.
    if (member(tj, "exitTime")) {
      t.hasExitTime = true;
      nonNegative(tj, "exitTime", where, t.exitTime);
      if (from == "*")
        error(field(where, "exitTime"), "a transition from any state (\"*\") has no exit time");
    }
    nonNegative(tj, "duration", where, t.duration);
    // boolean succeeds on an absent field as well, hence the member test. Writing the field for a
    // named source state is an error even when its value is false.
    if (boolean(tj, "canTransitionToSelf", where, t.canTransitionToSelf) &&
        member(tj, "canTransitionToSelf") && from != "*")
      error(field(where, "canTransitionToSelf"), "only a transition from any state (\"*\") takes it");
    // With neither, nothing would hold the transition back, since an empty list of conditions has
    // none that can fail.
    if (t.conditions.empty() && !t.hasExitTime) error(where, "a transition needs conditions or an exit time");
    // Taken before the push_back below, so it is the position the transition is about to get. If
    // the third and fifth entries leave the same state, that state's list becomes 2, 4, which
    // keeps the order of the file.
    const int index = int(c.transitions.size());
    if (from == "*")
      c.anyStateTransitions.push_back(index);
    else if (t.from >= 0)
      c.states[std::size_t(t.from)].transitions.push_back(index);
    c.transitions.push_back(std::move(t));
  }
}

// Adds the condition only when all of it is valid: each `return error(...)` reports and leaves
// before the push_back at the end. The type of the named parameter decides which fields are
// allowed.
void AssetParser::condition(const Json& j, const std::string& where, const AnimationController& c,
                            AnimTransition& t) {
  if (!object(j, where, {"param", "op", "value"})) return;
  std::string name;
  if (!string(j, "param", where, name, true)) return;
  AnimCondition cond;
  cond.parameter = c.findParameter(name);
  if (cond.parameter < 0) return error(field(where, "param"), "no parameter '" + name + "'");
  const AnimParameterType type = c.parameters[std::size_t(cond.parameter)].type;
  std::string op;
  // Optional at this point because triggers and bools take none. For a float or an int an absent
  // "op" leaves the text empty, which ends in the error branch below.
  string(j, "op", where, op);
  const Json* value = member(j, "value");
  switch (type) {
    case AnimParameterType::Trigger:
      if (member(j, "op") || value) return error(where, "a trigger condition takes no op or value");
      cond.test = AnimCondition::Test::IsSet;
      break;
    case AnimParameterType::Bool: {
      if (member(j, "op")) return error(field(where, "op"), "a bool condition takes only a value");
      // A missing value means true: a condition with only "param" tests IsTrue, and "value": false
      // makes it IsFalse.
      bool wanted = true;
      if (!boolean(j, "value", where, wanted)) return;
      cond.test = wanted ? AnimCondition::Test::IsTrue : AnimCondition::Test::IsFalse;
      break;
    }
    // Floats can be tested only for above and below; "==" and "!=" are for ints and end in the
    // error here.
    case AnimParameterType::Float:
      if (op == ">")
        cond.test = AnimCondition::Test::Greater;
      else if (op == "<")
        cond.test = AnimCondition::Test::Less;
      else
        return error(field(where, "op"), "a float condition needs \"op\": \">\" or \"<\"");
      if (!value || !value->is_number()) return error(field(where, "value"), "expected a number");
      cond.value = value->get<float>();
      break;
    case AnimParameterType::Int:
      if (op == ">")
        cond.test = AnimCondition::Test::Greater;
      else if (op == "<")
        cond.test = AnimCondition::Test::Less;
      else if (op == "==")
        cond.test = AnimCondition::Test::Equal;
      else if (op == "!=")
        cond.test = AnimCondition::Test::NotEqual;
      else
        return error(field(where, "op"), "an int condition needs \"op\": \">\", \"<\", \"==\" or \"!=\"");
      if (!value || !json::isWholeNumber(*value))
        return error(field(where, "value"), "expected a whole number");
      cond.intValue = value->get<int>();
      break;
  }
  t.conditions.push_back(cond);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------

AnimationLibrary::AnimationLibrary(Log& log, std::filesystem::path assetDir,
                                   const AnimatablePropertyRegistry& properties)
    : log_(log), assetDir_(std::move(assetDir)), properties_(properties) {}

// Both failures go through fail, so a malformed path or a missing file is remembered as well. The
// path is tested before it is joined to the asset folder, where "Animation/Fader" becomes
// "Animation/Fader.json".
bool AnimationLibrary::readFile(const std::string& path, std::string& text) {
  if (!json::isResourcePath(path)) {
    fail(path, {"'" + path + "' is not a resource path"});
    return false;
  }
  const std::filesystem::path file = assetDir_ / (path + ".json");
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    fail(path, {file.string() + ": no such animation asset"});
    return false;
  }
  std::stringstream s;
  // An empty file gives empty text, which the parser then reports as bad JSON.
  s << in.rdbuf();
  text = s.str();
  return true;
}

// The messages are logged before they are moved into the map, since nothing would be left to log
// afterwards. An earlier list for the same path is replaced.
void AnimationLibrary::fail(const std::string& path, std::vector<std::string> errors) {
  for (const std::string& e : errors)
    log_.error(e);
  failed_[path] = std::move(errors);
}

std::shared_ptr<const AnimationController> AnimationLibrary::controller(std::string_view path) {
  if (auto it = controllers_.find(path); it != controllers_.end()) return it->second;
  // Clips and controllers share this one map, so a path that failed as either kind gives null for
  // both until one of the FromText methods clears it.
  if (failed_.count(path)) return nullptr;
  const std::string p(path);
  std::string text;
  return readFile(p, text) ? parseController(p, text) : nullptr;
}

// Also called while a controller is being parsed, so clips_ and failed_ can gain entries in the
// middle of parseController.
std::shared_ptr<const AnimationClip> AnimationLibrary::clip(std::string_view path) {
  if (auto it = clips_.find(path); it != clips_.end()) return it->second;
  if (failed_.count(path)) return nullptr;
  const std::string p(path);
  std::string text;
  return readFile(p, text) ? parseClip(p, text) : nullptr;
}

std::shared_ptr<const AnimationController> AnimationLibrary::loadControllerFromText(std::string_view path,
                                                                                    std::string_view json) {
  const std::string p(path);
  // The old entries go before the parse, so bad text leaves the path failed and does not bring the
  // previous controller back. Animators or others holding the old pointer keep that object.
  controllers_.erase(p);
  failed_.erase(p);
  return parseController(p, json);
}

std::shared_ptr<const AnimationClip> AnimationLibrary::loadClipFromText(std::string_view path,
                                                                        std::string_view json) {
  const std::string p(path);
  // Controllers parsed earlier keep the clip pointer they took; only lookups from now on see the
  // new clip.
  clips_.erase(p);
  failed_.erase(p);
  return parseClip(p, json);
}

const std::vector<std::string>& AnimationLibrary::errors(std::string_view path) const {
  // Static so that the reference returned for a path without errors stays valid after the call. A
  // reference to a stored list is good only until that path's entry is erased or replaced.
  static const std::vector<std::string> kNone;
  auto it = failed_.find(path);
  return it == failed_.end() ? kNone : it->second;
}

std::shared_ptr<const AnimationController> AnimationLibrary::parseController(const std::string& path,
                                                                             std::string_view text) {
  // The file name serves only for messages here; the text may have come straight from a caller of
  // loadControllerFromText.
  AssetParser parser((assetDir_ / (path + ".json")).string(), properties_, *this);
  auto c = std::make_shared<AnimationController>();
  // Set before parsing, because clips written inside the controller build their own paths from it.
  c->path = path;
  Json j;
  if (parser.parse(text, j)) parser.controller(j, *c);
  if (!parser.errors.empty()) {
    fail(path, std::move(parser.errors));
    return nullptr;
  }
  // The assignment stores the pointer and returns it, so the map and the caller share one object,
  // which is const from here on.
  return controllers_[path] = std::move(c);
}

std::shared_ptr<const AnimationClip> AnimationLibrary::parseClip(const std::string& path,
                                                                 std::string_view text) {
  AssetParser parser((assetDir_ / (path + ".json")).string(), properties_, *this);
  Json j;
  // Stays null when the text is not JSON. parse has then recorded an error, so the null does not
  // get as far as clips_.
  std::shared_ptr<AnimationClip> clip;
  if (parser.parse(text, j)) clip = parser.clip(j, {}, path);
  if (!parser.errors.empty()) {
    fail(path, std::move(parser.errors));
    return nullptr;
  }
  return clips_[path] = std::move(clip);
}

}  // namespace furrow

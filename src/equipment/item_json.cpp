#include "equipment/item_json.h"

#include <array>
#include <functional>
#include <limits>
#include <set>
#include <vector>
#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

/// A JSON number that is an int: no fraction, within range (non-negative numbers parse as unsigned).
bool wholeInt(const Json& v) {
  if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<int>::max());
  if (!v.is_number_integer()) return false;
  const std::int64_t n = v.get<std::int64_t>();
  return n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max();
}

bool readEntry(const Json& j, Item& it, std::string& error) {
  if (!j.is_object()) {
    error = "is not an object";
    return false;
  }
  for (auto e = j.begin(); e != j.end(); ++e) {
    bool known = false;
    for (const ItemMember& k : kItemMembers)
      known = known || e.key() == k.name;
    if (!known) {
      error = "has the unknown key \"" + e.key() + "\"";
      return false;
    }
  }
  for (const ItemMember& k : kItemMembers) {
    const auto v = j.find(k.name);
    if (v == j.end()) {
      error = "has no \"" + std::string(k.name) + "\"";
      return false;
    }
    if (k.text) {
      if (!v->is_string()) {
        error = "has a \"" + std::string(k.name) + "\" that is not a string";
        return false;
      }
      it.*k.text = v->get<std::string>();
    } else {
      if (!wholeInt(*v)) {
        error =
            "has a \"" + std::string(k.name) + "\" that is not a whole number from -2147483648 to 2147483647";
        return false;
      }
      it.*k.number = v->get<int>();
    }
  }
  return true;
}

}  // namespace

std::string ItemsToJsonText(const ItemList& list) {
  Json array = Json::array();
  for (const std::shared_ptr<Item>& it : list) {
    Json o = Json::object();
    for (const ItemMember& k : kItemMembers)
      o[k.name] = k.text ? Json((*it).*k.text) : Json((*it).*k.number);
    array.push_back(std::move(o));
  }
  return array.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

namespace {

/// The first key that stands twice in one object of an item array, as "item 2 has the key \"power\"
/// twice"; empty when there is none. The JSON reader would keep the last of the two without a word.
class DuplicateKeyFinder {
 public:
  bool operator()(int depth, Json::parse_event_t event, Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start:
        if (depth == 1) ++item_;
        keys_.emplace_back();
        break;
      case Json::parse_event_t::object_end:
        if (!keys_.empty()) keys_.pop_back();
        break;
      case Json::parse_event_t::key:
        if (!keys_.empty() && !keys_.back().insert(parsed.get<std::string>()).second && found_.empty())
          found_ = (item_ >= 0 ? "item " + std::to_string(item_) + " has" : "an object has") + " the key \"" +
                   parsed.get<std::string>() + "\" twice";
        break;
      default:
        break;
    }
    return true;
  }
  const std::string& found() const { return found_; }

 private:
  std::vector<std::set<std::string>> keys_;  // the keys seen so far in each open object
  int item_ = -1;                            // the entry of the array being read
  std::string found_;
};

}  // namespace

bool ItemsFromJsonText(std::string_view text, ItemList& out, std::string& error) {
  Json j;
  DuplicateKeyFinder duplicates;
  try {
    j = Json::parse(text, std::ref(duplicates));
  } catch (const Json::exception& e) {  // syntax, and numbers beyond a double (1e400)
    error = std::string("invalid JSON: ") + e.what();
    return false;
  }
  if (!duplicates.found().empty()) {
    error = duplicates.found();
    return false;
  }
  if (!j.is_array()) {
    error = "the JSON is not an array of items";
    return false;
  }
  ItemList list;
  for (std::size_t i = 0; i < j.size(); ++i) {
    auto it = std::make_shared<Item>();
    std::string why;
    if (!readEntry(j[i], *it, why)) {
      error = "item " + std::to_string(i) + " " + why;
      return false;
    }
    it->RestorePictures();
    list.push_back(std::move(it));
  }
  out = std::move(list);
  return true;
}

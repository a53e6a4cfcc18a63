// Fields of a request, and the statuses of the refusals.
#include "studio/api_call.h"

#include <limits>
#include <map>

#include "story/check.h"
#include "term/encoding.h"

namespace studio {

using nlohmann::json;

// Maps a refusal code to its HTTP status. Codes missing from the table, such as "text_not_gbk"
// raised by Gbk below, fall through to 422.
int StatusOf(const std::string& code) {
  static const std::map<std::string, int> statuses = {
      {"bad_json", 400},       {"bad_field", 400},       {"unknown_op", 400},    {"unsafe_name", 400},
      {"bad_story_name", 400}, {"main_config_not_story", 400}, {"outside_root", 400},
      {"bad_group", 400},      {"bad_line", 400},        {"not_a_file", 400},    {"not_found", 404},
      {"no_such_story", 404},  {"no_such_node", 404},    {"file_missing", 404},  {"unknown_session", 404}, {"no_such_route", 404}, {"playtest_outdated", 409},
      {"bad_method", 405},     {"stale", 409},           {"groups_choice_stale", 409}, {"story_exists", 409}, {"story_unsaved", 409}, {"not_in_trash", 404}, {"no_such_version", 404}, {"bad_snapshot_name", 400},           {"changed_on_disk", 409}, {"draft_pending", 409},
      {"write_failed", 500},   {"read_failed", 500},     {"playtest_failed", 500}, {"internal", 500},
  };
  const auto found = statuses.find(code);
  return found != statuses.end() ? found->second : 422;
}

// Only a POST carries a body. It is parsed without exceptions, so malformed text comes back as a
// discarded value. That, or a top level that isn't an object (an array, a bare string), is refused
// as bad_json before any handler reads a field.
ApiCall::ApiCall(const ApiRequest& request) : request_(request) {
  if (request.method != "POST") return;
  body_ = json::parse(request.body, nullptr, false);
  if (body_.is_discarded() || !body_.is_object()) Fail({"bad_json", {}});
}

// A GET takes the field from the decoded query and a POST from the body. In the body it must be a
// JSON string, so a number such as 3 is refused as bad_field rather than converted.
std::string ApiCall::Field(const char* name) const {
  if (request_.method == "GET") {
    const auto found = request_.query.find(name);
    if (found == request_.query.end()) Fail({"bad_field", {name}});
    return found->second;
  }
  const auto found = body_.find(name);
  if (found == body_.end() || !found->is_string()) Fail({"bad_field", {name}});
  return found->get<std::string>();
}

// Field's checks run first, so a missing field is refused as bad_field before any encoding failure
// can arise.
std::string ApiCall::GbkField(const char* name) const { return Gbk(Field(name)); }

// Every item must be a string convertible to GBK. One bad item refuses the whole list, so a
// partial `out` never reaches the caller.
std::vector<std::string> ApiCall::GbkList(const char* name) const {
  const json& list = Value(name);
  if (!list.is_array()) Fail({"bad_field", {name}});
  std::vector<std::string> out;
  for (const json& item : list) {
    if (!item.is_string()) Fail({"bad_field", {name}});
    out.push_back(Gbk(item.get<std::string>()));
  }
  return out;
}

// Reads only the body, so on a GET every name is missing and refused.
const json& ApiCall::Value(const char* name) const {
  const auto found = body_.find(name);
  if (found == body_.end()) Fail({"bad_field", {name}});
  return *found;
}

// On failure the refusal names just the first character with no GBK form, e.g. the four-byte emoji
// in "ab😀". If no such offset is found, it carries the whole text instead.
std::string ApiCall::Gbk(const std::string& utf8) const {
  std::string gbk;
  if (term::Utf8ToGbk(utf8, &gbk)) return gbk;
  const std::size_t bad = story::FirstUnconvertible(utf8);
  const std::size_t size = bad != std::string::npos ? term::Utf8CharSize(utf8, bad) : 0;
  Fail({"text_not_gbk", {size > 0 ? utf8.substr(bad, size) : utf8}});
}

int ApiCall::IntegerField(const char* name) const {
  const auto found = body_.find(name);
  // A number beyond an int would come back as another one.
  if (found == body_.end() || !found->is_number_integer() ||
      (found->is_number_unsigned() ? found->get<std::uint64_t>() > std::numeric_limits<int>::max()
                                   : found->get<std::int64_t>() < std::numeric_limits<int>::min() ||
                                         found->get<std::int64_t>() > std::numeric_limits<int>::max()))
    Fail({"bad_field", {name}});
  // The range check above guarantees the value fits, so this conversion is exact. A float such as
  // 2.0 is refused earlier because it is not number_integer.
  return found->get<int>();
}

// An absent flag is false on both paths. A query value other than exactly "true" or "false" (e.g.
// "1") is refused, and in a body a null is also false.
bool ApiCall::Flag(const char* name) const {
  if (request_.method == "GET") {
    const auto query = request_.query.find(name);
    if (query == request_.query.end() || query->second == "false") return false;
    if (query->second != "true") Fail({"bad_field", {name}});
    return true;
  }
  const auto found = body_.find(name);
  if (found == body_.end() || found->is_null()) return false;
  if (!found->is_boolean()) Fail({"bad_field", {name}});
  return found->get<bool>();
}

// Unlike Flag, the list must be present and an array. An empty array yields an empty vector.
std::vector<int> ApiCall::IntegerList(const char* name) const {
  const auto found = body_.find(name);
  if (found == body_.end() || !found->is_array()) Fail({"bad_field", {name}});
  std::vector<int> out;
  for (const json& n : *found) {
    if (!n.is_number_integer() || n.get<std::int64_t>() < std::numeric_limits<int>::min() ||
        (n.is_number_unsigned() ? n.get<std::uint64_t>() > std::numeric_limits<int>::max()
                                : n.get<std::int64_t>() > std::numeric_limits<int>::max()))
      Fail({"bad_field", {name}});
    out.push_back(n.get<int>());
  }
  return out;
}

// A null body value counts as absent, as in Flag. A query key with an empty value still counts as
// present.
bool ApiCall::Has(const char* name) const {
  if (request_.method == "GET") return request_.query.count(name) != 0;
  const auto found = body_.find(name);
  return found != body_.end() && !found->is_null();
}

// Every refusal leaves through this throw, so no method above continues after calling Fail.
void ApiCall::Fail(Problem problem) const { throw Refusal{std::move(problem)}; }

}  // namespace studio

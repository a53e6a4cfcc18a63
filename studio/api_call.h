// One request of the studio's JSON API as its handlers read it: its fields,
// and the refusal that ends it. Every route reads its request through this
// (the playtests' included), so a missing field, a story that does not exist
// or a stale revision is the same code, status and message wherever it is
// met; the codes and their messages are one table (studio/messages.cc).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "studio/api.h"
#include "studio/problem.h"

namespace studio {

// Thrown by a handler: the request is refused with the status of the code.
struct Refusal {
  Problem problem;
};

// The HTTP status that answers a refusal with `code`.
int StatusOf(const std::string& code);

class ApiCall {
 public:
  // The body of a POST must be a JSON object (else "bad_json").
  explicit ApiCall(const ApiRequest& request);

  Language language() const { return request_.language; }

  // A text field: of the body for a POST, of the query for a GET;
  // "bad_field" when it is missing or not a text. UTF-8.
  std::string Field(const char* name) const;
  // The same as the game files hold texts (GBK); "text_not_gbk" names the
  // first character that has none.
  std::string GbkField(const char* name) const;
  // A list of texts in the body, as GBK; "bad_field" when it is missing or
  // holds anything but texts, "text_not_gbk" as for GbkField.
  std::vector<std::string> GbkList(const char* name) const;
  // Any JSON value of the body; "bad_field" when it is missing.
  const nlohmann::json& Value(const char* name) const;
  // An integer field of the body that fits an int; "bad_field" otherwise.
  int IntegerField(const char* name) const;
  // A boolean field: false when missing or null; "bad_field" when of
  // another type. In a GET's query: "true" or "false".
  bool Flag(const char* name) const;
  // An array of integers of the body that fit an int; "bad_field" otherwise.
  std::vector<int> IntegerList(const char* name) const;
  // The field is in the body and not null, or in a GET's query.
  bool Has(const char* name) const;

  [[noreturn]] void Fail(Problem problem) const;

 private:
  // A text as GBK, or "text_not_gbk" naming its first character without a GBK form.
  std::string Gbk(const std::string& utf8) const;

  const ApiRequest& request_;
  nlohmann::json body_ = nlohmann::json::object();
};

// A route's handler: the answer's JSON, or a Refusal thrown.
using ApiHandler = std::function<nlohmann::json(const ApiCall&)>;

}  // namespace studio

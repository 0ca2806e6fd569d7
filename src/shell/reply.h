#pragma once
// The answer to one bridge call: a JSON value or an error text, given exactly once.
#include <webkit2/webkit2.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace tramvale::shell {

class Reply {
 public:
  Reply(WebKitScriptMessageReply* reply, JSCContext* context);

  void ok(const nlohmann::json& value) const;
  void ok_json_text(const std::string& json_text) const;
  void fail(const std::string& message) const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace tramvale::shell

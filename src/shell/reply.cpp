/*
 * Settles one script message through a state that every copy of a Reply shares. The first call to
 * answer, with a value or an error, sets `sent`, and later calls return without effect. If the
 * last copy goes away unanswered, the state's destructor sends an error.
 */
#include "reply.h"

namespace tramvale::shell {

struct Reply::State {
  // Takes its own references on both objects, because the answer may come long after the message
  // handler has returned.
  State(WebKitScriptMessageReply* r, JSCContext* c)
      : reply(webkit_script_message_reply_ref(r)), context(static_cast<JSCContext*>(g_object_ref(c))) {}
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  WebKitScriptMessageReply* reply;
  JSCContext* context;
  bool sent = false;

  ~State() {
    // A call nobody answered must still settle on the page.
    if (!sent) webkit_script_message_reply_return_error_message(reply, "the call was dropped");
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  }
};

Reply::Reply(WebKitScriptMessageReply* reply, JSCContext* context) : state_(std::make_shared<State>(reply, context)) {}

void Reply::ok(const nlohmann::json& value) const { ok_json_text(value.dump()); }

void Reply::ok_json_text(const std::string& json_text) const {
  if (state_->sent) return;
  state_->sent = true;
  JSCValue* value = jsc_value_new_from_json(state_->context, json_text.c_str());
  webkit_script_message_reply_return_value(state_->reply, value);
  g_object_unref(value);
}

void Reply::fail(const std::string& message) const {
  if (state_->sent) return;
  state_->sent = true;
  webkit_script_message_reply_return_error_message(state_->reply, message.c_str());
}

}  // namespace tramvale::shell

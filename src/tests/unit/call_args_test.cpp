/*
 * Feeds JSON call arguments to CallArgs and checks what each typed read makes of them. A read
 * answers a result holding either a value, reached with * or ->, or an error with a message. The
 * cases separate three situations: a value of the wrong type, arguments that are no object at all,
 * and an argument that is missing or null, where a fallback is used if one was passed.
 */
#include "call_args.h"

#include <gtest/gtest.h>

namespace tramvale::shell {
namespace {

using nlohmann::json;

// Whatever the page sends, each read answers a value or a refusal: none throws.
TEST(CallArgs, RefusesEveryWrongTypeWithoutThrowing) {
  const json wrong_values[] = {42, 1.5, true, "text", json::array({1}), json::object({{"a", 1}})};
  for (const json& wrong : wrong_values) {
    const CallArgs args(json{{"url", wrong}, {"handler", wrong}, {"options", wrong}, {"filters", wrong}});
    // Each typed read accepts exactly the values of its own type: integer takes 42 but refuses 1.5
    // and true, with no conversion.
    EXPECT_EQ(args.text("url").ok(), wrong.is_string()) << wrong;
    EXPECT_EQ(args.integer("handler").ok(), wrong.is_number_integer()) << wrong;
    EXPECT_EQ(args.object("options").ok(), wrong.is_object()) << wrong;
    EXPECT_EQ(args.list("filters").ok(), wrong.is_array()) << wrong;
    EXPECT_TRUE(args.value("url").ok());
  }
  EXPECT_EQ(CallArgs(json{{"url", 42}}).text("url").error().message, "invalid argument `url`: expected a string");
}

TEST(CallArgs, RefusesArgumentsThatAreNotAnObject) {
  // A fallback stands in for a missing argument, not for a malformed call, so the reads that pass
  // one are refused here as well.
  for (const json& args : {json(7), json("x"), json::array({"url"}), json(false)}) {
    const CallArgs call(args);
    EXPECT_FALSE(call.text("url", "fallback").ok()) << args;
    EXPECT_FALSE(call.integer("handler", -1).ok()) << args;
    EXPECT_FALSE(call.object("options").ok()) << args;
    EXPECT_FALSE(call.list("filters").ok()) << args;
    EXPECT_FALSE(call.value("payload").ok()) << args;
  }
}

TEST(CallArgs, MissingArgumentsTakeTheirFallbackOrAreRefused) {
  // Null arguments, an empty object and a null member all count as missing.
  for (const json& args : {json(nullptr), json::object(), json{{"url", nullptr}}}) {
    const CallArgs call(args);
    EXPECT_EQ(*call.text("url", "none"), "none");
    EXPECT_EQ(call.text("url").error().message, "missing argument `url`");
    EXPECT_EQ(*call.integer("handler", -1), -1);
    EXPECT_TRUE(call.object("options").ok());
    EXPECT_TRUE(call.list("filters")->empty());
    EXPECT_EQ(*call.value("url"), nullptr);
  }
}

TEST(CallArgs, ReadsWellTypedArguments) {
  const CallArgs call(json{{"url", "https://a.example/"},
                           {"handler", 12},
                           {"options", {{"title", "T"}}},
                           {"filters", json::array({1, 2})},
                           {"payload", {{"k", "v"}}}});
  EXPECT_EQ(*call.text("url"), "https://a.example/");
  EXPECT_EQ(*call.integer("handler"), 12);
  EXPECT_EQ(*call.object("options")->text("title"), "T");
  EXPECT_EQ(call.list("filters")->size(), 2u);
  EXPECT_EQ(call.value("payload")->dump(), R"({"k":"v"})");
  // A fraction is refused, not cut to 1.
  EXPECT_FALSE(CallArgs(json{{"handler", 1.5}}).integer("handler").ok());
}

}  // namespace
}  // namespace tramvale::shell

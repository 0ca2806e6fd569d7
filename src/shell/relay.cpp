/*
 * Fetches an http or https address for the page and answers from the page's own origin.
 * relay_target checks the key in the requested address and extracts the target; serve checks only
 * the method, so it relies on relay_target having run first. serve starts the fetch without
 * blocking, and on_sent later streams the answer, or a 502, into the waiting request.
 */
#include "relay.h"

#include <memory>

#include "invoke_key.h"

namespace tramvale::shell {
namespace {

// Slow servers do not hold a map request for ever.
constexpr guint kTimeoutSeconds = 30;

// Keeps the request and the message alive while the fetch runs: serve allocates it, on_sent
// deletes it.
struct PendingRequest {
  GObjectPtr<WebKitURISchemeRequest> request;
  GObjectPtr<SoupMessage> message;
};

void finish_with_status(WebKitURISchemeRequest* request, int status, const char* reason) {
  const GObjectPtr<GInputStream> empty(g_memory_input_stream_new());
  const GObjectPtr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(empty.get(), 0));
  webkit_uri_scheme_response_set_status(response.get(), status, reason);
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void on_sent(GObject* session, GAsyncResult* result, gpointer data) {
  const std::unique_ptr<PendingRequest> pending(static_cast<PendingRequest*>(data));
  GError* raw_error = nullptr;
  const GObjectPtr<GInputStream> body(soup_session_send_finish(SOUP_SESSION(session), result, &raw_error));
  const GErrorPtr error(raw_error);
  // Without a body stream the fetch itself failed, for example by timeout. A server's own 404 has
  // a stream and is passed on with its status below.
  if (!body) return finish_with_status(pending->request.get(), 502, "Bad Gateway");
  SoupMessage* message = pending->message.get();
  SoupMessageHeaders* in = soup_message_get_response_headers(message);
  // A compressed answer arrives unpacked, so its stated length is not the length of what is passed on.
  const bool whole = soup_message_headers_get_one(in, "Content-Encoding") == nullptr &&
                     soup_message_headers_get_encoding(in) == SOUP_ENCODING_CONTENT_LENGTH;
  // A length of -1 means unknown, so WebKit reads to the end of the stream; a gzip answer stating
  // 500 bytes gets -1, as does a chunked one.
  const GObjectPtr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(
      body.get(), whole ? static_cast<gint64>(soup_message_headers_get_content_length(in)) : -1));
  webkit_uri_scheme_response_set_status(response.get(), soup_message_get_status(message),
                                        soup_message_get_reason_phrase(message));
  // The null argument leaves out parameters, so "text/plain; charset=utf-8" is passed on as
  // "text/plain".
  const char* type = soup_message_headers_get_content_type(in, nullptr);
  const std::string content_type = type ? type : "application/octet-stream";
  webkit_uri_scheme_response_set_content_type(response.get(), content_type.c_str());
  // The page gets a new header list, so what is not appended here, such as Set-Cookie, does not
  // reach it.
  SoupMessageHeaders* out = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(out, "Content-Type", content_type.c_str());
  // Another server's answer comes from the page's own origin: it must never run there as a page.
  soup_message_headers_append(out, "Content-Security-Policy", "sandbox; default-src 'none'");
  soup_message_headers_append(out, "X-Content-Type-Options", "nosniff");
  if (const char* cache = soup_message_headers_get_one(in, "Cache-Control")) {
    soup_message_headers_append(out, "Cache-Control", cache);
  }
  webkit_uri_scheme_response_set_http_headers(response.get(), out);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(pending->request.get(), response.get());
}

}  // namespace

// Gives 32 lowercase hex digits, the byte 0x4f becoming "4f". Hex needs no escaping in an address
// path, while Z85 text may hold "?", "#" or "%".
std::string new_relay_key() {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string key;
  for (const uint8_t byte : random_bytes<16>()) {
    key += kHex[byte >> 4];
    key += kHex[byte & 15];
  }
  return key;
}

std::optional<std::string> relay_target(std::string_view page_address, std::string_view key) {
  // The flag keeps escapes as they are, so the query is decoded exactly once, below: "%2520" ends
  // as "%20" in the target.
  const GUriPtr page(g_uri_parse(std::string(page_address).c_str(), G_URI_FLAGS_ENCODED, nullptr));
  if (!page || !g_uri_get_query(page.get())) return std::nullopt;
  const std::string_view path = g_uri_get_path(page.get());
  if (!path.starts_with(kRelayPath) || !constant_time_equal(path.substr(kRelayPath.size()), key)) return std::nullopt;
  // Returns null for a malformed escape such as "%zz" and for "%00".
  const GMemoryPtr<> address(g_uri_unescape_string(g_uri_get_query(page.get()), nullptr));
  if (!address) return std::nullopt;
  const GUriPtr target(g_uri_parse(address.get(), G_URI_FLAGS_ENCODED, nullptr));
  if (!target || !g_uri_get_host(target.get()) || !*g_uri_get_host(target.get())) return std::nullopt;
  // GLib lowercases the scheme while parsing, so "HTTPS" passes too.
  const std::string_view scheme = g_uri_get_scheme(target.get());
  if (scheme != "http" && scheme != "https") return std::nullopt;
  return std::string(GMemoryPtr<>(g_uri_to_string(target.get())).get());
}

Relay::Relay() : session_(soup_session_new_with_options("timeout", kTimeoutSeconds, nullptr)) {}

void Relay::serve(WebKitURISchemeRequest* request, const std::string& address) {
  const std::string_view method = webkit_uri_scheme_request_get_http_method(request);
  if (method != "GET") return finish_with_status(request, 405, "Method Not Allowed");
  SoupMessage* message = soup_message_new("GET", address.c_str());
  if (!message) return finish_with_status(request, 400, "Bad Request");
  // The request belongs to WebKit, so a reference is added; the new message's own reference is
  // taken over. on_sent runs once for success or failure, which frees both.
  auto* pending =
      new PendingRequest{GObjectPtr<WebKitURISchemeRequest>(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request))),
                         GObjectPtr<SoupMessage>(message)};
  soup_session_send_async(session_.get(), message, G_PRIORITY_DEFAULT, nullptr, &on_sent, pending);
}

}  // namespace tramvale::shell

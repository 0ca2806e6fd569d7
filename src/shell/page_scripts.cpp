#include "page_scripts.h"

#include <nlohmann/json.hpp>

namespace tramvale::shell {
namespace {

// The call bridge. JavaScript surface, on `window.__TRAMVALE__` (frozen):
//   invoke(command, args = {}, options = {}) -> Promise
//     command: a host command ("startup_files") or "plugin:" + extension + "|" + name ("plugin:fs|write_file").
//     args: a JSON-serialisable object, or raw bytes (ArrayBuffer or a typed array) for "plugin:fs|write_file",
//       posted beside the call's JSON text as a string of one character per byte: as base64 inside the JSON, a
//       long file cost seconds more each way.
//     options.headers: a string map sent beside the args (write_file takes its target as headers.path).
//     Resolves with the command's JSON answer; rejects with the refusal or error text.
//   listen(event, handler) -> Promise<unlisten function>; handler receives {event, id, payload}.
//   unlisten(event, id) -> Promise; emit(event, payload) -> Promise (delivered to the page's listeners).
// Events the host sends: "open-files" (array of {name, content}), "deep-link://new-url" ([url]),
// "tramvale://resize" ({width, height}), "tramvale://close-requested" (null: the window manager asked to close;
// the page closes the window with "plugin:window|close" when it is ready, or the host closes it after a while).
//   relay: the path on the page's origin through which the host fetches a map address the content policy does
//     not name: relay + "?" + the encoded address.
// The invoke key stays in this closure; other frames can reach the message handler but not the key.
constexpr const char* kBridge = R"js((() => {
  const key = __KEY__;
  const relay = __RELAY__;
  const handler = window.webkit.messageHandlers.tramvale;
  const post = handler.postMessage.bind(handler);
  const stringify = JSON.stringify, parse = JSON.parse, fromCharCode = String.fromCharCode, freeze = Object.freeze;
  const listeners = new Map();
  let nextId = 1;

  function byteString(data) {
    const bytes = data instanceof ArrayBuffer ? new Uint8Array(data)
      : new Uint8Array(data.buffer, data.byteOffset, data.byteLength);
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return text;
  }

  function invoke(cmd, args = {}, options = {}) {
    const message = { cmd: String(cmd), key, headers: (options && options.headers) || {} };
    const raw = args instanceof ArrayBuffer || ArrayBuffer.isView(args);
    if (!raw) message.payload = args === undefined ? {} : args;
    const call = stringify(message);
    return post(raw ? { call, raw: byteString(args) } : call).then((answer) => answer === undefined ? null : answer);
  }

  function listen(event, callback) {
    const id = nextId++;
    listeners.set(id, { event: String(event), callback });
    return invoke('plugin:event|listen', { event: String(event), handler: id })
      .then(() => () => unlisten(event, id), (error) => { listeners.delete(id); throw error; });
  }

  function unlisten(event, id) {
    listeners.delete(id);
    return invoke('plugin:event|unlisten', { event: String(event), eventId: id });
  }

  function emit(event, payload) {
    return invoke('plugin:event|emit', { event: String(event), payload: payload === undefined ? null : payload });
  }

  // Called by the host with the event name and its JSON payload as data.
  function dispatch(event, payloadJson) {
    const payload = parse(payloadJson);
    for (const [id, entry] of [...listeners]) {
      if (entry.event !== event) continue;
      try { entry.callback({ event, id, payload }); } catch (error) { console.error(error); }
    }
  }

  Object.defineProperty(window, '__TRAMVALE__', { value: freeze({ invoke, listen, unlisten, emit, relay }) });
  Object.defineProperty(window, '__TRAMVALE_DISPATCH__', { value: dispatch });
})();)js";

// Native prompts: alert shows a message box; confirm resolves true only for OK.
constexpr const char* kDialogPrompts = R"js((() => {
  const invoke = window.__TRAMVALE__.invoke;
  const text = (value) => value === undefined ? '' : String(value);
  window.alert = (message) => invoke('plugin:dialog|message', { message: text(message), kind: 'info', buttons: 'Ok' })
    .then(() => undefined);
  window.confirm = (message) => invoke('plugin:dialog|message', { message: text(message), kind: 'warning', buttons: 'OkCancel' })
    .then((answer) => answer === true, () => false);
})();)js";

// Links that leave the page (new tab, or Ctrl/Shift held) go to the system's handler, unless an earlier
// handler took the click.
constexpr const char* kOpenerLinks = R"js((() => {
  const invoke = window.__TRAMVALE__.invoke;
  window.addEventListener('click', (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const link = event.target instanceof Element ? event.target.closest('a[href]') : null;
    if (!link) return;
    if (!(link.target === '_blank' || event.ctrlKey || event.shiftKey)) return;
    let url;
    try { url = new URL(link.href, window.location.href); } catch { return; }
    if (!['http:', 'https:', 'mailto:', 'tel:'].includes(url.protocol)) return;
    event.preventDefault();
    invoke('plugin:opener|open_url', { url: url.href }).catch(() => {});
  });
})();)js";

// A primary press on an element marked as drag region moves the window; a double press toggles maximize.
constexpr const char* kDragRegions = R"js((() => {
  const invoke = window.__TRAMVALE__.invoke;
  const attribute = __ATTRIBUTE__;
  const interactive = 'a, button, input, select, textarea, label, summary, [contenteditable=""], [contenteditable="true"], ' +
    '[role="button"], [role="link"], [role="checkbox"], [role="menuitem"], [role="tab"], [role="textbox"], [role="slider"]';
  window.addEventListener('mousedown', (event) => {
    const target = event.target;
    if (!(target instanceof Element) || !target.hasAttribute(attribute) || event.button !== 0) return;
    if (target.matches(interactive) || (target.hasAttribute('tabindex') && target.getAttribute('tabindex') !== '-1')) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    if (event.detail === 2) invoke('plugin:window|internal_toggle_maximize').catch(() => {});
    else if (event.detail === 1) invoke('plugin:window|start_dragging').catch(() => {});
  }, true);
})();)js";

std::string replace(std::string text, const std::string& marker, const std::string& value) {
  return text.replace(text.find(marker), marker.size(), value);
}

}  // namespace

std::vector<std::string> page_scripts(const std::string& invoke_key, const std::string& relay_path) {
  const std::string key_literal = nlohmann::json(invoke_key).dump();
  const std::string relay_literal = nlohmann::json(relay_path).dump();
  const std::string attribute_literal = nlohmann::json(kDragRegionAttribute).dump();
  return {replace(replace(kBridge, "__KEY__", key_literal), "__RELAY__", relay_literal), kDialogPrompts, kOpenerLinks,
          replace(kDragRegions, "__ATTRIBUTE__", attribute_literal)};
}

}  // namespace tramvale::shell

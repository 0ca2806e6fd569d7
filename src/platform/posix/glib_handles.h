#pragma once
// Owners of GLib and GObject references: each frees or unrefs what it holds when it goes out of scope.
#include <glib-object.h>
#include <glib.h>

#include <memory>
#include <utility>

namespace tramvale {

template <auto Free>
struct GFreeWith {
  template <class T>
  void operator()(T* pointer) const {
    Free(pointer);
  }
};

// A GObject reference taken over from a call that returned a new one ("transfer full").
template <class T>
using GObjectPtr = std::unique_ptr<T, GFreeWith<g_object_unref>>;

// Memory from g_malloc (strings and buffers GLib hands over).
template <class T = gchar>
using GMemoryPtr = std::unique_ptr<T, GFreeWith<g_free>>;

using GKeyFilePtr = std::unique_ptr<GKeyFile, GFreeWith<g_key_file_free>>;
using GUriPtr = std::unique_ptr<GUri, GFreeWith<g_uri_unref>>;
using GErrorPtr = std::unique_ptr<GError, GFreeWith<g_error_free>>;
using GBytesPtr = std::unique_ptr<GBytes, GFreeWith<g_bytes_unref>>;

}  // namespace tramvale

/*
 * Filters the query of a mailto address down to a fixed set of fields. The address is cut at the
 * fragment, then split at "?" and "&"; each field's name is decoded for comparison only, and the
 * fields that pass are copied in their original spelling and order.
 */
#include "mail_address.h"

#include <array>

namespace tramvale {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The field's name, percent-decoded and in lower case ("%61ttach" is "attach").
std::string field_name(std::string_view field) {
  const std::string_view name = field.substr(0, field.find('='));
  std::string decoded;
  for (size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    // Both digits must be present and valid, otherwise the "%" stays as it is. Decoding happens
    // once: "%2561" becomes "%61", not "a".
    if (c == '%' && i + 2 < name.size() && hex_value(name[i + 1]) >= 0 && hex_value(name[i + 2]) >= 0) {
      c = static_cast<char>(hex_value(name[i + 1]) * 16 + hex_value(name[i + 2]));
      i += 2;
    }
    decoded += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return decoded;
}

bool is_reading_field(std::string_view field) {
  static constexpr std::array<std::string_view, 5> kFields = {"to", "cc", "bcc", "subject", "body"};
  const std::string name = field_name(field);
  for (const std::string_view known : kFields) {
    // The whole name must match, so an empty field, as between two "&", is dropped.
    if (name == known) return true;
  }
  return false;
}

}  // namespace

std::string mail_address(std::string_view address) {
  // The fragment goes first, so a "?" after "#" is not taken for the start of the fields.
  address = address.substr(0, address.find('#'));
  const size_t start = address.find('?');
  if (start == std::string_view::npos) return std::string(address);
  std::string kept(address.substr(0, start));
  // The first kept field gets "?" and later ones "&": "mailto:x?attach=f&subject=Hi&body=Yo"
  // becomes "mailto:x?subject=Hi&body=Yo". If none is kept, the "?" goes too.
  char separator = '?';
  std::string_view fields = address.substr(start + 1);
  for (;;) {
    const size_t end = fields.find('&');
    const std::string_view field = fields.substr(0, end);
    if (is_reading_field(field)) {
      kept += separator;
      kept += field;
      separator = '&';
    }
    if (end == std::string_view::npos) break;
    fields.remove_prefix(end + 1);
  }
  return kept;
}

}  // namespace tramvale

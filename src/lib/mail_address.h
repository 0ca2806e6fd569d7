#pragma once
#include <string>
#include <string_view>

namespace tramvale {

// A mailto address with only the fields a mail program fills in for the user to read: to, cc, bcc, subject
// and body (names in any case). Any other field (an attachment, a reply address) and the fragment go.
std::string mail_address(std::string_view address);

}  // namespace tramvale

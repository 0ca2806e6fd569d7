/*
 * Checks which parts of a mailto address survive mail_address. Kept fields are copied exactly as
 * written, while unlisted fields, empty fields and the part after # are dropped. If no field is
 * left, the question mark goes too.
 */
#include "mail_address.h"

#include <gtest/gtest.h>

namespace tramvale {
namespace {

TEST(MailAddress, KeepsOnlyRecipientsSubjectAndBody) {
  // Names are decoded and compared without regard to case before the choice is made: %61ttach is
  // read as attach and dropped, while %73ubject is read as subject and kept in its encoded
  // spelling. Whole names count, so subjects is dropped.
  const std::pair<const char*, const char*> cases[] = {
      {"mailto:a@example.org", "mailto:a@example.org"},
      {"mailto:a@example.org?subject=Hi&body=See%20you", "mailto:a@example.org?subject=Hi&body=See%20you"},
      {"mailto:?to=a@example.org&cc=b@example.org&bcc=c@example.org",
       "mailto:?to=a@example.org&cc=b@example.org&bcc=c@example.org"},
      {"mailto:a@example.org?attach=/home/user/.ssh/id_rsa", "mailto:a@example.org"},
      {"mailto:a@example.org?subject=Hi&attach=%2Fetc%2Fpasswd&body=x", "mailto:a@example.org?subject=Hi&body=x"},
      {"mailto:a@example.org?ATTACHMENT=x&Subject=Hi", "mailto:a@example.org?Subject=Hi"},
      {"mailto:a@example.org?%61ttach=x&%73ubject=Hi", "mailto:a@example.org?%73ubject=Hi"},
      {"mailto:a@example.org?in-reply-to=x&x-unknown=y&reply-to=z", "mailto:a@example.org"},
      {"mailto:a@example.org?subject=Hi#attach=x", "mailto:a@example.org?subject=Hi"},
      {"mailto:a@example.org?&&subject=Hi&", "mailto:a@example.org?subject=Hi"},
      {"mailto:a@example.org?subjects=x&bodyx=y&to", "mailto:a@example.org?to"},
  };
  for (const auto& [address, kept] : cases) EXPECT_EQ(mail_address(address), kept) << address;
}

}  // namespace
}  // namespace tramvale

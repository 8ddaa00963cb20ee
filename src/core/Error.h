#pragma once
// The exceptions core throws; each carries the exact text the user is shown.

#include <stdexcept>
#include <string>

namespace lorvane {

class Error : public std::runtime_error {
  public:
    explicit Error(const std::string& text) : std::runtime_error(text) {}
};

// Opening, reading, writing, replacing or removing a file failed.
class IoError : public Error {
  public:
    using Error::Error;
};

// The input does not have the form a pass expects.
class FormatError : public Error {
  public:
    using Error::Error;
};

// An error whose text is UTF-8 rather than 8-bit text in the names' code
// page: the program's own texts beyond ASCII and texts naming a file, which
// show right whatever that page is.
class Utf8Error : public Error {
  public:
    using Error::Error;
};

// The text of the application's error box: the message, followed by a full
// stop when its last character sorts after "." in byte order.
std::string errorBoxText(const std::string& text);

// printf-style helper for the message templates that carry one %s or %d.
std::string formatMessage(const char* pattern, const std::string& arg);
std::string formatMessage(const char* pattern, long long arg);

}  // namespace lorvane

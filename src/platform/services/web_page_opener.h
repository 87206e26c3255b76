#pragma once
/// Opens a web page in the system's browser. The address is passed to the opener program as a plain
/// argument (no shell is involved), and only http and https addresses are opened. Headless runs only
/// log what they would have opened.

#include <string>
#include <string_view>

namespace furrow {

class Log;

class WebPageOpener {
 public:
  /// `headless`: log instead of opening.
  WebPageOpener(Log& log, bool headless) : log_(log), headless_(headless) {}
  virtual ~WebPageOpener() = default;

  /// Opens `url`; false (with a log line) for an address that is not http(s) or when the opener cannot
  /// be started.
  virtual bool open(std::string_view url);

  /// True for "http://..." and "https://..." addresses without spaces or control characters.
  static bool isWebAddress(std::string_view url);

 protected:
  Log& log_;
  bool headless_;
};

}  // namespace furrow

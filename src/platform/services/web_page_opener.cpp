/*
 * Checks the address, then either logs it (headless) or starts xdg-open as a child process and
 * leaves a detached thread to collect its exit status.
 */
#include "platform/services/web_page_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <thread>

#include "platform/core/log.h"

extern char** environ;

namespace furrow {

bool WebPageOpener::isWebAddress(std::string_view url) {
  if (!url.starts_with("http://") && !url.starts_with("https://")) return false;
  // Unsigned, so that bytes from 0x80 up, as in UTF-8 text, cannot turn negative and be refused as
  // control characters.
  for (unsigned char c : url)
    if (c <= ' ' || c == 0x7f) return false;
  return true;
}

bool WebPageOpener::open(std::string_view url) {
  if (!isWebAddress(url)) {
    log_.warning("not opening '" + std::string(url) + "': only http and https pages are opened");
    return false;
  }
  if (headless_) {
    log_.info("would open the web page " + std::string(url));
    return true;
  }
  std::string program = "xdg-open", address(url);
  char* argv[] = {program.data(), address.data(), nullptr};
  pid_t pid = 0;
  // Returns an error number directly; zero means the child was started, not that the page has
  // appeared.
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
    log_.error("cannot start xdg-open to show " + address);
    return false;
  }
  // The opener hands the page to the browser and exits; reap it off the main thread.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  log_.info("opened the web page " + address);
  return true;
}

}  // namespace furrow

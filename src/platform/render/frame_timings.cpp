/*
 * Turns recorded work and wait times into medians, 95th percentiles and a tab-separated report.
 * write() saves what text() builds, and text() takes its closing lines from work() and wait(),
 * which each copy one column out of the frames and hand it to summarize().
 */
#include "platform/render/frame_timings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace furrow {

namespace {

std::string milliseconds(double seconds) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", seconds * 1e3);
  return buf;
}

}  // namespace

FrameTimings::Summary summarize(std::vector<double> seconds) {
  if (seconds.empty()) return {};
  // Sorts the by-value copy, so the recorded frame order survives.
  std::sort(seconds.begin(), seconds.end());
  const std::size_t n = seconds.size();
  const double median = n % 2 ? seconds[n / 2] : (seconds[n / 2 - 1] + seconds[n / 2]) * 0.5;
  // Nearest rank: the smallest value at or above 95 % of the frames.
  const auto rank = std::size_t(std::ceil(0.95 * double(n)));
  // The rank counts from 1, hence the subtraction: ten frames give ceil(9.5) = 10, so index 9, the
  // largest time.
  return {median, seconds[std::max<std::size_t>(rank, 1) - 1]};
}

FrameTimings::Summary FrameTimings::work() const {
  std::vector<double> s;
  s.reserve(frames_.size());
  for (const Frame& f : frames_)
    s.push_back(f.workSeconds);
  return summarize(std::move(s));
}

FrameTimings::Summary FrameTimings::wait() const {
  std::vector<double> s;
  s.reserve(frames_.size());
  for (const Frame& f : frames_)
    s.push_back(f.waitSeconds);
  return summarize(std::move(s));
}

std::string FrameTimings::text() const {
  std::string out = "frame\twork_ms\twait_ms\n";
  for (std::size_t i = 0; i < frames_.size(); ++i)
    out += std::to_string(i + 1) + "\t" + milliseconds(frames_[i].workSeconds) + "\t" +
           milliseconds(frames_[i].waitSeconds) + "\n";
  const Summary w = work(), p = wait();
  out += "median\t" + milliseconds(w.median) + "\t" + milliseconds(p.median) + "\n";
  out += "p95\t" + milliseconds(w.p95) + "\t" + milliseconds(p.p95) + "\n";
  return out;
}

bool FrameTimings::write(const std::filesystem::path& path, std::string* error) const {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << text();
  f.close();
  // Tested after close(), which flushes, so a failed open, write or flush all end up here.
  if (!f) {
    if (error) *error = "cannot write the frame timings to " + path.string();
    return false;
  }
  return true;
}

}  // namespace furrow

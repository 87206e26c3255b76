// The inventory files: reading them back never fails, and saving never leaves a half-written file or
// throws away a file we could not read.

#include "equipment/serializer.h"

#include <system_error>

#include "platform/core/log.h"
#include "platform/storage/atomic_file.h"

namespace fs = std::filesystem;

namespace {

enum class FileRead { kMissing, kEmpty, kRead, kFailed };

/// The bytes of an inventory file, or what kept us from them.
FileRead readInventoryFile(const fs::path& path, std::string& bytes, std::string& error) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (status.type() == fs::file_type::not_found) return FileRead::kMissing;
  if (ec) {
    error = "cannot open it: " + ec.message();
    return FileRead::kFailed;
  }
  if (!fs::is_regular_file(status)) {
    error = "it is not a file";
    return FileRead::kFailed;
  }
  const std::uintmax_t size = fs::file_size(path, ec);
  if (!ec && size > Serializer::kMaxFileBytes) {
    error = "it is larger (" + std::to_string(size) + " bytes) than an item list can be";
    return FileRead::kFailed;
  }
  if (!furrow::readWholeFile(path, bytes, &error)) return FileRead::kFailed;
  if (bytes.size() > Serializer::kMaxFileBytes) {
    error = "it is larger than an item list can be";
    return FileRead::kFailed;
  }
  return bytes.empty() ? FileRead::kEmpty : FileRead::kRead;
}

/// Before a save replaces `filename`: a file there that does not read as an item list is moved aside
/// to `filename` + ".damaged", so whatever is in it can still be recovered. False when it is there and
/// could not be moved (the save must not go on).
bool keepDamagedFile(const fs::path& filename, furrow::Log& log) {
  ItemList ignored;
  std::string why;
  if (Serializer::TryLoad(filename, ignored, why)) return true;
  fs::path damaged = filename;
  damaged += std::string(Serializer::kDamagedSuffix);
  std::error_code ec;
  fs::rename(filename, damaged, ec);
  if (ec) {
    log.error("Serializer: cannot save " + filename.string() + ": the unreadable file there (" + why +
              ") cannot be moved aside to " + damaged.string() + ": " + ec.message());
    return false;
  }
  log.warning("Serializer: kept the unreadable file " + filename.string() + " as " + damaged.string() + " (" +
              why + ")");
  return true;
}

}  // namespace

bool Serializer::Save(const fs::path& filename, const ItemList& data, furrow::Log& log) {
  const std::vector<unsigned char> bytes = Write(data);
  if (bytes.size() > kMaxFileBytes) {
    log.error("Serializer: cannot save " + filename.string() + ": the list takes " +
              std::to_string(bytes.size()) + " bytes, more than an item list can be");
    return false;
  }
  if (!keepDamagedFile(filename, log)) return false;
  std::string error;
  if (!furrow::replaceFileAtomically(filename, bytes, &error)) {
    log.error("Serializer: cannot save " + filename.string() + ": " + error);
    return false;
  }
  return true;
}

bool Serializer::TryLoad(const fs::path& filename, ItemList& out, std::string& error) {
  out.clear();
  std::string bytes;
  switch (readInventoryFile(filename, bytes, error)) {
    case FileRead::kMissing:
    case FileRead::kEmpty:
      return true;
    case FileRead::kFailed:
      return false;
    case FileRead::kRead:
      break;
  }
  return Read(std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()), out, error);
}

ItemList Serializer::Load(const fs::path& filename, furrow::Log& log) {
  ItemList list;
  std::string error;
  if (!TryLoad(filename, list, error))
    log.warning("Serializer: cannot load " + filename.string() + ": " + error);
  return list;
}

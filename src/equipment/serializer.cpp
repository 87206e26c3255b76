// The inventory files: reading them back never fails, and saving never leaves a half-written file or
// throws away a file we could not read.

#include "equipment/serializer.h"

#include <system_error>

#include "platform/core/log.h"
#include "platform/storage/atomic_file.h"

namespace fs = std::filesystem;

namespace {

enum class FileRead { kMissing, kEmpty, kRead, kTooLarge, kUnreadable };

/// The bytes of an inventory file, or what kept us from them.
FileRead readInventoryFile(const fs::path& path, std::string& bytes, std::string& error) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (status.type() == fs::file_type::not_found) return FileRead::kMissing;
  if (ec) {
    error = "cannot open it: " + ec.message();
    return FileRead::kUnreadable;
  }
  if (!fs::is_regular_file(status)) {
    error = "it is not a file";
    return FileRead::kUnreadable;
  }
  const std::uintmax_t size = fs::file_size(path, ec);
  if (!ec && size > Serializer::kMaxFileBytes) {
    error = "it is larger (" + std::to_string(size) + " bytes) than an item list can be";
    return FileRead::kTooLarge;
  }
  if (!furrow::readWholeFile(path, bytes, &error)) return FileRead::kUnreadable;
  if (bytes.size() > Serializer::kMaxFileBytes) {
    error = "it is larger than an item list can be";
    return FileRead::kTooLarge;
  }
  return bytes.empty() ? FileRead::kEmpty : FileRead::kRead;
}

/// Moves a damaged file aside under its first free ".damaged" name. False with `error` set when it
/// cannot be moved.
bool moveDamagedAside(const fs::path& filename, const std::string& why, furrow::Log& log,
                      std::string& error) {
  const fs::path damaged = furrow::damagedFileName(filename);
  std::error_code ec;
  fs::rename(filename, damaged, ec);
  if (ec) {
    error = filename.string() + " is damaged (" + why + ") and cannot be moved aside to " + damaged.string() +
            ": " + ec.message();
    return false;
  }
  log.warning("Serializer: kept the damaged file " + filename.string() + " as " + damaged.string() + " (" +
              why + ")");
  return true;
}

/// Before a save replaces `filename`: a damaged file there is kept aside, so whatever is in it can still
/// be recovered. False when the save must not go on: the file cannot be read (it may hold good items we
/// cannot see) or cannot be moved.
bool keepDamagedFile(const fs::path& filename, furrow::Log& log) {
  ItemList ignored;
  std::string why;
  switch (Serializer::Inspect(filename, ignored, why)) {
    case Serializer::FileState::kGood:
      return true;
    case Serializer::FileState::kUnreadable:
      log.error("Serializer: cannot save " + filename.string() + ": the file there cannot be read (" + why +
                ")");
      return false;
    case Serializer::FileState::kDamaged:
      break;
  }
  std::string error;
  if (moveDamagedAside(filename, why, log, error)) return true;
  log.error("Serializer: cannot save " + filename.string() + ": " + error);
  return false;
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

Serializer::FileState Serializer::Inspect(const fs::path& filename, ItemList& out, std::string& error) {
  out.clear();
  std::string bytes;
  switch (readInventoryFile(filename, bytes, error)) {
    case FileRead::kMissing:
    case FileRead::kEmpty:
      return FileState::kGood;
    case FileRead::kUnreadable:
      return FileState::kUnreadable;
    case FileRead::kTooLarge:
      return FileState::kDamaged;
    case FileRead::kRead:
      break;
  }
  return Read(std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()), out, error)
             ? FileState::kGood
             : FileState::kDamaged;
}

bool Serializer::TryLoad(const fs::path& filename, ItemList& out, std::string& error) {
  return Inspect(filename, out, error) == FileState::kGood;
}

bool Serializer::CheckAtLaunch(const fs::path& filename, furrow::Log& log, std::string& error) {
  ItemList ignored;
  std::string why;
  switch (Inspect(filename, ignored, why)) {
    case FileState::kGood:
      return true;
    case FileState::kUnreadable:
      error = "cannot read " + filename.string() + ": " + why;
      return false;
    case FileState::kDamaged:
      break;
  }
  return moveDamagedAside(filename, why, log, error);
}

ItemList Serializer::Load(const fs::path& filename, furrow::Log& log) {
  ItemList list;
  std::string error;
  if (!TryLoad(filename, list, error))
    log.warning("Serializer: cannot load " + filename.string() + ": " + error);
  return list;
}

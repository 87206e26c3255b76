#pragma once

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "equipment/item.h"

namespace furrow {
class Log;
}

/// Writes a list of items to a file and reads it back. A file is one binary stream of the list object in
/// the layout of the platform's own binary formatter ([MS-NRBF]), so that formatter reads what we write
/// and we read what it writes: a list of class
/// "System.Collections.Generic.List`1[[Item, GameData, ...]]" whose backing array of "Item" refers to one
/// record per distinct item. Every file is treated as untrusted input.
class Serializer {
 public:
  Serializer() = delete;

  /// The library of the game's own types, as named in the stream.
  static constexpr std::string_view kLibraryName =
      "GameData, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
  /// The class name of the list object.
  static constexpr std::string_view kListClassName =
      "System.Collections.Generic.List`1[[Item, GameData, Version=0.0.0.0, Culture=neutral, "
      "PublicKeyToken=null]]";
  /// Streams larger than this are refused on reading and never written: far beyond any inventory (a
  /// thousand distinct items take 60 to 130 KiB), and it bounds what a damaged file can make us allocate.
  static constexpr std::size_t kMaxFileBytes = std::size_t(1) << 20;

  /// What a file holds, as far as the items in it go.
  enum class FileState {
    kGood,        ///< an item list, or no file, or an empty one
    kDamaged,     ///< the reader refuses the stream: damaged, foreign or too large
    kUnreadable,  ///< the file is there but cannot be read (permissions, I/O errors, not a file)
  };

  /// Writes `data` to `filename`, replacing the file atomically: a crash or a full disk in the middle
  /// leaves the previous file as it was. A damaged file there is first moved aside to the first free
  /// name of `filename` + ".damaged", ".damaged.1", ..., so the items in it can still be recovered; a
  /// file that cannot be read is never replaced. Returns false, with a log line, when the list could not
  /// be saved; the previous file is then unchanged. Entries must not be null.
  static bool Save(const std::filesystem::path& filename, const ItemList& data, furrow::Log& log);
  /// Reads a list back; never fails. A missing or empty file gives an empty list without a log line; a
  /// damaged, foreign or unreadable file gives an empty list and a log line with the reason, and is
  /// left unchanged. Repeated records come back shared; the pictures are restored from name and rarity.
  static ItemList Load(const std::filesystem::path& filename, furrow::Log& log);
  /// As Load, but tells instead of logging: false with `error` set for a damaged, foreign or unreadable
  /// file (`out` is then empty); true for a good, missing or empty one.
  static bool TryLoad(const std::filesystem::path& filename, ItemList& out, std::string& error);
  /// As TryLoad, telling a damaged file from one that cannot be read.
  static FileState Inspect(const std::filesystem::path& filename, ItemList& out, std::string& error);
  /// The check at launch, before the lists are loaded: a damaged file is moved aside (numbered as by
  /// Save) with a log line, so play goes on from an empty list. False, with `error` naming the file and
  /// the cause, when the file cannot be read or a damaged one cannot be moved: the game must not go on.
  static bool CheckAtLaunch(const std::filesystem::path& filename, furrow::Log& log, std::string& error);

  /// The stream of `data`, laid out as the platform's formatter lays out a list filled by adding its
  /// entries one by one: the backing array at the list's capacity (0, then 4, 8, 16...) with the unused
  /// end as null runs, the change counter equal to the number of entries, object ids handed out the way
  /// that formatter hands them out, and equal texts written once and referred to after.
  static std::vector<unsigned char> Write(const ItemList& data);
  /// Reads one stream. False with `error` set when it is damaged or not an item list. Accepts any valid
  /// layout: references forward and back, shared records and texts, any object ids, any array length
  /// not below the list's size (nulls as records 10, 13 or 14), any change counter.
  static bool Read(std::span<const unsigned char> bytes, ItemList& out, std::string& error);
  /// Read without its short way for the layout Write makes (list_layout_reader.h): the general reader
  /// alone. Both give the same answer for every stream; the tests and the fuzz target compare them.
  static bool ReadAnyLayout(std::span<const unsigned char> bytes, ItemList& out, std::string& error);
};

#pragma once

#include <filesystem>

/// The game's persistent data folder, where the inventory files live. The application hands it to the
/// engine as a service (`engine.setService(&dataPath)`, kept alive as long as the engine) before the
/// bootstrap scene loads. An engine without it keeps the item lists in memory only, which is what
/// tests that boot the shell want.
struct PersistentDataPath {
  std::filesystem::path folder;
};

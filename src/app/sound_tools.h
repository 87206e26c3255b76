#pragma once
// The sound tools of the furrow command line: list the game's sound definitions, and render one of
// them to a WAV file to listen to.

#include <cstdio>
#include <filesystem>
#include <string>

/// Prints a table of every sound definition in <assetDir>/Sounds: name, kind and length. Returns 0, or
/// 1 when a definition is bad (its errors go to `err`; the other sounds are still listed).
int listSounds(const std::filesystem::path& assetDir, std::FILE* out = stdout, std::FILE* err = stderr);

/// Synthesises the sound `name` (a definition in <assetDir>/Sounds) and writes it to `outWavPath` as a
/// 16-bit mono WAV. Returns 0, or 1 with a message on `err` for an unknown name, a bad definition or a
/// file that cannot be written.
int renderSound(const std::filesystem::path& assetDir, const std::string& name,
                const std::filesystem::path& outWavPath, std::FILE* out = stdout, std::FILE* err = stderr);

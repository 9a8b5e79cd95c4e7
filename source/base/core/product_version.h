#pragma once

/// The version that the program shows, and gives to modules and files.
namespace ProductVersion {

inline constexpr int kMajor = 11;
inline constexpr int kMinor = 1;
inline constexpr int kRelease = 10;
inline constexpr int kBuild = 39;

} // namespace ProductVersion

#pragma once

// The names that have a meaning of their own in a preset folder.

inline constexpr char kStandardPresetExtension[] = "dat";

/// All the files that the program names itself begin with this.
inline constexpr char kOwnPresetPrefix[] = ".__";
inline constexpr char kDefaultPresetName[] = ".__Default__";
inline constexpr char kTempPresetPrefix[] = ".__temp__";
inline constexpr char kLastPresetPrefix[] = ".__last__";
/// Also covers the kinds that keep their last-used values under a name of their own.
inline constexpr char kAnyLastPresetPrefix[] = ".__last";
inline constexpr char kFactoryDefaultName[] = "defFactory";

/// Stands for the factory folder in a portable name.
inline constexpr char kFactoryFolderMacro[] = "%factory%";

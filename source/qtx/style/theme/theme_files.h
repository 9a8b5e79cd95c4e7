#pragma once

#include "base/streams/tagged_stream.h"
#include "qtx/style/theme/color_items.h"

#include <optional>

inline constexpr char kThemeFileRoot[] = "ModernStyle";

/// The current theme's main file (a negative preset) or one of its user presets 0 to 2, in the settings folder.
/// With `resourcesAllowed` the factory file stands in for one that the user does not have. Without an application
/// object there is no settings folder, and the name of a user file is empty.
TFileName ThemeFileName(int preset, bool resourcesAllowed);

/// Nothing when the file is missing, damaged or not a theme file.
std::optional<TColorItemList> ReadThemeFile(const TFileName& file);
[[nodiscard]] bool WriteThemeFile(const TColorItemList& items, const TFileName& file,
                                  const char* rootName = kThemeFileRoot,
                                  ETaggedEncoding encoding = ETaggedEncoding::Xml);

/// Gives the items their stored values. Stored items that match none are ignored.
void MergeColorItems(TColorItemList& items, const TColorItemList& stored);

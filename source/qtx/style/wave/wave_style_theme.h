#pragma once

#include "base/file_names/file_name.h"

#include <QString>

#include <functional>

class QComboBox;
class QToolButton;

// Which set of style files the audio-file and the montage colour styles are taken from: a factory theme (Light,
// Dark or a further one of the product) or the user's own "Custom" set. The styles follow the application theme for
// as long as they use the same one. The ids are kept in the settings chunk "Theme". Main thread only.

/// -1 until the settings are loaded.
int GetWaveStyleThemeId();
void SetWaveStyleThemeId(int themeId);
int GetMontageStyleThemeId();
void SetMontageStyleThemeId(int themeId);

/// After a change of the application theme: the styles that used the previous one take the new one.
void FollowApplicationTheme(int previousThemeId);

/// The style file to load at start-up. It takes over the file of older versions as the custom one, and falls back
/// to the application theme when the custom set is missing; the id changes accordingly.
TFileName ResolveThemeFileAtStart(const QString& fileName, int& themeId);
/// The style file of a theme: the custom file, or else the one of the application theme, or a factory file (the
/// developer's edited copy first).
TFileName ResolveThemeFile(const QString& fileName, int themeId);

/// Fills the theme box of a colour-style page and gives the button the menu that resets the styles to a factory
/// theme; `reset` gets the id and the text of the chosen theme.
void SetupThemeSelector(QComboBox* comboBox, QToolButton* button,
                        const std::function<void(int themeId, const QString& text)>& reset);

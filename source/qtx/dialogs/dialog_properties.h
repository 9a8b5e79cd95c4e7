#pragma once

// Dynamic properties of dialogs and their buttons. Unless a value is named, it is their presence that counts.

/// The button keeps its own icon.
inline constexpr char kNoAutoIconProperty[] = "_cm_NoAutoIcon";
/// A Close button that quits the application.
inline constexpr char kQuitModeProperty[] = "_cm_QuitMode";
/// The name under which scripts and acceptance tests find a window.
inline constexpr char kNameForScriptProperty[] = "_cm_NameForScript";
/// The dialog gets no What's This button.
inline constexpr char kNoAutoWhatsThisProperty[] = "NoAutoWhatsThis";
/// On a dialog or its button box: the corner of the What's This button, such as "topRight", and its offsets.
inline constexpr char kWhatsThisButtonProperty[] = "WhatsThisButton";
inline constexpr char kWhatsThisButtonXProperty[] = "WhatsThisButtonX";
inline constexpr char kWhatsThisButtonYProperty[] = "WhatsThisButtonY";

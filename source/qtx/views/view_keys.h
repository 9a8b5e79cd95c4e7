#pragma once

class QEvent;

/// Whether a shortcut-override event names a key that our views keep from window shortcuts; with
/// `unlessAltOrMeta` not while Alt or Meta is held.
bool IsViewNavigationKey(const QEvent* event, bool unlessAltOrMeta);

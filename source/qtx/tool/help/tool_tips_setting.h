#pragma once

/// Whether tool tips are shown at all: the setting "ShowTips" of the chunk "Assistant", on by default. While it is
/// off, the application swallows every tool-tip event. Main thread.
bool& ShowToolTips();

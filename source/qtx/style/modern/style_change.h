#pragma once

/// Makes every widget take the palettes, icons and skins of the current colour theme. Runs the event loop, without
/// user input. Main thread only.
void BroadcastStyleChange();

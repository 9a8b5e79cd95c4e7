#pragma once

struct TActionDescriptor;

/// The descriptors of the main workspace's transport, preference, tool, process, clipboard and web-link commands,
/// ended by an empty row. Registered with the other product tables.
const TActionDescriptor* WorkspaceCommandDescriptors();
